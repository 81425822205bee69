#include "kit/DesktopHandOff.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <optional>

namespace kit {
namespace {

// Runs a desktop tool with its arguments as a list (no shell reads them) and answers its output
// when it ended by itself with status 0 within `wait`, nothing otherwise. Its error output stays
// on ours, where the desktop's reason for a refusal can be read.
std::optional<QString> toolOutput(const QString& program, const QStringList& arguments,
                                  std::chrono::milliseconds wait) {
    QProcess tool;
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(program, arguments);
    if (!tool.waitForStarted(int(wait.count()))) return std::nullopt;
    if (!tool.waitForFinished(int(wait.count()))) {
        tool.kill();
        tool.waitForFinished(1000);
        return std::nullopt;
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) return std::nullopt;
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

// Runs the opener and answers whether the desktop took the target: it ended with status 0 within
// the wait, or it is still running then. An opener still running has found the application and
// runs it in the foreground (xdg-open does so under a bare window manager, until the user closes
// the browser): it is left to run on its own and deletes itself when it ends, so the program
// neither waits for the browser nor reports a failure while the page is on the screen.
bool startOpener(const QString& target, std::chrono::milliseconds wait) {
    auto* opener = new QProcess;
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    opener->start(QStringLiteral("xdg-open"), {target});
    if (!opener->waitForStarted(int(wait.count()))) {
        delete opener;
        return false;
    }
    if (opener->waitForFinished(int(wait.count()))) {
        const bool opened = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
        delete opener;
        return opened;
    }
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    return true;
}

}  // namespace

bool DesktopHandOff::open(const HandOffRequest& request) {
    QString target;
    if (request.kind == HandOffKind::OpenFile) {
        // An absolute path never reads as an option of the opener.
        target = QFileInfo(request.target).absoluteFilePath();
    } else {
        // An address with a scheme begins with a letter, so it never reads as an option either.
        const QUrl address(request.target);
        if (!address.isValid() || address.scheme().isEmpty()) return false;
        target = address.toString(QUrl::FullyEncoded);
    }
    return startOpener(target, wait_);
}

bool DesktopHandOff::hasDefaultApplication(const QString& mimeType) {
    const std::optional<QString> application = toolOutput(
        QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType}, wait_);
    return application && !application->trimmed().isEmpty();
}

bool DesktopHandOff::startDetached(const HandOffRequest& request) {
    return QProcess::startDetached(request.target, request.arguments);
}

}  // namespace kit
