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
#include "kit/services/HandOff.h"
#include "kit/services/MessageScript.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"
#include "shell/Help.h"
#include "shell/Nodira.h"
#include "shell/PanelState.h"
#include "shell/StartupSteps.h"
#include "tests/shell/ScriptedShell.h"

using namespace datastore;
using namespace shell;

namespace {

TEST(PanelStartup, MainBuildsThePanelAndItsSalirAsksTheExitQuestion) {
    QTemporaryDir dir, helpDir;
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QDir(helpDir.path()).mkpath("ayuda");
    QFile(helpDir.path() + "/ayuda/index.html").open(QIODevice::WriteOnly);
    overrideHelpFolder(helpDir.path());
    kit::HandOffScript handOff;
    shell::moduleState().LastHelpTick = -1000;
    runtime::Clock::setFixedTick(5000);

    test_support::ScriptedStartupSteps steps;
    int entries = 0;
    QStringList menus;
    bool stillOpenAfterNo = false;
    steps.on.todaysNote = [&] {
        QTimer::singleShot(0, [&] {
            entries = int(shell::moduleState().PanelControls.size());
            for (QAction* menu : shell::moduleState().MainWindow->menuBar()->actions()) menus << menu->text();
            QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
            QApplication::sendEvent(shell::moduleState().EmployerBrowse->view(), &f1);
            QAbstractButton* salir = nullptr;
            for (const PanelControlEntry& entry : shell::moduleState().PanelControls)
                if (entry.slot == "E4") salir = qobject_cast<QAbstractButton*>(entry.control.data());
            QTest::mouseClick(salir, Qt::LeftButton);
            stillOpenAfterNo =
                shell::moduleState().MainWindow && shell::moduleState().MainWindow->isVisible();
            QTest::mouseClick(salir, Qt::LeftButton);
        });
    };
    {
        kit::MessageScript script;
        script.yesNo("QZ", "Salir de la aplicación?", false).yesNo("QZ", "Salir de la aplicación?", true);
        MAIN();
    }
    shell::resetModuleStates();
    runtime::Clock::reset();
    QDir::setCurrent(oldCwd);

    EXPECT_EQ(entries, 18);
    EXPECT_EQ(menus, (QStringList{"&Datos de...", "&?"}));
    EXPECT_EQ(handOff.targets(), QStringList{helpDir.path() + "/ayuda/index.html"});
    EXPECT_TRUE(stillOpenAfterNo);
    EXPECT_EQ(shell::moduleState().MainWindow, nullptr);
    EXPECT_TRUE(shell::moduleState().EmployerBrowse.isNull());  // the panel went with the window
    EXPECT_TRUE(runtime::Database::areas().empty());
}

}  // namespace
