// The note dialog of a day: its layout and trace, saving, deleting, the close
// question, line breaks, a failed save, and today's note at start-up.
#include "tests/utilities/screens/AgendaTestSupport.h"

#include <QApplication>
#include <QLabel>

#include "kit/DialogDriver.h"
#include "kit/controls/Memo.h"
#include "kit/services/MessageScript.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HeldTable.h"

using namespace utilities;

namespace notes_tests {
namespace {

using NoteDialog = AgendaScreens;

const QString kCloseQuestion = QStringLiteral("Cerrar sin guardar los cambios?");

// Opens the note dialog of `day`; `body` acts inside its loop and must close it.
bool openNote(const Date& day, std::function<void(kit::Dialog&)> body, bool atStart = false) {
    bool shown = false;
    kit::Dialog::setHook([&](kit::Dialog& dialog) {
        shown = true;
        body(dialog);
        kit::DialogDriver::settle();
        if (dialog.isVisible() && !dialog.isClosing()) {
            ADD_FAILURE() << "the note dialog was left open";
            dialog.done(0);
        }
    });
    QZNOTAEDITAR(day, atStart, nullptr);
    kit::Dialog::setHook(nullptr);
    return shown;
}

// Types at the end of the note, a key at a time.
void typeInNote(kit::Dialog& dialog, const QString& text) {
    QPlainTextEdit* edit = noteEdit(dialog);
    QApplication::setActiveWindow(&dialog);
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    kit::DialogDriver(dialog).type(text);
}

void pressInNote(kit::Dialog& dialog, int qtKey, const QString& text = {}) {
    QApplication::setActiveWindow(&dialog);
    noteEdit(dialog)->setFocus();
    kit::DialogDriver(dialog).key(qtKey, Qt::NoModifier, text);
}

TEST_F(NoteDialog, ItShowsTheDaysNoteAndSavingClosesWithoutAQuestion) {
    appendNote(kToday, QStringLiteral("Llamar a la gestoría"));
    QString title, label, shown;
    QRect editPlace;
    QSize size;
    EXPECT_TRUE(openNote(kToday, [&](kit::Dialog& dialog) {
        title = dialog.windowTitle();
        size = dialog.size();
        label = dialog.findChild<QLabel*>()->text();
        shown = noteEdit(dialog)->toPlainText();
        editPlace = noteEdit(dialog)->geometry();
        typeInNote(dialog, QStringLiteral(" mañana"));
        kit::MessageScript none;
        buttonOf(dialog, QStringLiteral("Guardar"))->click();
    }));
    EXPECT_EQ(title, QStringLiteral("Anotacion - 20-05-2026"));
    EXPECT_EQ(size, QSize(400, 200));
    EXPECT_EQ(label, QStringLiteral("Nota general de QZ (maximo 2000 caracteres)"));
    EXPECT_EQ(shown, QStringLiteral("Llamar a la gestoría"));
    EXPECT_EQ(editPlace, QRect(10, 26, 380, 132));
    EXPECT_EQ(QZNOTALEE(kToday), QStringLiteral("Llamar a la gestoría mañana"));
    EXPECT_EQ(traceTexts(), (QStringList{"Nota: leer", "Nota: construir", "Nota: activar", "Nota: iniciada",
                                         "Nota: cerrada"}));
    EXPECT_TRUE(moduleState().openNoteDays.empty());
}

TEST_F(NoteDialog, ClosingAfterTypingAsksAndNoKeepsTheDialogOpen) {
    appendNote(kToday, QStringLiteral("antes"));
    bool openAfterNo = false;
    EXPECT_TRUE(openNote(kToday, [&](kit::Dialog& dialog) {
        {
            kit::MessageScript none;  // untouched: no question
            EXPECT_TRUE(QZNOTACIERRA(*kit::Control::attached<kit::Memo>(noteEdit(dialog)),
                                     QStringLiteral("antes"), false));
        }
        typeInNote(dialog, QStringLiteral(" y después"));
        kit::MessageScript script;
        script.yesNo("Agenda", kCloseQuestion, false).yesNo("Agenda", kCloseQuestion, true);
        pressInNote(dialog, Qt::Key_Escape);
        openAfterNo = dialog.isVisible() && !dialog.isClosing();
        buttonOf(dialog, QStringLiteral("Cerrar"))->click();
    }));
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(QZNOTALEE(kToday), QStringLiteral("antes"));
}

TEST_F(NoteDialog, ANoteWithLineBreaksIsStoredWithCrLfAndReopensUntouchedWithoutAQuestion) {
    EXPECT_TRUE(openNote(kToday, [&](kit::Dialog& dialog) {
        typeInNote(dialog, QStringLiteral("uno"));
        pressInNote(dialog, Qt::Key_Return, QStringLiteral("\r"));
        typeInNote(dialog, QStringLiteral("dos"));
        buttonOf(dialog, QStringLiteral("Guardar"))->click();
    }));
    EXPECT_EQ(QZNOTALEE(kToday), QStringLiteral("uno\r\ndos"));
    ASSERT_EQ(storedNotes().size(), 1u);
    EXPECT_TRUE(storedNotes()[0].pieces[0].startsWith(QStringLiteral("uno\r\ndos ")));

    QString shown;
    EXPECT_TRUE(openNote(kToday, [&](kit::Dialog& dialog) {
        shown = noteEdit(dialog)->toPlainText();
        kit::MessageScript none;
        buttonOf(dialog, QStringLiteral("Cerrar"))->click();
    }));
    EXPECT_EQ(shown, QStringLiteral("uno\ndos"));

    // Saved again untouched: the text read and the stored one are the same CR LF form.
    EXPECT_TRUE(openNote(kToday, [&](kit::Dialog& dialog) {
        kit::MessageScript none;
        buttonOf(dialog, QStringLiteral("Guardar"))->click();
    }));
    EXPECT_EQ(QZNOTALEE(kToday), QStringLiteral("uno\r\ndos"));
}

TEST_F(NoteDialog, DeletingAsksFirstAndThenRemovesTheNote) {
    appendNote(kToday, QStringLiteral("vieja"));
    bool openAfterNo = false;
    EXPECT_TRUE(openNote(kToday, [&](kit::Dialog& dialog) {
        kit::MessageScript script;
        script.yesNo("Agenda", "Borrar la nota del 20-05-2026?", false)
            .yesNo("Agenda", "Borrar la nota del 20-05-2026?", true);
        buttonOf(dialog, QStringLiteral("Borrar"))->click();
        openAfterNo = dialog.isVisible() && !dialog.isClosing();
        typeInNote(dialog, QStringLiteral(" cambiada"));  // deleted all the same, and no question
        buttonOf(dialog, QStringLiteral("Borrar"))->click();
    }));
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(QZNOTALEE(kToday), QString());
    ASSERT_EQ(storedNotes().size(), 1u);
    EXPECT_TRUE(storedNotes()[0].deleted);
}

TEST_F(NoteDialog, AFailedSaveKeepsTheDialogOpenWithTheUsersText) {
    appendNote(kToday, QStringLiteral("de aquí"));
    QString keptText;
    bool openAfterFailure = false;
    EXPECT_TRUE(openNote(kToday, [&](kit::Dialog& dialog) {
        typeInNote(dialog, QStringLiteral(" y más"));
        {
            // Another workstation changes the day's note meanwhile.
            dbf::testing::ChildProcess other([](dbf::testing::ChildProcess& child) {
                kit::MessageScript quiet;
                child.reply(QZNOTAGUARDA(kToday, QStringLiteral("de allí"), QStringLiteral("de aquí"), false)
                                ? "saved"
                                : "refused");
            });
            ASSERT_EQ(other.next(), "saved");
        }
        kit::MessageScript script;
        script.stop("Agenda",
                    "La nota ha cambiado en otro puesto. Cierre y vuelva a abrir el dia antes de guardar.");
        script.yesNo("Agenda", kCloseQuestion, true);
        buttonOf(dialog, QStringLiteral("Guardar"))->click();
        openAfterFailure = dialog.isVisible() && !dialog.isClosing();
        keptText = noteEdit(dialog)->toPlainText();
        buttonOf(dialog, QStringLiteral("Cerrar"))->click();
    }));
    EXPECT_TRUE(openAfterFailure);
    EXPECT_EQ(keptText, QStringLiteral("de aquí y más"));
    EXPECT_EQ(QZNOTALEE(kToday), QStringLiteral("de allí"));
}

TEST_F(NoteDialog, ANoteThatCannotBeReadIsAStopBoxAndNoDialog) {
    test_support::HeldTable other(QStringLiteral("HNOTAS"), runtime::ShareMode::Exclusive);
    ASSERT_TRUE(other.held());
    kit::MessageScript script;
    script.stop("Agenda", "Error de apertura\r\nFichero: HNOTAS.DBF\r\nError SO: 32 / subcodigo: 1001");
    EXPECT_FALSE(openNote(kToday, [](kit::Dialog& dialog) { dialog.end(false); }));
    EXPECT_EQ(traceTexts(), QStringList{QStringLiteral("Nota: leer")});
}

TEST_F(NoteDialog, AtStartUpTodaysNoteIsShownOnlyWhenItHasText) {
    EXPECT_FALSE(openNote(
        kToday, [](kit::Dialog& dialog) { dialog.end(false); }, true));
    appendNote(kToday, QStringLiteral("Cumpleaños de Lucía"));
    QString title;
    EXPECT_TRUE(openNote(
        kToday,
        [&](kit::Dialog& dialog) {
            title = dialog.windowTitle();
            buttonOf(dialog, QStringLiteral("Cerrar"))->click();
        },
        true));
    EXPECT_EQ(title, QStringLiteral("Anotacion de hoy - 20-05-2026"));
}

}  // namespace
}  // namespace notes_tests
