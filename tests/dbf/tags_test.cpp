// Tags through the table: creation order, destroy and re-create, bags other
// than the production index, and an index rebuilt in place.
#include "TableStructures.h"
#include "TableTestSupport.h"

namespace dbf::testing {
namespace {

TEST(Tags, FourteenTagsKeepCreationOrderAndANewTagGoesToTheEnd) {
    ScratchDir dir;
    std::string path = dir.file("HTRABAJA.DBF");
    ASSERT_TRUE(Table::create(path, htrabajaFields()));
    OpenOptions ex;
    ex.shared = false;
    auto t = openTable(path, ex);
    std::vector<std::string> names;
    for (int i = 0; i < 14; ++i) {
        // Names deliberately not in alphabetical order.
        std::string name = std::string(1, char('Z' - i)) + "TAG" + std::to_string(i);
        ASSERT_TRUE(t->createTag(name, i % 2 ? "HTRABAJA->NumTrabaja" : "UPPER(HTRABAJA->NombreTra)"));
        names.push_back(name);
    }
    std::vector<std::string> listed;
    for (const TagInfo& ti : t->tags()) listed.push_back(ti.name);
    EXPECT_EQ(listed, names);
    EXPECT_TRUE(t->checkIndexes());

    uint32_t lastHeader = t->tagObject(names.back())->headerOffset();
    ASSERT_TRUE(t->destroyTag(names[6]));
    ASSERT_TRUE(t->commit());
    uint64_t sizeBefore = fs::file_size(dir.file("HTRABAJA.CDX"));
    ASSERT_TRUE(t->createTag("NUEVA", "HTRABAJA->ClaveTra"));
    ASSERT_TRUE(t->commit());
    EXPECT_GT(t->tagObject("NUEVA")->headerOffset(), lastHeader);
    // The new tag's header (two pages) is appended; its root page comes from the freed ones.
    EXPECT_EQ(fs::file_size(dir.file("HTRABAJA.CDX")), sizeBefore + 1024);
    listed.clear();
    for (const TagInfo& ti : t->tags()) listed.push_back(ti.name);
    names.erase(names.begin() + 6);
    names.push_back("NUEVA");
    EXPECT_EQ(listed, names);
    EXPECT_EQ(t->order(), "NUEVA");  // a new tag becomes the order
    EXPECT_TRUE(t->checkIndexes());
    EXPECT_TRUE(t->tagExists("ytag1"));
    EXPECT_FALSE(t->tagExists(names[0].substr(0, 4)));
    EXPECT_EQ(t->setOrder("NOSUCH").genCode, EG_NOORDER);
}

TEST(Tags, TagsInAnotherBagAndOrdListClear) {
    ScratchDir dir;
    std::string path = dir.file("HEMPRESA.DBF");
    ASSERT_TRUE(Table::create(path, hempresaFields()));
    fs::create_directory(dir.file("RECUP"));
    OpenOptions ex;
    ex.shared = false;
    {
        auto t = openTable(path, ex);
        for (const char* n : {"0002", "0003", "0001"}) {
            ASSERT_TRUE(t->append());
            ASSERT_TRUE(t->put("NumCliente", n));
        }
        ASSERT_TRUE(t->createTag("NUMCLIENTE", "HEMPRESA->NumCliente", dir.file("RECUP/HEMPRESA")));
    }
    EXPECT_FALSE(fs::exists(dir.file("HEMPRESA.CDX")));
    EXPECT_TRUE(fs::exists(dir.file("RECUP/HEMPRESA.CDX")));
    auto t = openTable(path, ex);
    EXPECT_TRUE(t->tags().empty());
    ASSERT_TRUE(t->ordListAdd(dir.file("RECUP/HEMPRESA")));
    EXPECT_EQ(t->order(), "NUMCLIENTE");  // the first tag of the first bag
    EXPECT_EQ(walk(*t), (std::vector<uint32_t>{3, 1, 2}));
    ASSERT_TRUE(t->ordListClear());
    EXPECT_TRUE(t->tags().empty());
    EXPECT_EQ(walk(*t), (std::vector<uint32_t>{1, 2, 3}));
    // The production flag is not set by a tag in another bag.
    EXPECT_FALSE(t->dbf().productionFlag());
}

TEST(Tags, DestroyingTheLastProductionTagClearsTheFlag) {
    ScratchDir dir;
    std::string path = dir.file("HEMPRESA.DBF");
    ASSERT_TRUE(Table::create(path, hempresaFields()));
    OpenOptions ex;
    ex.shared = false;
    {
        auto t = openTable(path, ex);
        ASSERT_TRUE(t->createTag("NIF", "HEMPRESA->Nif"));
        EXPECT_TRUE(t->dbf().productionFlag());
        ASSERT_TRUE(t->destroyTag("NIF"));
        EXPECT_FALSE(t->dbf().productionFlag());
    }
    EXPECT_EQ(uint8_t(readText(path)[28]) & 1, 0);
}

}  // namespace
}  // namespace dbf::testing
