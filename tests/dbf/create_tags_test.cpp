// Several tags from one pass over the records (Table::createTags) against one
// createTag() call per tag: the same files, byte for byte, and the same errors.
#include "TableTestSupport.h"

namespace dbf::testing {
namespace {

std::vector<TagDefinition> fixtureTags(const std::string& table) {
    OpenOptions ro;
    ro.readOnly = true;
    auto t = openTable(fixtureDir("current") + "/" + table + ".DBF", ro);
    std::vector<TagDefinition> definitions;
    if (t)
        for (const TagInfo& ti : t->tags()) definitions.push_back({ti.name, ti.expression, {}});
    return definitions;
}

// The reference table copied without its index into folder/.
std::string copyTable(const ScratchDir& dir, const std::string& folder, const std::string& table) {
    fs::create_directory(dir.file(folder));
    std::string path = dir.file(folder + "/" + table + ".DBF");
    copyFile(fixtureDir("current") + "/" + table + ".DBF", path);
    return path;
}

OpenOptions exclusiveNoIndex() {
    OpenOptions o;
    o.shared = false;
    o.autoOpenIndex = false;
    return o;
}

// Builds definitions one call at a time in folder "one" and in a single call in
// folder "all"; returns both tables' statuses (the first failing call's for "one").
struct Both {
    Status one, all;
    std::string oneOrder, allOrder;
};
Both buildBoth(const ScratchDir& dir, const std::string& table, const std::vector<TagDefinition>& definitions,
               bool shared) {
    OpenOptions o = exclusiveNoIndex();
    o.shared = shared;
    Both r;
    {
        auto t = openTable(copyTable(dir, "one", table), o);
        for (const TagDefinition& s : definitions)
            if (!(r.one = t->createTag(s.name, s.expression, s.bagPath))) break;
        r.oneOrder = t->order();
        EXPECT_TRUE(t->close());
    }
    {
        auto t = openTable(copyTable(dir, "all", table), o);
        r.all = t->createTags(definitions);
        r.allOrder = t->order();
        EXPECT_TRUE(t->close());
    }
    return r;
}

void expectSameFiles(const ScratchDir& dir, const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        ASSERT_EQ(fs::exists(dir.file("one/" + n)), fs::exists(dir.file("all/" + n)));
        if (!fs::exists(dir.file("one/" + n))) continue;
        std::string a = readText(dir.file("one/" + n)), b = readText(dir.file("all/" + n));
        EXPECT_EQ(a.size(), b.size());
        EXPECT_TRUE(a == b) << "the files differ";
    }
}

// Every fixture table (deleted records among them), exclusive and shared.
TEST(CreateTags, OnePassWritesTheSameFilesAsOneCallPerTag) {
    NODIRA_NEED_FIXTURES();
    for (const char* table : {"HNOMINA", "HEMPRESA", "HTRABAJA", "HTABLAS"})
        for (bool shared : {false, true}) {
            SCOPED_TRACE(std::string(table) + (shared ? " shared" : " exclusive"));
            ScratchDir dir;
            std::vector<TagDefinition> definitions = fixtureTags(table);
            ASSERT_FALSE(definitions.empty());
            ASSERT_FALSE(readNumbers(fixtureDir("current") + "/" + table + ".deleted").empty());
            Both r = buildBoth(dir, table, definitions, shared);
            ASSERT_TRUE(r.one) << describe(r.one);
            ASSERT_TRUE(r.all) << describe(r.all);
            EXPECT_EQ(r.allOrder, definitions.back().name);
            EXPECT_EQ(r.allOrder, r.oneOrder);
            expectSameFiles(dir, {std::string(table) + ".CDX", std::string(table) + ".DBF"});
            auto t = openTable(dir.file("all/" + std::string(table) + ".DBF"));
            EXPECT_TRUE(t->checkIndexes());
        }
}

// A tag name given twice replaces the first, a second bag, and names in lower case.
TEST(CreateTags, ReplacedTagsAndASecondBag) {
    NODIRA_NEED_FIXTURES();
    ScratchDir dir;
    const std::vector<TagDefinition> definitions = {
        {"nif", "HEMPRESA->Nif", {}},
        {"OTRA", "UPPER(HEMPRESA->Nombre)", "OTRO"},
        {"NIF", "HEMPRESA->NumCliente+HEMPRESA->Nif", {}},
    };
    // Bag paths are relative to the working folder: give each build its own.
    std::vector<TagDefinition> one = definitions, all = definitions;
    one[1].bagPath = dir.file("one/OTRO");
    all[1].bagPath = dir.file("all/OTRO");
    OpenOptions o = exclusiveNoIndex();
    {
        auto t = openTable(copyTable(dir, "one", "HEMPRESA"), o);
        for (const TagDefinition& s : one) ASSERT_TRUE(t->createTag(s.name, s.expression, s.bagPath));
        EXPECT_TRUE(t->close());
    }
    {
        auto t = openTable(copyTable(dir, "all", "HEMPRESA"), o);
        ASSERT_TRUE(t->createTags(all));
        EXPECT_EQ(t->order(), "NIF");
        EXPECT_EQ(t->tags().size(), 2u);
        EXPECT_TRUE(t->checkIndexes());
        EXPECT_TRUE(t->close());
    }
    expectSameFiles(dir, {"HEMPRESA.CDX", "OTRO.CDX", "HEMPRESA.DBF"});
}

TEST(CreateTags, ABadNameOrExpressionIsRefusedBeforeAnythingIsWritten) {
    NODIRA_NEED_FIXTURES();
    struct Case {
        const char* what;
        TagDefinition bad;
        int genCode;
    };
    const Case cases[] = {
        {"syntax", {"MALA", "HEMPRESA->Nif+", {}}, EG_SYNTAX},
        {"unknown function", {"MALA", "LOWER(HEMPRESA->Nif)", {}}, EG_SYNTAX},
        {"no such field", {"MALA", "HEMPRESA->NoHay", {}}, 14},
        {"type", {"MALA", "HEMPRESA->Nif+1", {}}, EG_DATATYPE},
        {"empty name", {"", "HEMPRESA->Nif", {}}, EG_ARG},
        {"long name", {"ONCELETRASX", "HEMPRESA->Nif", {}}, EG_ARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        auto t = openTable(copyTable(dir, "all", "HEMPRESA"), exclusiveNoIndex());
        Status s = t->createTags({{"NIF", "HEMPRESA->Nif", {}}, c.bad, {"NOMBRE", "HEMPRESA->Nombre", {}}});
        EXPECT_EQ(s.genCode, c.genCode) << describe(s);
        // The same error as createTag() of the bad one alone.
        Status alone = t->createTag(c.bad.name, c.bad.expression);
        EXPECT_EQ(describe(s), describe(alone));
        EXPECT_TRUE(t->tags().empty());
        EXPECT_TRUE(t->close());
        EXPECT_FALSE(fs::exists(dir.file("all/HEMPRESA.CDX")));
        EXPECT_EQ(readText(dir.file("all/HEMPRESA.DBF")), readText(fixtureDir("current") + "/HEMPRESA.DBF"));
    }
}

// A key that fails only on some record (the blank record gives a character
// value, a filled one a number): the tags before it are created, as separate
// calls would leave them, and the error is the same.
TEST(CreateTags, AKeyErrorInThePassKeepsTheTagsBeforeIt) {
    NODIRA_NEED_FIXTURES();
    ScratchDir dir;
    const std::vector<TagDefinition> definitions = {
        {"NIF", "HEMPRESA->Nif", {}},
        {"NUMCLIENTE", "HEMPRESA->NumCliente", {}},
        {"MALA", "\"A\"+IIF(EMPTY(HEMPRESA->Nif),\"B\",1)", {}},
        {"NOMBRE", "HEMPRESA->Nombre", {}},
    };
    Both r = buildBoth(dir, "HEMPRESA", definitions, false);
    EXPECT_EQ(r.one.genCode, EG_DATATYPE) << describe(r.one);
    // The same error, but for the folder the table is in.
    Status one = r.one;
    one.fileName = dir.file("all/HEMPRESA.DBF");
    EXPECT_EQ(describe(r.all), describe(one));
    EXPECT_EQ(r.allOrder, "NUMCLIENTE");
    EXPECT_EQ(r.allOrder, r.oneOrder);
    expectSameFiles(dir, {"HEMPRESA.CDX", "HEMPRESA.DBF"});
}

TEST(CreateTags, NothingToCreateAndReadOnly) {
    NODIRA_NEED_FIXTURES();
    ScratchDir dir;
    std::string path = copyTable(dir, "all", "HEMPRESA");
    {
        auto t = openTable(path, exclusiveNoIndex());
        EXPECT_TRUE(t->createTags({}));
        EXPECT_TRUE(t->close());
        EXPECT_FALSE(fs::exists(dir.file("all/HEMPRESA.CDX")));
    }
    OpenOptions ro = exclusiveNoIndex();
    ro.readOnly = true;
    auto t = openTable(path, ro);
    EXPECT_EQ(t->createTags({{"NIF", "HEMPRESA->Nif", {}}}).genCode, EG_READONLY);
}

}  // namespace
}  // namespace dbf::testing
