// The logic under the full-window lists and the deletion, on prepared tables:
// the employer name of a worker, the incremental search's seek, the cells of
// each list and the deletion's question, refusal and lock.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "datastore/TablePreparation.h"
#include "kit/services/MessageScript.h"
#include "records/Deletion.h"
#include "records/FullLists.h"
#include "records/ListRows.h"
#include "runtime/Database.h"
#include "tests/support/HeldTable.h"
#include "tests/support/Records.h"

using namespace records;

namespace {

using runtime::Database;
using runtime::Date;
using runtime::Value;
using test_support::addRecord;
using test_support::dec;

const QString kWorkers = QStringLiteral("HTRABAJA");
const QString kEmployers = QStringLiteral("HEMPRESA");
const QString kRates = QStringLiteral("HTABLAS");

class FullListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        Database::setDeletedHidden(true);
        ASSERT_TRUE(datastore::QZPREPARAFICHEROS());
    }
    void TearDown() override {
        Database::closeAll();
        QDir::setCurrent(previous_);
    }

    static uint32_t addWorker(const char* number, const char* name, const char* relation,
                              const char* dni = "") {
        return addRecord(
            kWorkers, {{"NumTrabaja", number}, {"NombreTra", name}, {"ClaveTra", relation}, {"DniTra", dni}});
    }
    static QString nameAt(uint32_t record) {
        runtime::WorkArea& workers = Database::require(kWorkers);
        workers.goTo(record);
        return workers.fieldGet(QStringLiteral("NombreTra")).text().trimmed();
    }

    QTemporaryDir dir_;
    QString previous_;
};

TEST_F(FullListsTest, TheEmployerOfAWorkerComesFromTheRelationKeyAndLeavesTheEmployersAsTheyWere) {
    addRecord(kEmployers, {{"NumCliente", "0002"}, {"Nombre", "  Ruiz Gil, Luis  "}});
    const uint32_t garcia = addRecord(kEmployers, {{"NumCliente", "0001"}, {"Nombre", "García López, Ana"}});
    const uint32_t gone = addRecord(kEmployers, {{"NumCliente", "0003"}, {"Nombre", "Borrada"}});
    runtime::WorkArea& employers = Database::require(kEmployers);
    employers.goTo(gone);
    ASSERT_TRUE(employers.rlock());
    employers.deleteRecord();
    employers.commit();
    employers.unlock();

    const uint32_t ofRuiz = addWorker("0001", "UNA", "00020001");
    const uint32_t ofGarcia = addWorker("0002", "OTRA", "00010002");
    const uint32_t withoutEmployer = addWorker("0003", "SIN", "");
    const uint32_t ofGone = addWorker("0004", "HUERFANA", "00030004");

    employers.setOrder(QStringLiteral("NOMBRE"));
    employers.goTo(garcia);
    const struct {
        uint32_t worker;
        const char* employer;
    } cases[] = {
        {ofRuiz, "Ruiz Gil, Luis"}, {ofGarcia, "García López, Ana"}, {withoutEmployer, ""}, {ofGone, ""}};
    for (const auto& c : cases) {
        Database::require(kWorkers).goTo(c.worker);
        EXPECT_EQ(QZTRAEMP(), QString::fromUtf8(c.employer)) << c.worker;
        EXPECT_EQ(employers.order(), QStringLiteral("NOMBRE"));
        EXPECT_EQ(employers.recNo(), garcia);
    }
    Database::require(kWorkers).goBottom();
    Database::require(kWorkers).skip();  // end of the table
    EXPECT_EQ(QZTRAEMP(), QString());
}

TEST_F(FullListsTest, TheSearchGoesToTheFirstKeyNotBelowTheTextOrToTheLast) {
    addWorker("0001", "Zapata Gil, Luz", "", "087654321X");
    addWorker("0002", "García Ruiz, Eva", "", "011111111H");
    addWorker("0003", "Alonso Pérez, Ana", "", "050000000A");
    addWorker("0004", "Muñoz Díaz, Rosa", "", "012345678Z");
    addWorker("0005", "Gimeno Sanz, Pilar", "", "099999999R");
    runtime::WorkArea& workers = Database::require(kWorkers);
    workers.setOrder(QStringLiteral("NOMBRETRA"));

    const struct {
        const char* typed;
        const char* name;
    } byName[] = {{"G", "García Ruiz, Eva"},     {"GA", "García Ruiz, Eva"},
                  {"GAS", "Gimeno Sanz, Pilar"}, {"muñ", "Muñoz Díaz, Rosa"},
                  {"ZZ", "Zapata Gil, Luz"},     {"", "Alonso Pérez, Ana"},
                  {"B   ", "García Ruiz, Eva"},  {"ALONSO PÉREZ, ANA", "Alonso Pérez, Ana"}};
    for (const auto& c : byName) {
        seekSearchKey(workers, searchKey(QString::fromUtf8(c.typed)));
        EXPECT_EQ(nameAt(workers.recNo()), QString::fromUtf8(c.name)) << c.typed;
    }

    workers.setOrder(QStringLiteral("DNITRA"));
    seekSearchKey(workers, searchKey(QStringLiteral("05")));
    EXPECT_EQ(nameAt(workers.recNo()), QStringLiteral("Alonso Pérez, Ana"));
    workers.setOrder(QStringLiteral("NUMTRABAJA"));
    seekSearchKey(workers, searchKey(QStringLiteral("0004")));
    EXPECT_EQ(nameAt(workers.recNo()), QStringLiteral("Muñoz Díaz, Rosa"));

    // An empty table: the search finds nothing and stays at its end.
    Database::require(kRates).setOrder(QStringLiteral("ANYO"));
    seekSearchKey(Database::require(kRates), QStringLiteral("2027"));
    EXPECT_TRUE(Database::require(kRates).eof());
}

TEST_F(FullListsTest, CellsShowDatesAmountsAndTextsAsTheListsDo) {
    addRecord(kEmployers, {{"NumCliente", "0001"}, {"Nombre", "García López, Ana"}});
    addRecord(kWorkers, {{"NumTrabaja", "0007"},
                         {"NombreTra", "Pérez, Lucía"},
                         {"ClaveTra", "00010007"},
                         {"Antiguedad", Date(2024, 3, 1)},
                         {"LocaTra", "Madrid"}});
    addRecord(kRates, {{"Anyo", "2026"}, {"SMI", dec("1221")}, {"TipoCC", dec("23.6")}});
    const FullListDefinition* workers = fullListDefinition(QStringLiteral("htrabaja"));
    const FullListDefinition* rates = fullListDefinition(kRates);
    ASSERT_TRUE(workers && rates);
    EXPECT_EQ(fullListDefinition(kEmployers), nullptr);

    runtime::WorkArea& worker = Database::require(kWorkers);
    worker.goTop();
    QStringList shown;
    for (const FullListColumn& column : workers->columns) shown << cellText(column, worker);
    EXPECT_EQ(shown, (QStringList{"0007", "Pérez, Lucía", "", "", "01-03-2024", "  -  -    ", "Madrid",
                                  "García López, Ana"}));
    runtime::WorkArea& rate = Database::require(kRates);
    rate.goTop();
    shown.clear();
    for (const FullListColumn& column : rates->columns) shown << cellText(column, rate);
    EXPECT_EQ(shown, (QStringList{"2026", "  -  -    ", "1.221,00", "23,60", "0,00"}));

    EXPECT_EQ(recordCountText(0), QStringLiteral("0000"));
    EXPECT_EQ(recordCountText(37), QStringLiteral("0037"));

    ListRows rows(kRates);
    rows.reload();
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.rowOf(rows.record(0)), 0);
    EXPECT_EQ(rows.rowOf(99), -1);
    EXPECT_EQ(rows.record(5), 0u);
}

TEST_F(FullListsTest, DeletionAsksLocksAndDeletesOnlyTheCurrentRecord) {
    const uint32_t first = addRecord(kRates, {{"Anyo", "2025"}});
    const uint32_t second = addRecord(kRates, {{"Anyo", "2026"}});
    runtime::WorkArea& rates = Database::require(kRates);
    const QString question = QStringLiteral("Borrar el registro seleccionado?");

    // "No" leaves the record.
    rates.goTo(second);
    {
        kit::MessageScript script;
        script.yesNo(QStringLiteral("Borrar"), question, false);
        EXPECT_FALSE(QZBORRA(kRates));
    }
    rates.goTo(second);
    EXPECT_FALSE(rates.deleted());

    // A lock held by another process refuses it.
    {
        test_support::HeldTable other(
            kRates, runtime::ShareMode::Shared,
            [second](runtime::WorkArea& area) { return area.rlock(second); }, QStringLiteral("OTRO"));
        ASSERT_TRUE(other.held());
        rates.goTo(second);
        kit::MessageScript script;
        script.yesNo(QStringLiteral("Borrar"), question, true)
            .stop(QStringLiteral("Error"), QStringLiteral("El registro está en uso por otro usuario."));
        EXPECT_FALSE(QZBORRA(kRates));
    }
    rates.goTo(second);
    EXPECT_FALSE(rates.deleted());

    // Yes deletes it, and it leaves no lock behind.
    {
        kit::MessageScript script;
        script.yesNo(QStringLiteral("Borrar"), question, true);
        rates.goTo(second);
        EXPECT_TRUE(QZBORRA(kRates));
    }
    rates.goTo(second);
    EXPECT_TRUE(rates.deleted());
    rates.goTo(first);
    EXPECT_FALSE(rates.deleted());
    const test_support::HeldTable after(
        kRates, runtime::ShareMode::Shared, [second](runtime::WorkArea& area) { return area.rlock(second); },
        QStringLiteral("OTRO"));
    EXPECT_TRUE(after.held());

    // At the end of the table nothing is asked.
    rates.goTo(rates.lastRec() + 1);
    kit::MessageScript none;
    EXPECT_FALSE(QZBORRA(kRates));
}

}  // namespace
