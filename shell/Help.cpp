#include "shell/Help.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "kit/KeyBindings.h"
#include "kit/services/HandOff.h"
#include "kit/services/MessageBox.h"
#include "runtime/Clock.h"
#include "runtime/RuntimeError.h"
#include "shell/ModuleState.h"

namespace shell {

using runtime::kCrLf;

namespace {

const QString kTitle = QStringLiteral("Ayuda de QZ");

}  // namespace

QString helpFolder() {
    return moduleState().helpFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                              : moduleState().helpFolder;
}

void overrideHelpFolder(const QString& folder) {
    moduleState().helpFolder = folder;
}

void QZAYUDA() {
    QString folder = helpFolder();
    // The tick wraps at 32 bits: a negative difference after the wrap is served.
    const qint64 now = runtime::Clock::tickMs();
    const qint64 since = now - moduleState().LastHelpTick;
    if (since >= 0 && since < 500) return;
    moduleState().LastHelpTick = now;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    const QString page = folder + QStringLiteral("ayuda/index.html");
    if (!QFileInfo(page).isFile()) {
        kit::MsgStop(QStringLiteral("No se encuentra ayuda\\index.html junto a NODIRA.exe.") + kCrLf +
                         QStringLiteral("Extraiga la carpeta ayuda del ZIP en: ") + folder,
                     kTitle);
        return;
    }
    if (!kit::openLocalFile(page))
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

}  // namespace shell
