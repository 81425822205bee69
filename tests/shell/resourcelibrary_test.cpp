// The resource library in the data folder: loaded as data when present, every
// image the program names is in it, and the program starts without it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "kit/MainWindow.h"
#include "kit/ResourceLibrary.h"
#include "kit/services/MessageScript.h"
#include "runtime/Database.h"
#include "shell/Nodira.h"
#include "shell/StartupSteps.h"
#include "tests/shell/ScriptedShell.h"

using namespace shell;

namespace {

class ResourceLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        oldCwd_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        steps_.on.mainPanel = [] { QTimer::singleShot(0, [] { shell::moduleState().MainWindow->close(); }); };
    }
    void TearDown() override {
        shell::resetModuleStates();
        kit::ResourceLibrary::unload();
        shell::moduleState().ResourceLibrary = 0;
        runtime::Database::closeAll();
        QDir::setCurrent(oldCwd_);
    }
    void runOnce() {
        kit::MessageScript script;
        script.yesNo("QZ", "Salir de la aplicación?", true);
        MAIN();
    }
    QTemporaryDir dir_;
    QString oldCwd_;
    test_support::ScriptedStartupSteps steps_;
};

TEST_F(ResourceLibraryTest, TheLibraryInTheDataFolderHoldsEveryNamedImage) {
    ASSERT_TRUE(QFile::copy(NODIRA_BINARY_DIR "/QZ.DLL", "QZ.DLL"));
    runOnce();
    EXPECT_NE(shell::moduleState().ResourceLibrary, 0u);
    const char* bitmaps[] = {"TRABAJA",  "ESCUDO2",    "OPEN",        "MODIFICAR",  "CANDADO",      "UNDO",
                             "SALIR",    "HELP",       "CALCULA",     "NOTAS",      "VER",          "ACEPTAR",
                             "CANCELAR", "NUEVO",      "IMPRIMIR",    "RESUMENP",   "RESU1",        "RESU2",
                             "LEVELC",   "LEVELR",     "LEVELV",      "LEVELA",     "EXCEL",        "WASA",
                             "UTILES",   "TITULOAZUL", "TITULOVERDE", "TITULOROJO", "TITULOVIOLETA"};
    for (const char* name : bitmaps) EXPECT_FALSE(kit::ResourceLibrary::bitmap(name).isNull()) << name;
    EXPECT_FALSE(kit::ResourceLibrary::icon("CALCULADORA").isNull());
    EXPECT_TRUE(kit::ResourceLibrary::cursor("Hand").has_value());
    EXPECT_TRUE(kit::ResourceLibrary::bitmap("NO_EXISTE").isNull());
}

TEST_F(ResourceLibraryTest, WithoutTheLibraryTheProgramStartsWithoutImages) {
    runOnce();
    EXPECT_EQ(shell::moduleState().ResourceLibrary, 0u);
    EXPECT_TRUE(kit::ResourceLibrary::bitmap("ACEPTAR").isNull());
    EXPECT_TRUE(QFile::exists("HEMPRESA.DBF"));
}

TEST_F(ResourceLibraryTest, AFileThatIsNotAResourceLibraryIsIgnored) {
    QFile fake("QZ.DLL");
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("MZ\x90\x00 not a resource file");
    fake.close();
    runOnce();
    EXPECT_EQ(shell::moduleState().ResourceLibrary, 0u);
}

}  // namespace
