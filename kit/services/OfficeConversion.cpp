#include "kit/services/OfficeConversion.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "kit/services/TempFolder.h"

namespace kit {

namespace {

const QString* overridden = nullptr;
int timeout = 60000;

}  // namespace

QString officeProgram() {
    if (overridden) return *overridden;
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

int officeTimeoutMs() {
    return timeout;
}

QString convertWithOffice(const QString& source, const QString& format, const QString& outputFolder) {
    const int timeoutMs = officeTimeoutMs();
    const QString program = officeProgram();
    if (program.isEmpty()) return {};
    const QString profile = QDir(privateTempFolder()).filePath(QStringLiteral("office-profile"));
    if (privateTempFolder().isEmpty() || !makePrivateFolder(profile)) return {};
    const QString expected =
        QDir(outputFolder).filePath(QFileInfo(source).completeBaseName() + QLatin1Char('.') + format);
    QFile::remove(expected);

    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start(program,
                 {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                  QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                  QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outputFolder, source});
    if (!office.waitForStarted(timeoutMs)) return {};
    if (!office.waitForFinished(timeoutMs)) {
        office.kill();
        office.waitForFinished(5000);
        QFile::remove(expected);
        return {};
    }
    const QFileInfo output(expected);
    if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0 || !output.isFile() ||
        output.size() == 0) {
        QFile::remove(expected);
        return {};
    }
    return expected;
}

OfficeProgramOverride::OfficeProgramOverride(const QString& program, int timeoutMs)
    : previous_(overridden), previousTimeout_(timeout), program_(program) {
    overridden = &program_;
    timeout = timeoutMs;
}

OfficeProgramOverride::~OfficeProgramOverride() {
    overridden = previous_;
    timeout = previousTimeout_;
}

}  // namespace kit
