// The batch census answers the worker cards of a key as a walk of the table
// would, also when the key asked is (or is not) that of the card just read.
#include <gtest/gtest.h>

#include "payroll/BatchCensus.h"
#include "tests/payroll/PayrollTestSupport.h"

using payroll_tests::addWorker;
using payroll_tests::deleteRecord;

namespace {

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
        {"00010001", {1, 5}},
        {"00010002", {3}},
        {"00010003", {4}},
        {"00010009", {}},
        {"0001000", {}},
        {"00010001 ", {}},
    };
    const BatchCensus census;
    for (const uint32_t read : {0u, 1u, 2u, 3u, 4u, 5u}) {
        if (read != 0) census.card(read);
        for (const auto& c : cases)
            EXPECT_EQ(census.workersWithKey(QString::fromLatin1(c.key)), c.cards)
                << "key " << c.key << " after reading card " << read;
    }
}

}  // namespace
