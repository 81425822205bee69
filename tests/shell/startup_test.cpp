// Start-up and shutdown: MAIN on temporary data folders, the exit question on
// every close path, geometry, the utility keys and the single-instance rule.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "datastore/DataDictionary.h"
#include "datastore/IndexTags.h"
#include "kit/KeyBindings.h"
#include "kit/MainWindow.h"
#include "kit/Screen.h"
#include "kit/services/KeyCodes.h"
#include "kit/services/MessageScript.h"
#include "runtime/Database.h"
#include "shell/Nodira.h"
#include "shell/StartupSteps.h"
#include "tests/shell/ScriptedShell.h"

using namespace datastore;
using namespace shell;

namespace {

const QString kExitText = QStringLiteral("Salir de la aplicación?");

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        oldCwd_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
    }
    void TearDown() override {
        shell::resetModuleStates();
        kit::overrideScreenSize(std::nullopt);
        runtime::Database::closeAll();
        QDir::setCurrent(oldCwd_);
    }
    // Runs the given action inside the message loop once the window is up.
    void whenShown(std::function<void()> action) {
        steps_.on.mainPanel = [action] { QTimer::singleShot(0, action); };
    }
    QTemporaryDir dir_;
    QString oldCwd_;
    test_support::ScriptedStartupSteps steps_;
};

TEST_F(StartupTest, TheExitQuestionGuardsEveryClosePathAndNoChangesNothing) {
    struct Path {
        const char* name;
        std::function<void()> close;
    };
    const Path paths[] = {
        {"close box", [] { shell::moduleState().MainWindow->close(); }},
        {"menu item",
         [] {
             for (QAction* menu : shell::moduleState().MainWindow->menuBar()->actions())
                 for (QAction* item : menu->menu()->actions())
                     if (item->text() == QStringLiteral("&Salir")) item->trigger();
         }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        bool stillOpenAfterNo = false;
        whenShown([&] {
            path.close();
            stillOpenAfterNo =
                shell::moduleState().MainWindow && shell::moduleState().MainWindow->isVisible();
            path.close();
        });
        kit::MessageScript script;
        script.yesNo("QZ", kExitText, false).yesNo("QZ", kExitText, true);
        MAIN();
        EXPECT_TRUE(stillOpenAfterNo);
        EXPECT_EQ(shell::moduleState().MainWindow, nullptr);
        EXPECT_TRUE(runtime::Database::areas().empty());
        EXPECT_FALSE(FontNormal.has_value());
        EXPECT_TRUE(QFile::exists("HNOMINA.CDX"));
    }
}

TEST_F(StartupTest, AnEmptyFolderGetsBothOfficialYearsOnceAndNoJournalIsLeft) {
    for (int run = 0; run < 2; ++run) {
        whenShown([] { shell::moduleState().MainWindow->close(); });
        kit::MessageScript script;
        script.yesNo("QZ", kExitText, true);
        MAIN();
    }
    ASSERT_NE(runtime::Database::use("HTABLAS", "HTABLAS", runtime::ShareMode::Shared, true), 0);
    runtime::WorkArea& rates = runtime::Database::require("HTABLAS");
    QStringList years;
    for (uint32_t n = 1; n <= rates.lastRec(); ++n) {
        rates.goTo(n);
        years << rates.fieldGet("Anyo").text();
    }
    EXPECT_EQ(years, QStringList({"2025", "2026"}));
    EXPECT_FALSE(QFile::exists("QZ_NOM_LOTE.JSON"));
}

TEST_F(StartupTest, TheWindowTakesTwoThirdsOfTheScreenCentred) {
    struct Case {
        QSize screen;
        QRect outer;
    };
    const Case cases[] = {
        {{1920, 1080}, {320, 180, 1280, 720}},
        {{1366, 768}, {228, 128, 910, 512}},
    };
    for (const Case& c : cases) {
        kit::overrideScreenSize(c.screen);
        QRect seen;
        QString caption;
        whenShown([&] {
            seen = shell::moduleState().MainWindow->outerRect();
            caption = shell::moduleState().MainWindow->windowTitle();
            shell::moduleState().MainWindow->close();
        });
        kit::MessageScript script;
        script.yesNo("QZ", kExitText, true);
        MAIN();
        EXPECT_EQ(seen, c.outer);
        EXPECT_EQ(caption, AppTitle);
    }
    EXPECT_TRUE(AppTitle.startsWith(QStringLiteral("Nodira 1.0 (16-11-2026) Nóminas de ")));
}

TEST_F(StartupTest, AFailedTablePreparationEndsBeforeAnyWindow) {
    std::vector<dbf::FieldSpec> wrong = driverStructure(QZESTR("HEMPRESA"));
    wrong.pop_back();
    runtime::Database::create("HEMPRESA", wrong);
    bool panelBuilt = false;
    steps_.on.mainPanel = [&] { panelBuilt = true; };
    kit::MessageScript script;
    script.stop(
        "Datos v30",
        "La estructura de HEMPRESA.DBF no es v30. Instale en carpeta nueva con copias de seguridad. No se "
        "borra ni convierte ningún fichero anterior.");
    MAIN();
    EXPECT_FALSE(panelBuilt);
    EXPECT_FALSE(FontNormal.has_value());
    EXPECT_FALSE(QFile::exists("HTRABAJA.DBF"));
}

TEST_F(StartupTest, TheUtilityKeysOpenEachToolOnceAndAreGivenBackAtTheEnd) {
    int calculators = 0, agendas = 0;
    steps_.on.calculator = [&] {
        ++calculators;
        QZUTILIDAD(kit::vk::F9);   // F9 inside the open calculator does nothing
        QZUTILIDAD(kit::vk::F10);  // F10 inside it opens the agenda on top
    };
    steps_.on.agenda = [&] {
        ++agendas;
        QZUTILIDAD(kit::vk::F10);
    };
    bool before = false;
    kit::SetKey(kit::vk::F9, [&] { before = true; });
    whenShown([&] {
        kit::GetKey(kit::vk::F9)();
        QZUTILIDAD(42);
        shell::moduleState().MainWindow->close();
    });
    kit::MessageScript script;
    script.yesNo("QZ", kExitText, true);
    MAIN();
    EXPECT_EQ(calculators, 1);
    EXPECT_EQ(agendas, 1);
    EXPECT_FALSE(shell::moduleState().CalculatorOpen);
    EXPECT_FALSE(shell::moduleState().AgendaOpen);
    ASSERT_TRUE(kit::GetKey(kit::vk::F9));
    kit::GetKey(kit::vk::F9)();
    EXPECT_TRUE(before);
    EXPECT_FALSE(kit::GetKey(kit::vk::F10));
    kit::SetKey(kit::vk::F9, {});
}

TEST_F(StartupTest, ASecondCopyEndsSilentlyAndTheFirstRunsOn) {
    const QString program = QStringLiteral(NODIRA_BINARY_DIR "/nodira");
    if (!QFile::exists(program)) GTEST_SKIP() << "the program is not built";
    QTemporaryDir runtimeDir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", runtimeDir.path());
    QProcess first, second;
    for (QProcess* p : {&first, &second}) {
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(dir_.path());
    }
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    // The first copy has its lock once its tables are there.
    for (int i = 0; i < 200 && !QFile::exists(dir_.path() + "/HNOTAS.DBF"); ++i) first.waitForFinished(50);
    ASSERT_EQ(first.state(), QProcess::Running);
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().isEmpty());
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    EXPECT_TRUE(first.waitForFinished(20000));
}

}  // namespace
