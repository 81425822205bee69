// Maintenance mode on a temporary data folder: the round trip gives back
// records, order, selection and settings with the notes table closed; a table
// held by another process refuses with its text and everything is given back;
// a table that cannot be reopened closes the program; failure texts; the
// maintenance folders, their clean-up, sizes and copies.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "datastore/DataDictionary.h"
#include "datastore/MaintenanceMode.h"
#include "datastore/ModuleState.h"
#include "datastore/TablePreparation.h"
#include "dbf/FaultEnv.h"
#include "dbf/Table.h"
#include "kit/services/MessageScript.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"
#include "tests/support/ChildProcess.h"

using namespace datastore;

using runtime::Database;

namespace {

// Expected at the end of each fatal message, whether it comes from QZMANTCERRAR or from a failed
// QZMANTFIN.
const QString kClosing = QStringLiteral(
    "\r\nQZ se cerrara. Conserve los temporales y revise los ficheros antes de abrir de nuevo.");

// The panel and main window of a test: each call is recorded.
class RecordingHost : public MaintenanceHost {
public:
    explicit RecordingHost(QStringList& calls) : calls_(calls) {}
    bool fullBrowseOpen() override { return browseOpen; }
    void closeFullBrowse() override {
        if (closeFails) runtime::raiseFailure(QStringLiteral("la lista no se cierra"));
        calls_ << "close list";
    }
    void setPanelBusy(bool on) override { calls_ << (on ? "busy" : "not busy"); }
    void hidePanel() override { calls_ << "hide panel"; }
    void showPanel() override { calls_ << "show panel"; }
    void restorePanel(uint32_t e, uint32_t t, uint32_t n) override {
        calls_ << QStringLiteral("restore %1 %2 %3").arg(e).arg(t).arg(n);
    }
    void enableMainWindow(bool on) override { calls_ << (on ? "enable window" : "disable window"); }
    void endProgram() override { calls_ << "end program"; }

    bool browseOpen = false;
    bool closeFails = false;

private:
    QStringList& calls_;
};

class MaintenanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        oldCwd_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        moduleState().maintenanceHost = &host_;
        {
            kit::MessageScript script;
            ASSERT_TRUE(QZPREPARAFICHEROS());
        }
        for (const QString& table : mainTables()) {
            runtime::WorkArea& area = Database::require(table);
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(area.append());
                area.commit();
                area.unlock();
            }
        }
    }
    void TearDown() override {
        Database::closeAll();
        Database::setAutoOpen(true);
        resetModuleState();
        runtime::Clock::reset();
        QDir::setCurrent(oldCwd_);
    }

    // The user's position: a record in each table, one at end of file, an
    // order on the rate table and the worker table selected.
    void placeUser() {
        Database::require("HEMPRESA").goTo(2);
        Database::require("HTRABAJA").goTo(3);
        runtime::WorkArea& payslips = Database::require("HNOMINA");
        // From the last record, 3, one step forward reaches end of file, where the record number
        // is 4.
        payslips.goBottom();
        payslips.skip(1);
        ASSERT_TRUE(payslips.eof());
        Database::require("HTABLAS").setOrder(ratesTag());
        Database::require("HTABLAS").goTo(1);
        Database::select("HTRABAJA");
    }
    // Takes the last tag listed for the rate table in the dictionary, so setting and checking the
    // order rely on the same source.
    static QString ratesTag() { return indexTagDefs("HTABLAS").back().name; }

    // Normal work: the four tables shared with their indexes where the user was.
    void expectGivenBack() {
        // Four areas and no HNOTAS: the fifth table is held only during maintenance.
        EXPECT_EQ(Database::areas().size(), 4u);
        EXPECT_EQ(Database::area("HNOTAS"), nullptr);
        for (const QString& table : mainTables()) {
            runtime::WorkArea* area = Database::area(table);
            ASSERT_NE(area, nullptr) << table.toStdString();
            EXPECT_TRUE(area->table().isShared());
            // Separates normal work from the exclusive opening, which carries no tags.
            EXPECT_FALSE(area->table().tags().empty());
        }
        EXPECT_EQ(Database::require("HEMPRESA").recNo(), 2u);
        EXPECT_EQ(Database::require("HTRABAJA").recNo(), 3u);
        // One past the three records: end of file is given back as a position too.
        EXPECT_EQ(Database::require("HNOMINA").recNo(), 4u);
        EXPECT_TRUE(Database::require("HNOMINA").eof());
        EXPECT_EQ(Database::require("HTABLAS").order(), ratesTag());
        EXPECT_EQ(Database::require("HTABLAS").recNo(), 1u);
        // ASSERT, because the next line follows the pointer.
        ASSERT_NE(Database::current(), nullptr);
        EXPECT_EQ(Database::current()->alias(), QStringLiteral("HTRABAJA"));
        EXPECT_TRUE(Database::autoOpen());
    }

    QTemporaryDir dir_;
    QString oldCwd_;
    QStringList calls_;
    RecordingHost host_{calls_};
};

TEST_F(MaintenanceTest, RoundTripHoldsFiveTablesAndGivesEverythingBack) {
    for (bool listOpen : {true, false}) {
        SCOPED_TRACE(listOpen ? "with the full-window list open" : "without a list");
        host_.browseOpen = listOpen;
        calls_.clear();
        placeUser();
        MaintenanceState state;
        const auto failure = runProtected([&] {
            QZMANTINICIO(state);
            EXPECT_TRUE(Database::areas().empty());
            EXPECT_FALSE(Database::autoOpen());
            EXPECT_TRUE(QZABREEXCLUSIVA());
            EXPECT_EQ(Database::areas().size(), 5u);
            for (const QString& table : exclusiveTables()) {
                runtime::WorkArea* area = Database::area(table);
                ASSERT_NE(area, nullptr) << table.toStdString();
                EXPECT_FALSE(area->table().isShared());
                EXPECT_FALSE(area->table().isReadOnly());
                EXPECT_TRUE(area->table().tags().empty());
            }
        });
        EXPECT_FALSE(failure.has_value());
        kit::MessageScript script;
        EXPECT_TRUE(QZMANTFIN(state));
        QStringList expected;
        if (listOpen) expected << "close list";
        expected << "busy"
                 << "disable window"
                 << "hide panel"
                 << "not busy"
                 << "show panel"
                 << "restore 2 3 4"
                 << "enable window";
        EXPECT_EQ(calls_, expected);
        expectGivenBack();
    }
}

TEST_F(MaintenanceTest, ATableHeldByAnotherProcessRefusesAndEverythingIsGivenBack) {
    Database::closeAll();  // the child must not inherit our open files
    dbf::testing::ChildProcess child([](dbf::testing::ChildProcess& self) {
        std::unique_ptr<dbf::Table> table;
        dbf::OpenOptions options;
        options.autoOpenIndex = false;
        self.reply(dbf::Table::open("HNOMINA.DBF", options, &table).isOk() ? "open" : "failed");
        self.waitForParent();
    });
    ASSERT_EQ(child.next(), "open");
    for (const QString& table : mainTables())
        ASSERT_NE(Database::use(table, table, runtime::ShareMode::Shared), 0);
    placeUser();

    MaintenanceState state;
    bool heldBeforeTheRefusal = false;
    const auto failure = runProtected([&] {
        QZMANTINICIO(state);
        try {
            QZABREEXCLUSIVA();
        } catch (...) {
            heldBeforeTheRefusal =
                Database::area("HEMPRESA") && !Database::area("HEMPRESA")->table().isShared() &&
                Database::area("HTRABAJA") && !Database::area("HTRABAJA")->table().isShared() &&
                !Database::area("HNOMINA");
            throw;
        }
    });
    ASSERT_TRUE(failure.has_value());
    // The opening's runtime error: a sharing violation (32) on the held table.
    EXPECT_EQ(
        QZERRORMANT(*failure),
        QStringLiteral("Apertura exclusiva de HNOMINA.DBF: Error de apertura\r\nFichero: HNOMINA.DBF\r\n"
                       "Error SO: 32 / subcodigo: 1001"));
    EXPECT_TRUE(heldBeforeTheRefusal);
    {
        kit::MessageScript script;
        EXPECT_TRUE(QZMANTFIN(state));
    }
    expectGivenBack();
    EXPECT_TRUE(calls_.endsWith("enable window"));
    child.goAhead();
}

TEST_F(MaintenanceTest, AnOpeningErrorGivesItsFailureTextAfterTheTableName) {
    // Only the notes table is missing, so the four main tables are opened before the failure.
    ASSERT_TRUE(QFile::remove(QStringLiteral("HNOTAS.DBF")));
    placeUser();
    MaintenanceState state;
    const auto failure = runProtected([&] {
        QZMANTINICIO(state);
        QZABREEXCLUSIVA();
    });
    ASSERT_TRUE(failure.has_value());
    const QString text = QZERRORMANT(*failure);
    // The table name is put in front of the text that QZERRORMANT gives for a runtime error:
    // heading, file and system error on separate lines. The subcode itself is left open below.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Apertura exclusiva de HNOTAS.DBF: Error de apertura\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nFichero: HNOTAS.DBF\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nError SO: 2 / subcodigo: "))) << text.toStdString();
    EXPECT_EQ(Database::areas().size(), 4u);  // the four main tables, held exclusively
    kit::MessageScript script;
    // The missing notes file does not stand in the way of leaving, since only the main tables are
    // opened again.
    EXPECT_TRUE(QZMANTFIN(state));
    expectGivenBack();
}

TEST_F(MaintenanceTest, ATableThatCannotBeReopenedClosesTheProgram) {
    placeUser();
    MaintenanceState state;
    const auto failure = runProtected([&] {
        QZMANTINICIO(state);
        QZABREEXCLUSIVA();
        // Someone keeps the rate table to itself: it cannot be opened shared again.
        Database::close("HTABLAS");
        // Takes the file exclusively under another alias, so HTABLAS is no longer open while its
        // file is occupied.
        Database::use("HTABLAS.DBF", "OTRO", runtime::ShareMode::Exclusive);
    });
    ASSERT_FALSE(failure.has_value());
    // Drops the calls made on entering, so the comparison below covers leaving alone.
    calls_.clear();
    kit::MessageScript script;
    script.stop(QStringLiteral("Mantenimiento"),
                QStringLiteral("No puedo reabrir HTABLAS.DBF. No siga editando datos.") + kClosing);
    EXPECT_FALSE(QZMANTFIN(state));
    // The panel is not shown and the window is not enabled again; the program ends instead.
    EXPECT_EQ(calls_, QStringList({"busy", "hide panel", "end program"}));
    // Automatic opening is switched back on even when leaving fails.
    EXPECT_TRUE(Database::autoOpen());
}

TEST_F(MaintenanceTest, LeavingWithoutASavedStateChangesNothing) {
    host_.browseOpen = true;
    host_.closeFails = true;
    MaintenanceState state;
    const auto failure = runProtected([&] { QZMANTINICIO(state); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(QZERRORMANT(*failure), QStringLiteral("la lista no se cierra"));
    EXPECT_FALSE(state.has_value());
    EXPECT_TRUE(QZMANTFIN(state));
    EXPECT_TRUE(calls_.isEmpty());
    EXPECT_EQ(Database::areas().size(), 4u);
}

TEST_F(MaintenanceTest, FatalCloseShowsItsBoxWithoutTheExitQuestion) {
    kit::MessageScript script;
    script.stop(QStringLiteral("Mantenimiento"), QStringLiteral("Hay un diario pendiente.") + kClosing);
    QZMANTCERRAR(QStringLiteral("Hay un diario pendiente."));
    // The same three calls as after a failed reopening.
    EXPECT_EQ(calls_, QStringList({"busy", "hide panel", "end program"}));
}

TEST(FailureText, OfEachKindOfFailureValue) {
    const struct {
        const char* name;
        // Holds a text, a runtime error or nothing. In the full error below, 1001 appears as the
        // subcode and 32 as the system error, while 21 is not shown. The error without file or
        // operation loses those two lines and shows system error 0.
        runtime::FailureValue value;
        QString text;
    } cases[] = {
        {"a text", QStringLiteral("No puedo crear la copia."), QStringLiteral("No puedo crear la copia.")},
        {"a full runtime error",
         runtime::RuntimeError(QStringLiteral("Error de apertura"), 21, 1001, 32,
                               QStringLiteral("HNOMINA.DBF"), QStringLiteral("DBUSEAREA")),
         QStringLiteral("Error de apertura\r\nFichero: HNOMINA.DBF\r\nOperacion: DBUSEAREA\r\nError SO: 32 / "
                        "subcodigo: 1001")},
        {"an error without file or operation",
         runtime::RuntimeError(QStringLiteral("Error de argumentos"), 1, 1087),
         QStringLiteral("Error de argumentos\r\nError SO: 0 / subcodigo: 1087")},
        {"nothing", runtime::FailureValue(std::monostate{}),
         QStringLiteral("Operacion detenida. Revise los datos y las copias temporales.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QZERRORMANT(c.value), c.text);
    }
    // A thrown int is no known kind of failure, yet runProtected must catch it and give a value,
    // which then reads the same as nothing.
    EXPECT_EQ(QZERRORMANT(runProtected([] { throw 42; }).value()),
              QStringLiteral("Operacion detenida. Revise los datos y las copias temporales."));
}

}  // namespace
