#include "utilities/screens/NoteDialog.h"

#include <algorithm>

#include "datastore/MaintenanceMode.h"
#include "kit/AppFonts.h"
#include "kit/Dialog.h"
#include "kit/controls/Memo.h"
#include "kit/controls/Say.h"
#include "kit/services/MessageBox.h"
#include "records/screens/Buttons.h"
#include "runtime/Clock.h"
#include "utilities/AgendaNotes.h"
#include "utilities/DialogTrace.h"
#include "utilities/ModuleState.h"
#include "utilities/screens/ButtonFit.h"

namespace utilities {

using runtime::Date;

namespace {

const QString kTitle = QStringLiteral("Agenda");

// Keeps the day among the open note dialogs while the dialog lives.
class OpenNoteDay {
public:
    explicit OpenNoteDay(const Date& day) : day_(day) { moduleState().openNoteDays.push_back(day); }
    ~OpenNoteDay() {
        std::vector<Date>& days = moduleState().openNoteDays;
        const auto it = std::find(days.rbegin(), days.rend(), day_);
        if (it != days.rend()) days.erase(std::next(it).base());
    }
    OpenNoteDay(const OpenNoteDay&) = delete;
    OpenNoteDay& operator=(const OpenNoteDay&) = delete;

private:
    Date day_;
};

}  // namespace

bool QZNOTACIERRA(const kit::Memo& edit, const QString& textRead, bool saved) {
    // Compared in the stored form (a line break as CR LF), as the note was read.
    if (saved || edit.text() == textRead) return true;
    return kit::MsgYesNo(QStringLiteral("Cerrar sin guardar los cambios?"), kTitle);
}

bool QZNOTAEDITAR(const Date& day, bool atStart, QWidget* parent) {
    QZDIALOGTRAZA(QStringLiteral("Nota: leer"));
    QString textRead;
    if (const auto failure = datastore::runProtected([&] { textRead = QZNOTALEE(day); })) {
        kit::MsgStop(datastore::QZERRORMANT(*failure), kTitle);
        return false;
    }
    if (atStart && textRead.isEmpty()) return false;

    const QString title =
        (atStart ? QStringLiteral("Anotacion de hoy - ") : QStringLiteral("Anotacion - ")) + day.toText();
    QZDIALOGTRAZA(QStringLiteral("Nota: construir"));
    kit::DialogPtr dialog = kit::Dialog::inCode(title, QSize(400, 200), parent);
    if (FontNormal) dialog->setDialogFont(*FontNormal);
    // One line of the dialog's font (the text would be cut in 12 pixels).
    kit::Say::create(*dialog, QRect(10, 8, 380, 17),
                     QStringLiteral("Nota general de QZ (maximo 2000 caracteres)"));
    kit::Memo& edit = kit::Memo::create(*dialog, QRect(10, 26, 380, 132));
    edit.setText(textRead);

    bool saved = false;
    // The row of buttons under the note.
    const auto button = [&](int left, const QString& caption, const QString& bitmap,
                            std::function<void()> action) {
        fitCaption(records::QZBOTON(*dialog, 174, left, 80, 24, caption, bitmap, std::move(action)));
    };
    button(10, QStringLiteral("Guardar"), QStringLiteral("ACEPTAR"), [&] {
        if (!QZNOTAGUARDA(day, edit.text(), textRead, false)) return;  // the save has said why
        saved = true;
        dialog->end(true);
    });
    button(100, QStringLiteral("Borrar"), QStringLiteral("CANCELAR"), [&] {
        if (!kit::MsgYesNo(QStringLiteral("Borrar la nota del ") + day.toText() + QStringLiteral("?"),
                           kTitle))
            return;
        if (!QZNOTAGUARDA(day, QString(), textRead, true)) return;
        saved = true;
        dialog->end(true);
    });
    button(300, QStringLiteral("Cerrar"), QStringLiteral("SALIR"), [&] { dialog->end(false); });
    // Esc and the close box close through the same test.
    dialog->onValidClose([&] { return QZNOTACIERRA(edit, textRead, saved); });
    dialog->onInit([&] {
        edit.setFocus();
        QZDIALOGTRAZA(QStringLiteral("Nota: iniciada"));
    });

    const OpenNoteDay open(day);
    QZDIALOGTRAZA(QStringLiteral("Nota: activar"));
    dialog->run();
    QZDIALOGTRAZA(QStringLiteral("Nota: cerrada"));
    return true;
}

void QZINICIOAGENDA() {
    QZNOTAEDITAR(Date::fromQDate(runtime::Clock::today()), true, kit::MainWindow::current());
}

}  // namespace utilities
