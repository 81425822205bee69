/*
 * Supplies the default hand-off, made of three plain functions, and keeps the one replaceable
 * instance that callers share. Callers get a reference, so a member they assign stays in force
 * until the reset.
 */
#include "payroll/SpreadsheetHandOff.h"

#include "kit/TempFolder.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace {

const char* const kXlsxMime = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

bool xdgDefaultApplicationExists() {
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QString::fromLatin1(kXlsxMime)});
    // Waits at most 10 seconds; a failed start, a timeout, a crash or a non-zero exit all count as
    // no application.
    if (!query.waitForFinished(10000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return false;
    return !QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed().isEmpty();
}

bool openWithDesktop(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

SpreadsheetHandOff defaults() {
    return {kit::privateTempFolder, xdgDefaultApplicationExists, openWithDesktop};
}

}  // namespace

SpreadsheetHandOff& spreadsheetHandOff() {
    static SpreadsheetHandOff handOff = defaults();
    return handOff;
}

void resetSpreadsheetHandOff() {
    spreadsheetHandOff() = defaults();
}
