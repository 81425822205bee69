// The batch census answers the worker cards of a key as a walk of the table
// would, also when the key asked is (or is not) that of the card just read.
#include <gtest/gtest.h>

#include <thread>

#include "payroll/BatchCensus.h"
#include "runtime/Database.h"
#include "tests/payroll/PayrollTestSupport.h"

using namespace payroll;

using payroll_tests::addWorker;
using payroll_tests::deleteRecord;
using runtime::Database;
using runtime::Date;
using runtime::Decimal;

namespace {

// Compares a BatchCensus with the live tables it is built from. The records are written first and
// the census is built afterwards; from then on its answers come from what it holds, even on a
// thread where tables are refused. Since card() remembers the last card read on each thread, key
// lookups are repeated after reading different cards, and cards are read out of order on a second
// thread.
class BatchCensusTest : public payroll_tests::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        payroll_tests::createAndOpen(QStringLiteral("HEMPRESA"), false);
    }
};

TEST_F(BatchCensusTest, CardsOfAKeyWhateverCardWasReadLast) {
    // Records 1 and 5 share a key; 2 is a deleted card of the key of 3.
    addWorker("0001");
    addWorker("0002");
    addWorker("0002");
    addWorker("0003");
    addWorker("0001");
    deleteRecord(QStringLiteral("HTRABAJA"), 2);

    const struct {
        const char* key;
        std::vector<uint32_t> cards;
    } cases[] = {
        {"00010001", {1, 5}}, {"00010002", {3}}, {"00010003", {4}},
        {"00010009", {}},     {"0001000", {}},   {"00010001 ", {}},
    };
    const BatchCensus census;
    for (const uint32_t read : {0u, 1u, 2u, 3u, 4u, 5u}) {
        if (read != 0) census.card(read);
        for (const auto& c : cases)
            EXPECT_EQ(census.workersWithKey(QString::fromLatin1(c.key)), c.cards)
                << "key " << c.key << " after reading card " << read;
    }
}

TEST_F(BatchCensusTest, CardsAndEmployersReadAsTheTablesDoOnAnyThread) {
    addWorker("0001", {{"FamNum", true}, {"NombreTra", "MARÍA ÑÚÑEZ"}, {"HorasMes", Decimal(40)}});
    addWorker("0002",
              {{"FechaB", Date(2026, 3, 15)}, {"Modo", "H"}, {"PrecioHora", payroll_tests::dec("9.55")}});
    addWorker("0003");
    deleteRecord(QStringLiteral("HTRABAJA"), 3);
    payroll_tests::addRecord(QStringLiteral("HEMPRESA"), {{"NumCliente", "0001"}, {"Nif", "012345678Z"}});
    payroll_tests::addRecord(QStringLiteral("HEMPRESA"), {{"NumCliente", "0002"}, {"Nif", "B1234567"}});

    runtime::WorkArea& workers = Database::require(QStringLiteral("HTRABAJA"));
    std::vector<Values> expected;  // record 1..4, the fourth past the end
    for (uint32_t n = 1; n <= 4; ++n) {
        workers.goTo(n);
        expected.push_back(QZREGISTRO(QStringLiteral("HTRABAJA")));
    }
    workers.goTo(2);
    const BatchCensus census;
    EXPECT_EQ(workers.recNo(), 2u) << "the census puts the worker table back";
    for (uint32_t n = 1; n <= 4; ++n) EXPECT_EQ(census.card(n), expected[n - 1]) << "card " << n;
    // Another thread has its own last card, read without any table.
    std::vector<Values> onWorker;
    std::thread worker([&] {
        const Database::RefusedHere noTables;
        for (uint32_t n : {2u, 1u, 4u, 3u}) onWorker.push_back(census.card(n));
    });
    worker.join();
    EXPECT_EQ(onWorker, (std::vector<Values>{expected[1], expected[0], expected[3], expected[2]}));
    EXPECT_EQ(census.card(4), expected[3]) << "this thread's last card is still its own";

    runtime::WorkArea& employers = Database::require(QStringLiteral("HEMPRESA"));
    for (uint32_t n = 1; n <= 2; ++n) {
        employers.goTo(n);
        ASSERT_NE(census.employerNif(n), nullptr);
        EXPECT_EQ(*census.employerNif(n), employers.fieldGet(QStringLiteral("Nif")));
    }
    EXPECT_EQ(census.sameKeyAs(3), nullptr) << "a deleted card has no key list";
    ASSERT_NE(census.sameKeyAs(1), nullptr);
    EXPECT_EQ(*census.sameKeyAs(1), std::vector<uint32_t>{1});
}

}  // namespace
