#include "backup/screens/SiblingFolderDialog.h"

#include "backup/ModuleState.h"
#include "backup/SiblingFolder.h"
#include "kit/AppFonts.h"
#include "kit/Dialog.h"
#include "kit/controls/Get.h"
#include "kit/controls/Say.h"
#include "records/screens/Buttons.h"
#include "runtime/Value.h"

namespace backup {
namespace {

// The dialog's controls are placed as the kit's dialogs built in code place them: at twice their
// row, column, width and height, which fills the 520 x 150 window as the layout intends.
QRect place(int row, int column, int width, int height) {
    return QRect(column * 2, row * 2, width * 2, height * 2);
}

constexpr int kFolderEdit = 101;

}  // namespace

void QZRUTAVELARNO() {
    // The value outlives the dialog, whose edit writes into it until it is gone.
    runtime::Value folder(moduleState().SiblingDataFolder.leftJustified(80, u' ', true));
    kit::DialogPtr dialog =
        kit::Dialog::inCode(QStringLiteral("Carpeta de datos de BRENZALUNA"), QSize(520, 150));
    if (FontNormal) dialog->setDialogFont(*FontNormal);
    kit::Say::create(*dialog, place(14, 5, 248, 10),
                     QStringLiteral("Carpeta donde están empresas y trabajadores de BRENZALUNA:"))
        .setAlignment(Qt::AlignCenter);
    kit::Get::create(*dialog, place(30, 27, 200, 12), kFolderEdit)
        .bind(kit::Binding<runtime::Value>::to(folder), 80);
    kit::Dialog* d = dialog.get();
    records::QZBOTON(*dialog, 56 * 2, 80 * 2, 44 * 2, 14 * 2, QStringLiteral("&Aceptar"),
                     QStringLiteral("ACEPTAR"), [d] { d->end(true); });
    records::QZBOTON(*dialog, 56 * 2, 130 * 2, 44 * 2, 14 * 2, QStringLiteral("&Cancelar"),
                     QStringLiteral("CANCELAR"), [d] { d->end(false); });
    if (!dialog->run()) return;
    storeSiblingFolder(folder.isCharacter() ? folder.text() : QString());
}

}  // namespace backup
