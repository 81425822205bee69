// A tag build lays its pages out as the runtime's builder does: building the
// reference tables' tags gives the runtime's own index files, byte for byte.
#include <cstring>

#include "TableTestSupport.h"
#include "dbf/CdxPage.h"

namespace dbf::testing {
namespace {

std::vector<TagDefinition> tagsOf(const std::string& dbfPath) {
    OpenOptions ro;
    ro.readOnly = true;
    auto t = openTable(dbfPath, ro);
    std::vector<TagDefinition> definitions;
    if (t)
        for (const TagInfo& ti : t->tags()) definitions.push_back({ti.name, ti.expression, {}});
    return definitions;
}

// Offset of the first byte where two files differ (the shorter length when one is a prefix).
size_t firstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

// The reference table without its index, in folder/, with its tags built there in one call.
std::string buildCopy(const ScratchDir& dir, const std::string& folder, const std::string& table,
                      bool shared) {
    const std::string source = fixtureDir(folder) + "/" + table;
    fs::create_directories(dir.file(folder));
    const std::string path = dir.file(folder + "/" + table + ".DBF");
    copyFile(source + ".DBF", path);
    std::vector<TagDefinition> definitions = tagsOf(source + ".DBF");
    EXPECT_FALSE(definitions.empty());
    OpenOptions o;
    o.shared = shared;
    o.autoOpenIndex = false;
    auto t = openTable(path, o);
    Status s = t->createTags(definitions);
    EXPECT_TRUE(s) << describe(s);
    EXPECT_TRUE(t->close());
    return readText(dir.file(folder + "/" + table + ".CDX"));
}

TEST(BuildLayout, TheReferenceTablesTagsGiveTheRuntimesIndexFilesByteForByte) {
    NODIRA_NEED_FIXTURES();
    ScratchDir dir;
    for (const char* folder : {"current", "old"})
        for (const char* table : {"HEMPRESA", "HTRABAJA", "HNOMINA", "HTABLAS"}) {
            SCOPED_TRACE(std::string(folder) + "/" + table);
            const std::string runtime = readText(fixtureDir(folder) + "/" + table + ".CDX");
            const std::string ours = buildCopy(dir, folder, table, false);
            EXPECT_EQ(ours.size(), runtime.size());
            EXPECT_TRUE(ours == runtime) << "first difference at byte " << firstDifference(ours, runtime);
        }
}

// In shared use every tag written bumps the update counter (offset 8, big
// endian) for the other processes; nothing else differs.
TEST(BuildLayout, ASharedBuildDiffersOnlyByTheUpdateCounter) {
    NODIRA_NEED_FIXTURES();
    ScratchDir dir;
    std::string runtime = readText(fixtureDir("current") + "/HTRABAJA.CDX");
    const std::string ours = buildCopy(dir, "current", "HTRABAJA", true);
    ASSERT_EQ(ours.size(), runtime.size());
    EXPECT_EQ(cdx::getBE32(reinterpret_cast<const uint8_t*>(ours.data()) + 8), 5u);  // five tags
    std::memcpy(runtime.data() + 8, ours.data() + 8, 4);
    EXPECT_TRUE(ours == runtime) << "first difference at byte " << firstDifference(ours, runtime);
}

// Every leaf takes the entry width that the table's highest record number
// needs, also the leaves whose own record numbers would fit a narrower one
// (here the first 65,535 records in key order, with 16 record-number bits
// for a 14-byte key): the runtime's index is larger for it.
TEST(BuildLayout, EveryLeafHasTheEntryWidthOfTheHighestRecordNumber) {
    ScratchDir dir;
    const std::string path = dir.file("ANCHO.DBF");
    ASSERT_TRUE(Table::create(path, {{"CLAVE", 'C', 14, 0}}));
    constexpr uint32_t kRecords = 70000;
    std::string records;
    for (uint32_t r = 1; r <= kRecords; ++r) {
        std::string key = std::to_string(r);
        records += ' ' + std::string(14 - key.size(), '0') + key;
    }
    OpenOptions o;
    o.shared = false;
    o.autoOpenIndex = false;
    {
        auto t = openTable(path, o);
        ASSERT_TRUE(t->appendRecords(records));
        ASSERT_TRUE(t->createTag("CLAVE", "ANCHO->Clave"));
        ASSERT_TRUE(t->checkIndexes());
        ASSERT_TRUE(t->close());
    }
    const std::string index = readText(dir.file("ANCHO.CDX"));
    const auto* bytes = reinterpret_cast<const uint8_t*>(index.data());
    // The directory's root leaf at 1024, the tag header at 1536, the tree after it.
    int leaves = 0;
    for (size_t at = 2560; at + cdx::kPageLen <= index.size(); at += cdx::kPageLen) {
        const uint8_t* page = bytes + at;
        if (!(cdx::getLE16(page) & cdx::kAttrLeaf)) continue;
        ++leaves;
        ASSERT_EQ(page[23], 4) << "leaf at " << at;
        ASSERT_EQ(page[20], 24) << "leaf at " << at;
    }
    EXPECT_GT(leaves, 100);  // the keys run in record order: most leaves hold only numbers below 65,536
}

}  // namespace
}  // namespace dbf::testing
