#include "shell/Help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "kit/KeyBindings.h"
#include "kit/MessageBox.h"
#include "runtime/Clock.h"

qint64 LastHelpTick = -1000;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTitle = QStringLiteral("Ayuda de QZ");

bool desktopOpen(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

FileOpener& opener() {
    static FileOpener current = desktopOpen;
    return current;
}

QString& folderOverride() {
    static QString folder;
    return folder;
}

}  // namespace

FileOpener setHelpFileOpener(FileOpener replacement) {
    FileOpener previous = opener();
    opener() = replacement ? std::move(replacement) : FileOpener(desktopOpen);
    return previous;
}

QString helpFolder() {
    return folderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : folderOverride();
}

void overrideHelpFolder(const QString& folder) {
    folderOverride() = folder;
}

void QZAYUDA() {
    QString folder = helpFolder();
    // The tick wraps at 32 bits: a negative difference after the wrap is served.
    const qint64 now = runtime::Clock::tickMs();
    const qint64 since = now - LastHelpTick;
    if (since >= 0 && since < 500) return;
    LastHelpTick = now;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    const QString page = folder + QStringLiteral("ayuda/index.html");
    if (!QFileInfo(page).isFile()) {
        kit::MsgStop(QStringLiteral("No se encuentra ayuda\\index.html junto a NODIRA.exe.") + kCrLf +
                         QStringLiteral("Extraiga la carpeta ayuda del ZIP en: ") + folder,
                     kTitle);
        return;
    }
    if (!opener()(page))
        kit::MsgStop(QStringLiteral("Windows no ha podido abrir el navegador.") + kCrLf +
                         QStringLiteral("Abra ayuda\\index.html directamente desde la carpeta de QZ."),
                     kTitle);
}

void HELPINDEX() {
    QZAYUDA();
}
void HELPTOPIC(const QString&) {
    QZAYUDA();
}
void HELPPOPUP(const QString&, quintptr) {
    QZAYUDA();
}

void installHelpHooks() {
    kit::setHelpHook([] { HELPINDEX(); });
}
