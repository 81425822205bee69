// The program's own commands of the backup and the restore: the menu items
// run them, and table preparation runs the restore's recovery first.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include "datastore/TablePreparation.h"
#include "kit/services/Choosers.h"
#include "kit/services/MessageScript.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"
#include "shell/MainMenu.h"
#include "shell/ModuleState.h"
#include "shell/Preparation.h"

namespace {

class BackupCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        shell::resetModuleStates();
        runtime::Clock::setFixedNow(QDateTime(QDate(2026, 4, 2), QTime(10, 30, 0)));
    }
    void TearDown() override {
        runtime::Database::closeAll();
        runtime::Clock::reset();
        shell::resetModuleStates();
        QDir::setCurrent(previous_);
    }
    static void trigger(QMenuBar* bar, const QString& caption) {
        for (QAction* menu : bar->actions())
            for (QAction* item : menu->menu()->actions())
                if (item->text() == caption) item->trigger();
    }
    QTemporaryDir dir_;
    QString previous_;
};

TEST_F(BackupCommandsTest, TheMenuItemsRunTheBackupAndTheRestore) {
    std::unique_ptr<QMenuBar> bar(shell::QZMENU());
    {
        kit::ChooserScript chooser;
        chooser.answer(std::nullopt);
        trigger(bar.get(), "&Copia de seguridad (zip)...");
        ASSERT_EQ(chooser.requests().size(), 1u);
        EXPECT_EQ(chooser.requests()[0].title, QStringLiteral("Elija la carpeta para Qz20260402.zip"));
    }
    kit::MessageScript script;
    script.yesNo(
        "Restaurar copia de seguridad",
        "Se restaurará la copia de seguridad ZIP: se sustituirán empleadores, trabajadoras, nóminas y "
        "tablas; también la agenda si el ZIP la contiene.\r\n"
        "Se conservarán los datos actuales para poder recuperarlos. Cierre los demás puestos.\r\n"
        "\r\n"
        "¿Quieres restaurar la copia de seguridad?",
        false);
    trigger(bar.get(), "&Restaurar copia de seguridad...");
    EXPECT_TRUE(script.finished());
}

TEST_F(BackupCommandsTest, TablePreparationFinishesAnInterruptedRestoreFirst) {
    shell::installProgramPreparation();
    QFile mark("QZ_RESTAURA.OK");
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.write("CONFIRMADO");
    mark.close();
    // A mark left without its journal is deleted, and the start goes on.
    kit::MessageScript script;
    EXPECT_TRUE(datastore::QZPREPARAFICHEROS());
    EXPECT_FALSE(QFile::exists("QZ_RESTAURA.OK"));
    runtime::Database::closeAll();

    // A malformed restore journal stops the start before any table is opened.
    QFile journal("QZ_RESTAURA.JSON");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write(R"(["PREPARADO",[["HEMPRESA.DBF","OTRA\\HEMPRESA.DBF","OTRA\\ANTES.DBF",true]]])");
    journal.close();
    script.stop("Error",
                "El diario QZ_RESTAURA.JSON no es válido y no se ha aplicado.\r\n"
                "Se conservan el diario, QZ_RESTAURA.OK si existe, y la carpeta RECUPERACION.\r\n"
                "Revise los ficheros antes de abrir de nuevo.");
    EXPECT_FALSE(datastore::QZPREPARAFICHEROS());
    EXPECT_TRUE(runtime::Database::areas().empty());
}

}  // namespace
