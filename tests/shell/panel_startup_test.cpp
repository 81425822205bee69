// The program as started: MAIN builds the menu and the panel, F1 reaches the
// help, and the panel's "Salir" asks the exit question like every close path.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "datastore/MaintenanceMode.h"
#include "kit/MainWindow.h"
#include "kit/MessageScript.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"
#include "shell/Help.h"
#include "shell/Nodira.h"
#include "shell/PanelState.h"
#include "shell/StartupSteps.h"

namespace {

// Runs MAIN for real with a script answering its questions. The user's actions are queued from the
// todaysNote step and their results kept in locals, since the window no longer exists once MAIN
// returns.
TEST(PanelStartup, MainBuildsThePanelAndItsSalirAsksTheExitQuestion) {
    QTemporaryDir dir, helpDir;
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QDir(helpDir.path()).mkpath("ayuda");
    // Opening for writing creates an empty file, which is enough here: the opener set below
    // records the path and opens nothing.
    QFile(helpDir.path() + "/ayuda/index.html").open(QIODevice::WriteOnly);
    overrideHelpFolder(helpDir.path());
    QStringList opened;
    const FileOpener previous = setHelpFileOpener([&](const QString& path) { return opened << path, true; });
    LastHelpTick = -1000;
    // The fixed clock stands 6000 ticks after LastHelpTick, so the F1 result depends neither on
    // real time nor on help called in an earlier test.
    runtime::Clock::setFixedTick(5000);

    const StartupSteps saved = startupSteps();
    const MaintenanceHooks savedMaintenance = maintenanceHooks();
    int entries = 0;
    QStringList menus;
    bool stillOpenAfterNo = false;
    startupSteps().todaysNote = [&] {
        // The zero timer fires when the message loop runs, not inside the step. Capturing by
        // reference works because MAIN runs that loop while these locals are alive.
        QTimer::singleShot(0, [&] {
            entries = int(PanelControls.size());
            for (QAction* menu : MainWindow->menuBar()->actions()) menus << menu->text();
            QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
            QApplication::sendEvent(EmployerBrowse->view(), &f1);
            QAbstractButton* salir = nullptr;
            for (const PanelControlEntry& entry : PanelControls)
                if (entry.slot == "E4") salir = qobject_cast<QAbstractButton*>(entry.control.data());
            // The first click meets the scripted No and must leave the window open; the second
            // meets the Yes and ends the loop.
            QTest::mouseClick(salir, Qt::LeftButton);
            stillOpenAfterNo = MainWindow && MainWindow->isVisible();
            QTest::mouseClick(salir, Qt::LeftButton);
        });
    };
    {
        kit::MessageScript script;
        script.yesNo("QZ", "Salir de la aplicación?", false).yesNo("QZ", "Salir de la aplicación?", true);
        MAIN();
    }
    // Steps, hooks, clock and working folder are shared by the whole process, so they are put back
    // before the checks.
    startupSteps() = saved;
    maintenanceHooks() = savedMaintenance;
    setHelpFileOpener(previous);
    overrideHelpFolder({});
    runtime::Clock::reset();
    QDir::setCurrent(oldCwd);

    // Six bands and lists, four employer buttons, three worker buttons and five payslip buttons
    // make 18.
    EXPECT_EQ(entries, 18);
    EXPECT_EQ(menus, (QStringList{"&Datos de...", "&?"}));
    EXPECT_EQ(opened, QStringList{helpDir.path() + "/ayuda/index.html"});
    EXPECT_TRUE(stillOpenAfterNo);
    EXPECT_EQ(MainWindow, nullptr);
    EXPECT_TRUE(EmployerBrowse.isNull());  // the panel went with the window
    EXPECT_TRUE(runtime::Database::areas().empty());
}

}  // namespace
