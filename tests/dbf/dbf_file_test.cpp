// DBF file format: the bytes of a new table, field encodings, the record
// count, the end byte and the header written at close.
#include "TableStructures.h"
#include "TableTestSupport.h"
#include "dbf/FieldCodec.h"

using namespace std::string_literals;

namespace dbf::testing {
namespace {

const HeaderDate kDate{2026, 12, 19};

class FixedDate : public ::testing::Test {
protected:
    void SetUp() override { setHeaderDateForTests(&kDate); }
    void TearDown() override { setHeaderDateForTests(nullptr); }
    ScratchDir dir_;
};

TEST_F(FixedDate, NewEmptyHempresaIsExactlyTheRuntimesBytes) {
    std::string path = dir_.file("HEMPRESA.DBF");
    ASSERT_TRUE(Table::create(path, hempresaFields()));
    std::string b = readText(path);
    ASSERT_EQ(b.size(), 419u);
    EXPECT_EQ(uint8_t(b[0]), 0x03);
    EXPECT_EQ(uint8_t(b[1]), 126);
    EXPECT_EQ(uint8_t(b[2]), 12);
    EXPECT_EQ(uint8_t(b[3]), 19);
    EXPECT_EQ(b.substr(4, 4), std::string(4, '\0'));
    EXPECT_EQ(uint8_t(b[8]) | uint8_t(b[9]) << 8, 418);
    EXPECT_EQ(uint8_t(b[10]) | uint8_t(b[11]) << 8, 218);
    EXPECT_EQ(b.substr(12, 20), std::string(20, '\0'));
    EXPECT_EQ(b.substr(32, 11), std::string("NUMCLIENTE\0", 11));
    EXPECT_EQ(b[32 + 11], 'C');
    EXPECT_EQ(uint8_t(b[32 + 16]), 4);
    EXPECT_EQ(b.substr(32 * 4, 11), std::string("NOMBRE\0\0\0\0\0", 11));
    EXPECT_EQ(b.substr(416), "\x0D\x00\x1A"s);
    // Creating again replaces the file (records gone).
    {
        OpenOptions ex;
        ex.shared = false;
        auto t = openTable(path, ex);
        ASSERT_TRUE(t->append());
    }
    EXPECT_GT(fs::file_size(path), 419u);
    ASSERT_TRUE(Table::create(path, hempresaFields()));
    EXPECT_EQ(fs::file_size(path), 419u);
}

TEST_F(FixedDate, CreateRefusesBadStructures) {
    struct Case {
        FieldDefinition field;
    };
    const Case cases[] = {{{"", 'C', 4, 0}},  {{"NOMBRELARGO", 'C', 4, 0}}, {{"X", 'M', 10, 0}},
                          {{"X", 'D', 6, 0}}, {{"X", 'N', 5, 4}},           {{"X", 'C', 0, 0}}};
    for (const Case& c : cases) {
        Status s = Table::create(dir_.file("BAD.DBF"), {c.field});
        EXPECT_FALSE(s) << c.field.name << " " << c.field.type;
        EXPECT_EQ(s.fileName, dir_.file("BAD.DBF"));
    }
}

TEST(FieldCodec, NumericLogicalAndDateEncodings) {
    FieldInfo n52{"IMPORTE", 'N', 5, 2, 1};
    FieldInfo n82{"PAGA", 'N', 8, 2, 1};
    FieldInfo n20{"DIAS", 'N', 2, 0, 1};
    struct Case {
        const FieldInfo* field;
        const char* in;
        const char* out;
        int gen;
    };
    const Case cases[] = {
        {&n52, "0", " 0.00", 0},
        {&n52, "1.5", " 1.50", 0},
        {&n52, "-1.5", "-1.50", 0},
        {&n52, "100", "*****", EG_DATAWIDTH},
        {&n52, "99.99", "99.99", 0},
        {&n52, "99.995", "*****", EG_DATAWIDTH},
        {&n82, "-1.5", "   -1.50", 0},
        {&n82, "7.275", "    7.28", 0},
        {&n82, "1.455", "    1.46", 0},
        {&n82, "690.665", "  690.67", 0},
        {&n82, "-0.004", "    0.00", 0},
        {&n82, "", "    0.00", 0},
        {&n20, "31", "31", 0},
        {&n20, "4.5", " 5", 0},
        {&n20, "-4.5", "-5", 0},
        {&n20, "12a", "", EG_DATATYPE},
        {&n20, "99.5", "**", EG_DATAWIDTH},
        {&n82, "9.995", "   10.00", 0},
    };
    for (const Case& c : cases) {
        std::string out;
        Status s = encodeNumeric(c.in, *c.field, "T.DBF", &out);
        EXPECT_EQ(s.genCode, c.gen) << c.in;
        if (c.gen == EG_DATAWIDTH) {
            EXPECT_EQ(s.subCode, EDBF_DATAWIDTH);
            EXPECT_EQ(s.operation, c.field->name);
            EXPECT_EQ(s.description, "Error de anchura de datos");
        }
        if (*c.out) {
            EXPECT_EQ(out, c.out) << c.in;
        }
    }
    EXPECT_EQ(numericText("     "), "0");
    EXPECT_EQ(numericText("  -1.50"), "-1.50");
    EXPECT_EQ(encodeLogical(true), "T");
    for (const char* t : {"T", "t", "Y", "y"}) EXPECT_TRUE(decodeLogical(t));
    for (const char* f : {"F", " ", "N", "?"}) EXPECT_FALSE(decodeLogical(f));
    FieldInfo d{"FECHAB", 'D', 8, 0, 1};
    std::string out;
    ASSERT_TRUE(fitFieldBytes("", d, "T.DBF", &out));
    EXPECT_EQ(out, "        ");  // the empty date
    EXPECT_EQ(fitFieldBytes("2025", d, "T.DBF", &out).genCode, EG_DATATYPE);
}

TEST_F(FixedDate, RecordCountComesFromTheFileSizeAndTheHeaderIsWrittenAtClose) {
    std::string path = dir_.file("HEMPRESA.DBF");
    ASSERT_TRUE(Table::create(path, hempresaFields()));
    const HeaderDate later{2027, 1, 2};
    {
        auto t = openTable(path);  // shared
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(t->append());
        ASSERT_TRUE(t->put(1, "0003"));
        // Shared appends keep the header count in step, without the end byte.
        std::string b = readText(path);
        EXPECT_EQ(uint8_t(b[4]), 3);
        EXPECT_EQ(b.size(), 418u + 3 * 218u);
        // Nothing is left for close to write: it neither adds the end byte
        // nor writes the header again (the date stays the appends' date).
        setHeaderDateForTests(&later);
        ASSERT_TRUE(t->close());
    }
    std::string b = readText(path);
    ASSERT_EQ(b.size(), 418u + 3 * 218u);
    EXPECT_EQ(uint8_t(b[4]), 3);
    EXPECT_EQ(uint8_t(b[1]), 126);
    EXPECT_EQ(uint8_t(b[3]), 19);
    EXPECT_EQ(b.substr(418 + 2 * 218, 5), " 0003");

    // Exclusive use ends the table with its end byte at close; a later shared
    // append writes over it and leaves none.
    const auto recordsSeenShared = [&] {
        uint32_t n = 0;
        EXPECT_TRUE(openTable(path)->lastRec(&n));
        return n;
    };
    OpenOptions exclusive;
    exclusive.shared = false;
    {
        auto t = openTable(path, exclusive);
        ASSERT_TRUE(t->append());
        ASSERT_TRUE(t->close());
    }
    b = readText(path);
    ASSERT_EQ(b.size(), 418u + 4 * 218u + 1);
    EXPECT_EQ(b.back(), '\x1A');
    EXPECT_EQ(uint8_t(b[4]), 4);
    EXPECT_EQ(uint8_t(b[3]), 2);  // written at close, on the later date
    EXPECT_EQ(recordsSeenShared(), 4u);
    EXPECT_EQ(readText(path), b);  // a shared open and close without changes writes nothing
    {
        auto t = openTable(path);
        ASSERT_TRUE(t->append());
        ASSERT_TRUE(t->put(1, "0005"));
        ASSERT_TRUE(t->close());
    }
    EXPECT_EQ(recordsSeenShared(), 5u);
    EXPECT_EQ(fs::file_size(path), 418u + 5 * 218u);
    EXPECT_EQ(readText(path).substr(418 + 4 * 218, 5), " 0005");

    // A record changed in shared use, nothing appended: the header takes the
    // day of the change at close, and still no end byte is added.
    const HeaderDate evenLater{2027, 3, 4};
    setHeaderDateForTests(&evenLater);
    {
        auto t = openTable(path);
        bool locked = false;
        ASSERT_TRUE(t->goTo(2));
        ASSERT_TRUE(t->rlock(2, &locked));
        ASSERT_TRUE(locked);
        ASSERT_TRUE(t->put(1, "0002"));
        ASSERT_TRUE(t->close());
    }
    b = readText(path);
    EXPECT_EQ(b.size(), 418u + 5 * 218u);
    EXPECT_EQ(uint8_t(b[2]), 3);
    EXPECT_EQ(uint8_t(b[4]), 5);
    // A header count above the records present: read-only, navigation uses
    // the size and the header count stays visible for the checks that a file
    // was cut; for writing the table is refused.
    std::string bytes = readText(path);
    bytes[4] = 9;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    OpenOptions ro;
    ro.readOnly = true;
    auto t = openTable(path, ro);
    uint32_t n = 0;
    ASSERT_TRUE(t->lastRec(&n));
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(t->headerCount(), 9u);
    ASSERT_TRUE(t->goBottom());
    EXPECT_EQ(t->recNo(), 5u);
    t.reset();
    Status s = Table::open(path, {}, &t);
    EXPECT_EQ(s.genCode, EG_CORRUPTION);
    EXPECT_EQ(s.fileName, path);
}

TEST_F(FixedDate, IndexFileOpensWhateverTheProductionFlagSays) {
    std::string path = dir_.file("HEMPRESA.DBF");
    ASSERT_TRUE(Table::create(path, hempresaFields()));
    {
        OpenOptions ex;
        ex.shared = false;
        auto t = openTable(path, ex);
        for (const TagDefinition& tag : hempresaTags()) ASSERT_TRUE(t->createTag(tag.name, tag.expression));
    }
    std::string b = readText(path);
    EXPECT_EQ(uint8_t(b[28]) & 1, 1);  // set by creating production tags
    b[28] = 0;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << b;
    auto t = openTable(path);
    EXPECT_EQ(t->tags().size(), 3u);
}

}  // namespace
}  // namespace dbf::testing
