#include "kit/DesktopHandOff.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace kit {
namespace {

// Runs a desktop tool with its arguments as a list (no shell reads them) and answers whether it
// ended by itself with status 0 within `wait`. Its error output stays on ours, where the
// desktop's reason for a refusal can be read; nothing of the application it starts is tied to
// this process.
bool runTool(const QString& program, const QStringList& arguments, std::chrono::milliseconds wait,
             QString* output = nullptr) {
    QProcess tool;
    tool.setStandardInputFile(QProcess::nullDevice());
    if (!output) tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(program, arguments);
    if (!tool.waitForStarted(int(wait.count()))) return false;
    if (!tool.waitForFinished(int(wait.count()))) {
        tool.kill();
        tool.waitForFinished(1000);
        return false;
    }
    if (output) *output = QString::fromLocal8Bit(tool.readAllStandardOutput());
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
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
    return runTool(QStringLiteral("xdg-open"), {target}, wait_);
}

bool DesktopHandOff::hasDefaultApplication(const QString& mimeType) {
    QString answer;
    if (!runTool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType},
                 wait_, &answer))
        return false;
    return !answer.trimmed().isEmpty();
}

}  // namespace kit
