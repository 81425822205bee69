// What an index file grows to under a long run of shared updates, against a
// build of the same records' tags (the smallest file those keys give).
#include <gtest/gtest.h>

#include <random>

#include "TableTestSupport.h"

namespace dbf::testing {
namespace {

// A folder in memory where there is one (a commit forces its files to disk,
// thousands of times here), else in the temp folder.
std::string memoryFolder() {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string tmpl = (base / "nodira-growth-XXXXXX").string();
    return ::mkdtemp(tmpl.data());
}

struct Folder {
    std::string path = memoryFolder();
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

const std::vector<FieldDefinition> kFields = {{"AnMesNum", 'C', 10, 0},
                                              {"Dni", 'C', 10, 0},
                                              {"ClaveNom", 'C', 8, 0},
                                              {"AnMes", 'C', 6, 0},
                                              {"Nombre", 'C', 40, 0}};
const std::vector<TagDefinition> kTags = {{"ANMESNUM", "PAGO->AnMesNum+PAGO->Dni", {}},
                                          {"DNI2", "PAGO->Dni+SUBSTR(PAGO->AnMesNum,1,6)", {}},
                                          {"CLAVENOM", "PAGO->ClaveNom+PAGO->AnMes", {}},
                                          {"NOMBRE", "UPPER(PAGO->Nombre)", {}}};

std::string digits(uint32_t v, int width) {
    std::string s = std::to_string(v);
    return std::string(size_t(std::max(0, width - int(s.size()))), '0') + s;
}

// Puts a payment's fields; keys only a part of the tag's values.
void putPayment(Table& t, std::mt19937& rng, bool all) {
    static const char* names[] = {
        "GARC\xCD"
        "A",
        "P\xC9REZ",
        "NU\xD1"
        "EZ",
        "ALVAREZ",
        "MORENO",
        "ROMERO"};
    const uint32_t worker = 1 + rng() % 900, employer = 1 + rng() % 300, month = rng() % 48;
    const std::string anMes = std::to_string(2023 + month / 12) + digits(month % 12 + 1, 2);
    ASSERT_TRUE(t.put("AnMesNum", anMes + digits(employer, 4)));
    ASSERT_TRUE(t.put("Dni", digits(worker * 104729 % 100000000, 9) + "Z"));
    if (!all) return;
    ASSERT_TRUE(t.put("ClaveNom", digits(employer, 4) + digits(worker, 4)));
    ASSERT_TRUE(t.put("AnMes", anMes));
    ASSERT_TRUE(t.put("Nombre",
                      std::string(names[rng() % 6]) + " " + names[rng() % 6] + " " + std::to_string(worker)));
}

uint64_t rebuiltIndexBytes(const Folder& folder, const std::string& table) {
    const std::string copy = folder.file("COPIA.DBF");
    copyFile(folder.file(table), copy);
    OpenOptions ex;
    ex.shared = false;
    ex.autoOpenIndex = false;
    ex.alias = "PAGO";
    std::unique_ptr<Table> t;
    EXPECT_TRUE(Table::open(copy, ex, &t));
    EXPECT_TRUE(t->createTags(kTags));
    EXPECT_TRUE(t->close());
    return fs::file_size(folder.file("COPIA.CDX"));
}

// Thousands of appends, replaces of key fields and deletions, each locked,
// committed and unlocked as a clerk's screen makes them, on a table whose tags
// were just built: the index stays within a quarter of a fresh build of the
// same records, and every tag still holds each record's key once.
TEST(IndexGrowth, ALongRunOfSharedUpdatesStaysNearARebuild) {
    Folder folder;
    const std::string path = folder.file("PAGO.DBF");
    ASSERT_TRUE(Table::create(path, kFields));
    std::mt19937 rng(2718);
    {
        OpenOptions ex;
        ex.shared = false;
        std::unique_ptr<Table> t;
        ASSERT_TRUE(Table::open(path, ex, &t));
        for (int i = 0; i < 4000; ++i) {
            ASSERT_TRUE(t->append());
            putPayment(*t, rng, true);
        }
        ASSERT_TRUE(t->createTags(kTags));
        ASSERT_TRUE(t->close());
    }
    const uint64_t built = fs::file_size(folder.file("PAGO.CDX"));
    {
        std::unique_ptr<Table> t;
        ASSERT_TRUE(Table::open(path, OpenOptions{}, &t));
        for (int step = 0; step < 12000; ++step) {
            const uint32_t kind = rng() % 100;
            if (kind < 35) {
                ASSERT_TRUE(t->append());
                putPayment(*t, rng, true);
            } else {
                uint32_t count = 0;
                ASSERT_TRUE(t->lastRec(&count));
                ASSERT_TRUE(t->goTo(1 + rng() % count));
                bool locked = false;
                ASSERT_TRUE(t->rlock(0, &locked));
                ASSERT_TRUE(locked);
                if (kind < 85)
                    putPayment(*t, rng, kind % 3 == 0);
                else
                    ASSERT_TRUE(t->deleted() ? t->recall() : t->deleteRecord());
            }
            ASSERT_TRUE(t->commit());
            ASSERT_TRUE(t->unlock());
        }
        ASSERT_TRUE(t->close());
    }
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::open(path, OpenOptions{}, &t));
    Status s = t->checkIndexes();
    EXPECT_TRUE(s) << s.detail;
    ASSERT_TRUE(t->close());
    const uint64_t grown = fs::file_size(folder.file("PAGO.CDX"));
    const uint64_t rebuilt = rebuiltIndexBytes(folder, "PAGO.DBF");
    const double ratio = double(grown) / double(rebuilt);
    RecordProperty("index_over_rebuild", std::to_string(ratio));
    std::printf("index %llu bytes (built with 4,000 records: %llu), a rebuild %llu: %.3f of the rebuild\n",
                static_cast<unsigned long long>(grown), static_cast<unsigned long long>(built),
                static_cast<unsigned long long>(rebuilt), ratio);
    EXPECT_GE(ratio, 1.0);
    EXPECT_LE(ratio, 1.25);
}

}  // namespace
}  // namespace dbf::testing
