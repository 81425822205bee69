// The agenda in the program as started: today's note before the main window,
// F10 opening the agenda above it (which then opens no second dialog of that
// day), nothing when today has no note, and a notes table of another
// structure stopping the start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "datastore/DataDictionary.h"
#include "datastore/IndexTags.h"
#include "kit/Dialog.h"
#include "kit/MainWindow.h"
#include "kit/services/MessageScript.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"
#include "shell/ModuleState.h"
#include "shell/Nodira.h"
#include "utilities/AgendaNotes.h"
#include "utilities/DialogTrace.h"
#include "utilities/screens/AgendaCalendar.h"

namespace {

using runtime::Date;

const QString kExitText = QStringLiteral("Salir de la aplicación?");

class AgendaStartup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        oldCwd_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        runtime::Clock::setFixedNow(QDateTime(QDate(2026, 5, 20), QTime(8, 0, 0)));
        runtime::Clock::setFixedTick(5000);
    }
    void TearDown() override {
        kit::Dialog::setHook(nullptr);
        shell::resetModuleStates();
        runtime::Clock::reset();
        runtime::Database::closeAll();
        QDir::setCurrent(oldCwd_);
    }
    // The notes table with today's note, as a previous run left it.
    static void noteForToday(const QString& text) {
        ASSERT_TRUE(utilities::QZNOTASPREPARA());
        ASSERT_TRUE(utilities::QZNOTAGUARDA(Date(2026, 5, 20), text, QString(), false));
    }
    static bool mainWindowShown() {
        return shell::moduleState().MainWindow && shell::moduleState().MainWindow->isVisible();
    }
    // Closes the main window once its loop runs (the exit question answered yes).
    static void closeMainWindowWhenShown() {
        QTimer::singleShot(0, [] {
            if (shell::moduleState().MainWindow) shell::moduleState().MainWindow->close();
        });
    }

    QTemporaryDir dir_;
    QString oldCwd_;
};

TEST_F(AgendaStartup, TodaysNoteComesBeforeTheMainWindowAndF10OpensTheAgendaAboveIt) {
    noteForToday(QStringLiteral("Pagar la cuota"));
    QStringList titles;
    bool windowShownUnderNote = true;
    kit::Dialog::setHook([&](kit::Dialog& dialog) {
        titles << dialog.windowTitle();
        if (dialog.windowTitle() == QStringLiteral("Agenda - F10")) {
            auto* widget = dialog.findChild<QCalendarWidget*>();
            auto* calendar = kit::Control::attached<utilities::QzAgendaCalendar>(widget);
            ASSERT_NE(calendar, nullptr);
            auto* grid = static_cast<QTableView*>(calendar->dayGrid()->parentWidget());
            QPoint today;
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                for (int column = 0; column < grid->model()->columnCount(); ++column) {
                    const QPoint centre = grid->visualRect(grid->model()->index(row, column)).center();
                    if (calendar->dateAt(centre) == QDate(2026, 5, 20)) today = centre;
                }
            QTest::mouseClick(calendar->dayGrid(), Qt::LeftButton, {}, today);
            runtime::Clock::advanceMs(300);
            QTest::mouseClick(calendar->dayGrid(), Qt::LeftButton, {}, today);  // the double click
            dialog.end(false);
            return;
        }
        windowShownUnderNote = mainWindowShown();
        // F10 in the note's edit, as the user presses it.
        QApplication::setActiveWindow(&dialog);
        QWidget* edit = dialog.findChild<QPlainTextEdit*>();
        edit->setFocus();
        QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
        QApplication::sendEvent(edit, &f10);
        dialog.end(false);
        closeMainWindowWhenShown();
    });
    kit::MessageScript script;
    script.yesNo("QZ", kExitText, true);
    shell::MAIN();

    EXPECT_FALSE(windowShownUnderNote);
    EXPECT_EQ(titles, (QStringList{"Anotacion de hoy - 20-05-2026", "Agenda - F10"}));
    QFile trace(QString::fromLatin1(utilities::kDialogTraceFile));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    EXPECT_TRUE(trace.readAll().contains("Agenda: nota del dia 20260520 ya abierta\r\n"));
}

TEST_F(AgendaStartup, WithoutANoteForTodayTheMainWindowComesFirst) {
    noteForToday(QStringLiteral("   "));  // saved blank: deleted
    QStringList titles;
    bool shownFirst = false;
    kit::Dialog::setHook([&](kit::Dialog& dialog) {
        titles << dialog.windowTitle();
        dialog.end(false);
    });
    QTimer::singleShot(0, [&] {
        shownFirst = mainWindowShown();
        shell::moduleState().MainWindow->close();
    });
    kit::MessageScript script;
    script.yesNo("QZ", kExitText, true);
    shell::MAIN();
    EXPECT_TRUE(shownFirst);
    EXPECT_TRUE(titles.isEmpty());
}

TEST_F(AgendaStartup, ANotesTableOfAnotherStructureStopsTheStartBeforeAnyWindow) {
    std::vector<dbf::FieldDefinition> wrong = datastore::driverStructure(datastore::QZNOTAESTR());
    wrong[8].width = 100;
    runtime::Database::create(QStringLiteral("HNOTAS.DBF"), wrong);
    bool windowMade = false;
    QTimer::singleShot(0, [&] {
        windowMade = shell::moduleState().MainWindow != nullptr;
        if (windowMade) shell::moduleState().MainWindow->close();
    });
    kit::MessageScript script;
    script.stop("Agenda", "HNOTAS.DBF tiene otra estructura. No se modifica.");
    shell::MAIN();
    QCoreApplication::processEvents();
    EXPECT_FALSE(windowMade);
    EXPECT_FALSE(FontNormal.has_value());
    EXPECT_TRUE(QFile::exists(QStringLiteral("HEMPRESA.DBF")));  // the steps before it ran
}

}  // namespace
