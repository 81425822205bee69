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
#include "dbf/CdxPage.h"
#include "dbf/Table.h"
#include "kit/KeyBindings.h"
#include "kit/MainWindow.h"
#include "kit/Screen.h"
#include "kit/services/KeyCodes.h"
#include "kit/services/MessageScript.h"
#include "runtime/Database.h"
#include "shell/Nodira.h"
#include "shell/PanelState.h"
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
    std::vector<dbf::FieldDefinition> wrong = driverStructure(QZESTR("HEMPRESA"));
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

// Start-up on damaged copies of the reference data folder.
class DamagedFolderStartupTest : public StartupTest {
protected:
    static QString fixtures() { return QStringLiteral(NODIRA_TEST_DATA "/harbour/current"); }
    // Lays the reference tables and index files in the data folder, damages
    // them and remembers every byte.
    void lay(const std::function<void(QMap<QString, QByteArray>&)>& damage) {
        QMap<QString, QByteArray> files;
        for (const QString& f : QDir(fixtures()).entryList({"*.DBF", "*.CDX"}, QDir::Files)) {
            QFile in(fixtures() + "/" + f);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            files[f] = in.readAll();
        }
        damage(files);
        for (auto it = files.begin(); it != files.end(); ++it) {
            QFile out(it.key());
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(it.value());
        }
        laid_ = files;
        // A folder of the present program has had its one-time key fill.
        QFile marker(QStringLiteral("QZ_V12.OK"));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly | QIODevice::Truncate));
        marker.write("v12 19-12-2026\x1A");
    }
    void expectUnchanged() {
        for (auto it = laid_.begin(); it != laid_.end(); ++it) {
            QFile f(it.key());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), it.value()) << it.key().toStdString();
        }
    }
    // The pages of one tag of a reference index: its header, its root first,
    // its leaves.
    struct TagPages {
        uint32_t header = 0;
        std::vector<uint32_t> pages, leaves;
    };
    static TagPages tagPages(const QString& table, const char* tag) {
        TagPages p;
        dbf::OpenOptions ro;
        ro.readOnly = true;
        std::unique_ptr<dbf::Table> t;
        EXPECT_TRUE(dbf::Table::open((fixtures() + "/" + table + ".DBF").toStdString(), ro, &t));
        dbf::CdxTag* cdxTag = t ? t->tagObject(tag) : nullptr;
        if (!cdxTag) return p;
        EXPECT_TRUE(cdxTag->check(&p.pages));
        p.header = cdxTag->headerOffset();
        for (uint32_t page : p.pages) {
            const uint8_t* bytes = nullptr;
            EXPECT_TRUE(cdxTag->file().readPage(page, &bytes));
            if (bytes && (bytes[0] & dbf::cdx::kAttrLeaf)) p.leaves.push_back(page);
        }
        return p;
    }
    static void put32(QByteArray& b, uint32_t at, uint32_t v) {
        dbf::cdx::putLE32(reinterpret_cast<uint8_t*>(b.data()) + at, v);
    }
    QMap<QString, QByteArray> laid_;
};

QString corruptionIn(const QString& file) {
    return QStringLiteral("Se detectó corrupción\r\nFichero: ") + file +
           QStringLiteral("\r\nError SO: 0 / subcodigo: 1012");
}

TEST_F(DamagedFolderStartupTest, DamagedTablesStopTheStartNamingTheFileAndNothingIsWritten) {
    const TagPages dnitra = tagPages("HTRABAJA", "DNITRA");
    const TagPages anmesnum = tagPages("HNOMINA", "ANMESNUM");
    ASSERT_FALSE(anmesnum.pages.empty());
    const QString cannotCheck = QStringLiteral("No puedo comprobar la estructura de ");
    struct Case {
        const char* what;
        std::function<void(QMap<QString, QByteArray>&)> damage;
        const char* title;
        QString text;
    };
    const Case cases[] = {
        {"HNOMINA record count and header length 0xFF",
         [](auto& f) { f["HNOMINA.DBF"].replace(4, 6, QByteArray(6, char(0xFF))); }, "Datos v30",
         cannotCheck + "HNOMINA.DBF.\r\n" + corruptionIn("HNOMINA.DBF")},
        {"HTRABAJA record count 0xFFFFFFFF", [](auto& f) { put32(f["HTRABAJA.DBF"], 4, 0xFFFFFFFF); },
         "Error", "No puedo abrir HTRABAJA.DBF\r\n" + corruptionIn("HTRABAJA.DBF")},
        // The worker table's field upgrade looks at its structure first.
        {"HTRABAJA header length 0xFFFF", [](auto& f) { f["HTRABAJA.DBF"].replace(8, 2, "\xFF\xFF"); },
         "Datos v39", cannotCheck + "HTRABAJA.DBF.\r\n" + corruptionIn("HTRABAJA.DBF")},
        {"HTABLAS cut in its second record", [](auto& f) { f["HTABLAS.DBF"].truncate(1480); }, "Error",
         "No puedo abrir HTABLAS.DBF\r\n" + corruptionIn("HTABLAS.DBF")},
        {"DNITRA root past the end of the file",
         [&](auto& f) { put32(f["HTRABAJA.CDX"], dnitra.header, uint32_t(f["HTRABAJA.CDX"].size())); },
         "Error", "No puedo abrir HTRABAJA.DBF\r\n" + corruptionIn("HTRABAJA.CDX")},
        {"ANMESNUM root's first child is the root",
         [&](auto& f) {
             const uint32_t root = anmesnum.pages.front();
             dbf::cdx::putBE32(reinterpret_cast<uint8_t*>(f["HNOMINA.CDX"].data()) + root + 12 + 20 + 4,
                               root);
         },
         "Error", "No puedo abrir HNOMINA.DBF\r\n" + corruptionIn("HNOMINA.CDX")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lay(c.damage);
        bool windowBuilt = false;
        steps_.on.mainPanel = [&] { windowBuilt = true; };
        {
            kit::MessageScript script;
            script.stop(c.title, c.text);
            MAIN();
        }
        EXPECT_FALSE(windowBuilt);
        EXPECT_TRUE(runtime::Database::areas().empty());
        expectUnchanged();
    }
}

// Leaf damages opening does not see: ANMESNUM, which no screen lists, lets
// the start go on; in CLAVENOM2, which the panel walks for the selected
// worker's payslips, the first walk reports the corruption (the error log
// names the index file) and no payslip row is shown. No file changes.
TEST_F(DamagedFolderStartupTest, LeafDamagesAreReportedWhenTheirTagIsFirstWalked) {
    const TagPages anmesnum = tagPages("HNOMINA", "ANMESNUM");
    const TagPages clavenom2 = tagPages("HNOMINA", "CLAVENOM2");
    ASSERT_GE(anmesnum.leaves.size(), 2u);
    ASSERT_GE(clavenom2.leaves.size(), 2u);
    auto zeroed = [](const std::vector<uint32_t>& leaves) {
        return [leaves](QMap<QString, QByteArray>& f) {
            for (uint32_t leaf : leaves) f["HNOMINA.CDX"].replace(int(leaf), 512, QByteArray(512, '\0'));
        };
    };
    auto selfLinked = [](const std::vector<uint32_t>& leaves) {
        return [leaves](QMap<QString, QByteArray>& f) {
            for (uint32_t leaf : leaves) put32(f["HNOMINA.CDX"], leaf + 8, leaf);
        };
    };
    struct Case {
        const char* what;
        std::function<void(QMap<QString, QByteArray>&)> damage;
        bool reported;
    };
    const Case cases[] = {
        {"ANMESNUM first leaf zeroed", zeroed({anmesnum.leaves.front()}), false},
        {"ANMESNUM first leaf's right link to itself", selfLinked({anmesnum.leaves.front()}), false},
        {"CLAVENOM2 leaves zeroed", zeroed(clavenom2.leaves), true},
        {"CLAVENOM2 leaves' right links to themselves", selfLinked(clavenom2.leaves), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lay(c.damage);
        QFile::remove("error.log");
        bool shown = false;
        shell::moduleState().PayslipRows.clear();
        size_t payslipRows = 0;
        steps_.on.mainPanel = [&] {
            // Set before the panel is built: a failed build skips the rest of the window's set-up.
            QTimer::singleShot(0, [&] {
                shown = true;
                payslipRows = shell::moduleState().PayslipRows.size();
                shell::moduleState().MainWindow->close();
            });
            steps_.StartupSteps::mainPanel();  // the program's own panel
        };
        {
            kit::MessageScript script;
            if (c.reported) script.error(QStringLiteral("Se detectó corrupción"), false);
            script.yesNo("QZ", kExitText, true);
            MAIN();
        }
        EXPECT_TRUE(shown);
        expectUnchanged();
        QFile log("error.log");
        EXPECT_EQ(log.exists(), c.reported);
        if (c.reported) {
            EXPECT_EQ(payslipRows, 0u);
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("Fichero: HNOMINA.CDX"));
        }
    }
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

// Uses two real processes in the same data folder and with the same runtime folder, because the
// rule is about separate copies of the program.
TEST_F(StartupTest, ASecondCopyEndsSilentlyAndTheFirstRunsOn) {
    const QString program = QStringLiteral(NODIRA_BINARY_DIR "/nodira");
    if (!QFile::exists(program)) GTEST_SKIP() << "the program is not built";
    QTemporaryDir runtimeDir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets both copies run without a display.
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
    // Ends the first copy and waits for it, so that it is gone before its folder is removed.
    first.terminate();
    EXPECT_TRUE(first.waitForFinished(20000));
}

}  // namespace
