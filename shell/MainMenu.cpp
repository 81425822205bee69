#include "shell/MainMenu.h"
#include "kit/services/KeyCodes.h"
#include "shell/ModuleState.h"

#include <QMenuBar>

#include <memory>

#include "kit/MainWindow.h"
#include "kit/Menu.h"
#include "printing/PreviewGuard.h"
#include "shell/About.h"
#include "shell/Help.h"
#include "shell/Nodira.h"
#include "shell/PanelCommands.h"

namespace shell {

namespace {

// The commands are looked up when the item is chosen, so later installs take effect.
std::function<void()> hook(void (PanelCommands::*command)()) {
    return [command] { (moduleState().panelCommands->*command)(); };
}

// A command that closes or reopens what a document suspended under an open preview still holds
// (the full-window list, the tables) waits until the preview is closed.
std::function<void()> hookUnlessPreview(void (PanelCommands::*command)(), const QString& title) {
    return [command, title] {
        if (printing::refusedWhilePreviewOpen(title)) return;
        (moduleState().panelCommands->*command)();
    };
}

}  // namespace

QMenuBar* QZMENU() {
    // The bar is deleted with its holder until a window takes it, so the holder
    // stays until the next menu is made.
    static std::unique_ptr<kit::MenuBar> holder;
    holder = std::make_unique<kit::MenuBar>();
    kit::MenuBar& bar = *holder;

    kit::Menu& data = bar.popup(QStringLiteral("&Datos de..."));
    data.item(QStringLiteral("&Trabajadoras (lista completa)"),
              hookUnlessPreview(&PanelCommands::workersList, QStringLiteral("Datos de Trabajadoras")),
              QStringLiteral("TRABAJA"));
    data.separator();
    data.item(QStringLiteral("Tablas por &año (tramos, tipos, SMI)"),
              hookUnlessPreview(&PanelCommands::ratesList, QStringLiteral("Tablas por año")),
              QStringLiteral("ESCUDO2"));
    data.separator();
    data.item(QStringLiteral("&Ruta de los datos de velarno..."), hook(&PanelCommands::siblingFolder),
              QStringLiteral("OPEN"));
    data.separator();
    data.item(QStringLiteral("&Regenerar todos los índices..."),
              hookUnlessPreview(&PanelCommands::reindex, QStringLiteral("Regenerar índices")),
              QStringLiteral("MODIFICAR"));
    data.item(QStringLiteral("&Copia de seguridad (zip)..."),
              hookUnlessPreview(&PanelCommands::backup, QStringLiteral("Copia de seguridad")),
              QStringLiteral("CANDADO"));
    data.item(QStringLiteral("&Restaurar copia de seguridad..."),
              hookUnlessPreview(&PanelCommands::restore, QStringLiteral("Restaurar")),
              QStringLiteral("UNDO"));
    data.separator();
    data.item(
        QStringLiteral("&Salir"),
        [] {
            if (moduleState().MainWindow) moduleState().MainWindow->close();
        },
        QStringLiteral("SALIR"));

    kit::Menu& help = bar.popup(QStringLiteral("&?"));
    help.item(
        QStringLiteral("&Ayuda - F1"), [] { QZAYUDA(); }, QStringLiteral("HELP"));
    help.item(
        QStringLiteral("Calculadora - F9"), [] { QZUTILIDAD(kit::vk::F9); }, QStringLiteral("CALCULA"));
    help.item(
        QStringLiteral("Agenda y Notas - F10"), [] { QZUTILIDAD(kit::vk::F10); }, QStringLiteral("NOTAS"));
    help.separator();
    help.item(
        QStringLiteral("&Acerca de..."), [] { QZACERCA(); }, QStringLiteral("VER"));

    return bar.widget();
}

}  // namespace shell
