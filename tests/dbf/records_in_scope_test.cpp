// The record numbers of a list in one walk of the keys are those a walk from
// the top with skip() visits, in every order, scope and deleted setting.
#include <gtest/gtest.h>

#include <random>

#include "TableTestSupport.h"

namespace dbf::testing {
namespace {

std::vector<uint32_t> skipped(Table& t) {
    std::vector<uint32_t> out;
    EXPECT_TRUE(t.goTop());
    while (!t.eof()) {
        out.push_back(t.recNo());
        EXPECT_TRUE(t.skip(1));
    }
    return out;
}

TEST(RecordsInScope, OneWalkOfTheKeysGivesWhatSkipGives) {
    ScratchDir dir;
    const std::string path = dir.file("GENTE.DBF");
    ASSERT_TRUE(Table::create(path, {{"Nombre", 'C', 12, 0}, {"Codigo", 'C', 4, 0}}));
    std::mt19937 rng(31);
    {
        OpenOptions ex;
        ex.shared = false;
        std::unique_ptr<Table> t;
        ASSERT_TRUE(Table::open(path, ex, &t));
        for (int i = 0; i < 3000; ++i) {
            ASSERT_TRUE(t->append());
            ASSERT_TRUE(t->put("Nombre", std::string(1, char('A' + rng() % 6)) + std::to_string(rng() % 50)));
            ASSERT_TRUE(t->put("Codigo", std::to_string(1000 + rng() % 40)));
            if (rng() % 4 == 0) {
                ASSERT_TRUE(t->deleteRecord());
            }
        }
        ASSERT_TRUE(t->createTags({{"NOMBRE", "GENTE->Nombre", {}}, {"CODIGO", "GENTE->Codigo", {}}}));
        ASSERT_TRUE(t->close());
    }
    for (const bool shared : {true, false}) {
        OpenOptions o;
        o.shared = shared;
        std::unique_ptr<Table> t;
        ASSERT_TRUE(Table::open(path, o, &t));
        for (const char* order : {"", "NOMBRE", "CODIGO"}) {
            for (const bool hidden : {false, true}) {
                for (int scope = 0; scope < 4; ++scope) {
                    SCOPED_TRACE(std::string(order) + (hidden ? " hidden" : " shown") + " scope " +
                                 std::to_string(scope) + (shared ? " shared" : " exclusive"));
                    ASSERT_TRUE(t->setOrder(order));
                    ASSERT_TRUE(t->clearScope());
                    const bool byName = *order == 'N';
                    if (scope & 1) {
                        ASSERT_TRUE(t->setScopeTop(std::string(byName ? "C" : "1010")));
                    }
                    if (scope & 2) {
                        ASSERT_TRUE(t->setScopeBottom(std::string(byName ? "D2" : "1025")));
                    }
                    t->setShowDeleted(!hidden);
                    ASSERT_TRUE(t->goTo(17));
                    std::vector<uint32_t> walked;
                    ASSERT_TRUE(t->recordsInScope(&walked));
                    EXPECT_EQ(t->recNo(), 17u);  // the record pointer stays
                    EXPECT_EQ(walked, skipped(*t));
                }
            }
        }
    }
}

}  // namespace
}  // namespace dbf::testing
