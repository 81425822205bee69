// The runtime's data rewritten by our driver into fresh files gives the same
// tag orders; a tag whose stored expression cannot be evaluated is opaque.
#include "TableStructures.h"
#include "TableTestSupport.h"

namespace dbf::testing {
namespace {

TEST(RoundTrip, FixtureDataRebuiltByUsGivesTheRuntimesOrders) {
    NODIRA_NEED_FIXTURES();
    ScratchDir dir;
    for (const char* name : {"HEMPRESA", "HTRABAJA", "HNOMINA", "HTABLAS"}) {
        SCOPED_TRACE(name);
        OpenOptions ro;
        ro.readOnly = true;
        auto src = openTable(fixtureDir("current") + "/" + name + ".DBF", ro);
        ASSERT_TRUE(src);
        std::string path = dir.file(std::string(name) + ".DBF");
        ASSERT_TRUE(Table::create(path, src->structure()));
        OpenOptions ex;
        ex.shared = false;
        auto dst = openTable(path, ex);
        uint32_t n = 0;
        ASSERT_TRUE(src->lastRec(&n));
        for (uint32_t r = 1; r <= n; ++r) {
            ASSERT_TRUE(src->goTo(r));
            ASSERT_TRUE(dst->append());
            for (int f = 1; f <= int(src->fields().size()); ++f) ASSERT_TRUE(dst->put(f, src->raw(f)));
            if (src->deleted()) {
                ASSERT_TRUE(dst->deleteRecord());
            }
        }
        for (const TagInfo& tag : src->tags()) ASSERT_TRUE(dst->createTag(tag.name, tag.expression));
        ASSERT_TRUE(dst->close());
        // The bytes of every record are the runtime's (the header date aside).
        std::string a = readText(fixtureDir("current") + "/" + name + ".DBF"), b = readText(path);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_TRUE(a.substr(4) == b.substr(4)) << "records or descriptors differ";

        auto check = openTable(path);
        for (const TagInfo& tag : check->tags()) {
            ASSERT_TRUE(check->setOrder(tag.name));
            EXPECT_EQ(walk(*check),
                      readNumbers(fixtureDir("current") + "/" + name + "." + tag.name + ".order"))
                << tag.name;
        }
        EXPECT_TRUE(check->checkIndexes());
    }
}

// Writes W-like workers and a tag, then makes the stored expression text one
// the driver cannot parse (same length, unknown function).
TEST(OpaqueTag, IsListedReadAndDestroyedButBlocksWrites) {
    ScratchDir dir;
    std::string path = dir.file("HTRABAJA.DBF");
    ASSERT_TRUE(Table::create(path, htrabajaFields()));
    uint32_t header = 0;
    {
        OpenOptions ex;
        ex.shared = false;
        auto t = openTable(path, ex);
        for (const char* n : {"0003", "0001", "0002"}) {
            ASSERT_TRUE(t->append());
            ASSERT_TRUE(t->put("NumTrabaja", n));
        }
        ASSERT_TRUE(t->createTag("CLAVETRA", "HTRABAJA->ClaveTra"));
        ASSERT_TRUE(t->createTag("NUMTRABAJA", "HTRABAJA->NumTrabaja"));
        header = t->tagObject("NUMTRABAJA")->headerOffset();
    }
    std::string cdx = readText(dir.file("HTRABAJA.CDX"));
    ASSERT_EQ(cdx.substr(header + 512, 20), "HTRABAJA->NumTrabaja");
    cdx.replace(header + 512, 20, "QQQ(HTRABAJA->NumTr)");
    std::ofstream(dir.file("HTRABAJA.CDX"), std::ios::binary | std::ios::trunc) << cdx;

    OpenOptions ex;
    ex.shared = false;
    auto t = openTable(path, ex);
    ASSERT_TRUE(t);
    std::vector<TagInfo> tags = t->tags();
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_FALSE(tags[0].opaque);
    EXPECT_TRUE(tags[1].opaque);
    EXPECT_EQ(tags[1].expression, "QQQ(HTRABAJA->NumTr)");
    ASSERT_TRUE(t->setOrder("NUMTRABAJA"));  // its stored keys still order the records
    EXPECT_EQ(walk(*t), (std::vector<uint32_t>{2, 3, 1}));
    ASSERT_TRUE(t->goTo(3));  // its key cannot be computed: the entry is found by record
    ASSERT_TRUE(t->skip(1));
    EXPECT_EQ(t->recNo(), 1u);
    ASSERT_TRUE(t->goTo(1));
    Status s = t->put("NumTrabaja", "0009");
    EXPECT_FALSE(s);
    EXPECT_EQ(s.operation, "NUMTRABAJA");
    EXPECT_FALSE(t->append());
    EXPECT_EQ(t->raw(1), "0003");
    ASSERT_TRUE(t->destroyTag("NUMTRABAJA"));
    EXPECT_EQ(t->tags().size(), 1u);
    EXPECT_TRUE(t->put("NumTrabaja", "0009"));
    EXPECT_TRUE(t->append());
    EXPECT_TRUE(t->checkIndexes());
}

}  // namespace
}  // namespace dbf::testing
