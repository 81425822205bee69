// Key expressions: the fourteen tag expressions of the four tables, the
// runtime semantics of each function, key types and lengths, refusals.
#include <gtest/gtest.h>

#include <algorithm>

#include "dbf/Collation.h"
#include "dbf/KeyExpr.h"

using namespace dbf;

namespace {

struct FakeField {
    std::string name;
    char type;
    int width;
    int decimals;
    std::string value;  // as stored (padded here to the width)
};

class FakeRecord : public RecordView {
public:
    FakeRecord(std::string alias, std::vector<FakeField> fields)
        : alias_(std::move(alias)), fields_(std::move(fields)) {
        for (auto& f : fields_) {
            if (f.type == 'N')
                f.value.insert(0, size_t(std::max(0, f.width - int(f.value.size()))), ' ');
            else
                f.value.resize(size_t(f.width), ' ');
        }
    }
    std::string_view alias() const override { return alias_; }
    bool field(std::string_view name, FieldRef* out) const override {
        for (const auto& f : fields_)
            if (collation::upper(f.name) == collation::upper(name)) {
                *out = FieldRef{FieldType(f.type), f.width, f.decimals, f.value};
                return true;
            }
        return false;
    }
    FakeRecord blank() const {
        FakeRecord b = *this;
        for (auto& f : b.fields_) f.value.assign(size_t(f.width), ' ');
        return b;
    }

private:
    std::string alias_;
    std::vector<FakeField> fields_;
};

std::string pad(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

FakeRecord empresa(std::string nombre, std::string num, std::string nif) {
    return FakeRecord(
        "HEMPRESA",
        {{"NumCliente", 'C', 4, 0, num}, {"Nif", 'C', 10, 0, nif}, {"Nombre", 'C', 40, 0, nombre}});
}
FakeRecord trabaja(std::string nombre, std::string num, std::string dni, std::string clave,
                   std::string fechaB) {
    return FakeRecord("HTRABAJA", {{"NumTrabaja", 'C', 4, 0, num},
                                   {"DniTra", 'C', 10, 0, dni},
                                   {"NombreTra", 'C', 40, 0, nombre},
                                   {"FechaB", 'D', 8, 0, fechaB},
                                   {"IrpfTra", 'N', 5, 2, "12.50"},
                                   {"ClaveTra", 'C', 8, 0, clave}});
}
FakeRecord nomina(std::string anMesNum, std::string nifEmpre, std::string dni, std::string claveNom,
                  std::string anMes) {
    return FakeRecord("HNOMINA", {{"AnMesNum", 'C', 10, 0, anMesNum},
                                  {"NifEmpre", 'C', 10, 0, nifEmpre},
                                  {"Dni", 'C', 10, 0, dni},
                                  {"ClaveNom", 'C', 8, 0, claveNom},
                                  {"AnMes", 'C', 6, 0, anMes}});
}
FakeRecord tablas(std::string anyo, std::string fechaR) {
    return FakeRecord("HTABLAS", {{"Anyo", 'C', 4, 0, anyo}, {"FechaR", 'D', 8, 0, fechaR}});
}

const char* const kClaveBaj2 =
    "SUBSTR(HTRABAJA->ClaveTra,1,4)+IIF(EMPTY(HTRABAJA->FechaB),SPACE(8),STR(99999999-VAL(DTOS(HTRABAJA->"
    "FechaB)),8))"
    "+PADR(UPPER(HTRABAJA->NombreTra),40)+HTRABAJA->ClaveTra";
const char* const kClaveNom2 =
    "HNOMINA->ClaveNom+IIF(EMPTY(HNOMINA->AnMes),\"999999\",STR(999999-VAL(HNOMINA->AnMes),6))";
const char* const kIrpf =
    "SUBSTR(HNOMINA->AnMesNum,1,4)+HNOMINA->NifEmpre+HNOMINA->Dni+SUBSTR(HNOMINA->AnMesNum,5,2)";

struct TagCase {
    const char* expr;
    FakeRecord record;
    int keyLen;
    std::string key;
};

TEST(KeyExpr, TheFourteenTagExpressionsGiveTheirKeys) {
    const TagCase cases[] = {
        {"UPPER(HEMPRESA->Nombre)",
         empresa("pe\xF1"
                 "a garc\xEd"
                 "a",
                 "0007", ""),
         40,
         pad("PE\xD1"
             "A GARC\xCD"
             "A",
             40)},
        {"HEMPRESA->NumCliente", empresa("X", "0007", ""), 4, "0007"},
        {"HEMPRESA->Nif", empresa("X", "0007", "X0093456L"), 10, "X0093456L "},
        {"UPPER(HTRABAJA->NombreTra)",
         trabaja("ch\xE2"
                 "teau marie",
                 "", "", "", ""),
         40,
         pad("CH\xE2"
             "TEAU MARIE",
             40)},
        {"HTRABAJA->NumTrabaja", trabaja("", "0012", "", "", ""), 4, "0012"},
        {"HTRABAJA->DniTra", trabaja("", "", "012345678Z", "", ""), 10, "012345678Z"},
        {"HTRABAJA->ClaveTra", trabaja("", "", "", "00010012", ""), 8, "00010012"},
        {kClaveBaj2, trabaja("Alvarez luz", "0003", "", "00010003", "20251231"), 60,
         "0001"
         "79748768" +
             pad("ALVAREZ LUZ", 40) + "00010003"},
        {kClaveBaj2,
         trabaja("\xC1"
                 "lvarez eva",
                 "0002", "", "00010002", "20250531"),
         60,
         "0001"
         "79749468" +
             pad("\xC1"
                 "LVAREZ EVA",
                 40) +
             "00010002"},
        {kClaveBaj2, trabaja("P\xC9REZ ANA", "0001", "", "00010001", ""), 60,
         "0001        " + pad("P\xC9REZ ANA", 40) + "00010001"},
        {kClaveBaj2,
         trabaja("OCA\xD1"
                 "A RUT",
                 "0005", "", "", ""),
         60,
         std::string(60, ' ').replace(12, 9,
                                      "OCA\xD1"
                                      "A RUT")},
        {"HNOMINA->AnMesNum+HNOMINA->Dni", nomina("2026030001", "", "012345678Z", "", ""), 20,
         "2026030001012345678Z"},
        {"HNOMINA->Dni+SUBSTR(HNOMINA->AnMesNum,1,4)+SUBSTR(HNOMINA->AnMesNum,5,2)",
         nomina("2026030001", "", "012345678Z", "", ""), 16, "012345678Z202603"},
        {"HNOMINA->ClaveNom+HNOMINA->AnMes", nomina("", "", "", "00010012", "202603"), 14, "00010012202603"},
        {kClaveNom2, nomina("", "", "", "00010012", "202603"), 14, "00010012797396"},
        {kClaveNom2, nomina("", "", "", "00010012", "202602"), 14, "00010012797397"},
        {kClaveNom2, nomina("", "", "", "00010012", ""), 14, "00010012999999"},
        {kClaveNom2, nomina("", "", "", "", ""), 14, "        999999"},
        {kIrpf, nomina("2026030001", "B12345674", "012345678Z", "", ""), 26, "2026B12345674 012345678Z03"},
        {"HTABLAS->Anyo+DTOS(HTABLAS->FechaR)", tablas("2025", "20250101"), 12, "202520250101"},
        {"HTABLAS->Anyo+DTOS(HTABLAS->FechaR)", tablas("2025", ""), 12, "2025        "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        std::unique_ptr<KeyExpr> e;
        ASSERT_TRUE(KeyExpr::parse(c.expr, "T.CDX", &e));
        KeyType type;
        int len = 0;
        ASSERT_TRUE(e->keyInfo(c.record.blank(), &type, &len));
        EXPECT_EQ(type, KeyType::Character);
        EXPECT_EQ(len, c.keyLen);
        std::string key;
        ASSERT_TRUE(e->makeKey(c.record, len, &key));
        EXPECT_EQ(key, c.key);
    }
}

// The orders the tags exist for, compared as the index compares keys.
TEST(KeyExpr, TagKeysSortAsTheirTablesNeed) {
    auto key = [](const char* expr, const FakeRecord& r) {
        std::unique_ptr<KeyExpr> e;
        std::string k;
        EXPECT_TRUE(KeyExpr::parse(expr, "T.CDX", &e));
        EXPECT_TRUE(e->makeKey(r, 60, &k));
        return k;
    };
    auto before = [](const std::string& a, const std::string& b) { return collation::compare(a, b) < 0; };
    // CLAVEBAJ2: still employed first, then the later leaving date, each group by name.
    std::string staying = key(kClaveBaj2, trabaja("ZAPATA", "", "", "00010009", ""));
    std::string late = key(kClaveBaj2, trabaja("ALVAREZ LUZ", "", "", "00010003", "20251231"));
    std::string early = key(kClaveBaj2, trabaja("\xC1LVAREZ EVA", "", "", "00010002", "20250531"));
    std::string otherEmployer = key(kClaveBaj2, trabaja("AAA", "", "", "00020001", ""));
    EXPECT_TRUE(before(staying, late));
    EXPECT_TRUE(before(late, early));
    EXPECT_TRUE(before(early, otherEmployer));
    // CLAVENOM2: newest month first, an empty month last.
    std::string m03 = key(kClaveNom2, nomina("", "", "", "00010012", "202603"));
    std::string m02 = key(kClaveNom2, nomina("", "", "", "00010012", "202602"));
    std::string none = key(kClaveNom2, nomina("", "", "", "00010012", ""));
    EXPECT_TRUE(before(m03, m02));
    EXPECT_TRUE(before(m02, none));
    // ANYO: an empty date in force first.
    const char* anyo = "HTABLAS->Anyo+DTOS(HTABLAS->FechaR)";
    EXPECT_TRUE(before(key(anyo, tablas("2025", "")), key(anyo, tablas("2025", "20250101"))));
    EXPECT_TRUE(before(key(anyo, tablas("2025", "20251231")), key(anyo, tablas("2026", ""))));
}

// Character results of small expressions over one record.
TEST(KeyExpr, FunctionsFollowTheRuntime) {
    FakeRecord r("T", {{"Name", 'C', 10, 0, "ana"},
                       {"Amount", 'N', 8, 2, "-1.50"},
                       {"Day", 'D', 8, 0, "20240229"},
                       {"Flag", 'L', 1, 0, "T"},
                       {"Blank", 'C', 4, 0, ""},
                       {"NoDay", 'D', 8, 0, ""}});
    struct Case {
        const char* expr;
        std::string want;
    };
    const Case cases[] = {
        {"SUBSTR(\"ABCDEF\",2,3)", "BCD"},
        {"SUBSTR(\"ABCDEF\",0,2)", "AB"},
        {"SUBSTR(\"ABCDEF\",-2)", "EF"},
        {"SUBSTR(\"ABCDEF\",-9,2)", "AB"},
        {"SUBSTR(\"ABCDEF\",7)", ""},
        {"SUBSTR(\"ABCDEF\",3,-1)", ""},
        {"SUBSTR(\"ABCDEF\",5,10)", "EF"},
        {"PADR(\"AB\",4)", "AB  "},
        {"PADR(\"ABCDEF\",3)", "ABC"},
        {"PADR(\"AB\",4,\"*\")", "AB**"},
        {"PADR(12,4)", "12  "},
        {"SPACE(3)+\"|\"", "   |"},
        {"SPACE(-1)+\"|\"", "|"},
        {"STR(5)", "         5"},
        {"STR(1.5,5,2)", " 1.50"},
        {"STR(-1.5,8,2)", "   -1.50"},
        {"STR(2.5,3)", "  3"},
        {"STR(1234,3)", "***"},
        {"STR(T->Amount)", "   -1.50"},
        {"STR(T->Amount,6,1)", "  -1.5"},
        {"STR(VAL(\"  42\")+1,4)", "  43"},
        {"STR(VAL(\"abc\"),2)", " 0"},
        {"DTOS(T->Day)", "20240229"},
        {"DTOS(T->NoDay)", "        "},
        {"DTOS(T->Day+1)", "20240301"},
        {"STR(T->Day-T->Day,1)", "0"},
        {"\"ab  \"-\"cd\"", "abcd  "},
        {"T->Name+'x'", "ana       x"},
        {"name", "ana       "},
        {"FIELD->Name", "ana       "},
        {"upper(t->name)", "ANA       "},
        {"IIF(T->Flag,\"Y\",\"N\")", "Y"},
        {"IIF(EMPTY(T->Blank),\"E\",\"F\")", "E"},
        {"IIF(EMPTY(T->Name),\"E\",\"F\")", "F"},
        {"IIF(EMPTY(T->NoDay),\"E\",\"F\")", "E"},
        {"IIF(EMPTY(0),\"E\",\"F\")", "E"},
        {"IIF(EMPTY(.F.),\"E\",\"F\")", "E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        std::unique_ptr<KeyExpr> e;
        Status s = KeyExpr::parse(c.expr, "T.CDX", &e);
        ASSERT_TRUE(s) << s.detail;
        Value v;
        s = e->evaluate(r, &v);
        ASSERT_TRUE(s) << s.detail;
        ASSERT_EQ(v.type, KeyType::Character);
        EXPECT_EQ(v.text, c.want);
    }
}

TEST(KeyExpr, NonCharacterKeysTakeTheirIndexEncoding) {
    FakeRecord r("T",
                 {{"Amount", 'N', 8, 2, "-1.50"}, {"Day", 'D', 8, 0, "20000101"}, {"Flag", 'L', 1, 0, "y"}});
    struct Case {
        const char* expr;
        KeyType type;
        int len;
        std::string key;
    };
    const Case cases[] = {
        {"T->Amount", KeyType::Numeric, 8, encodeDouble(-1.5)},
        {"T->Day", KeyType::Date, 8, encodeDouble(2451545)},
        {"T->Flag", KeyType::Logical, 1, "T"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        std::unique_ptr<KeyExpr> e;
        ASSERT_TRUE(KeyExpr::parse(c.expr, "T.CDX", &e));
        KeyType type;
        int len;
        ASSERT_TRUE(e->keyInfo(r, &type, &len));
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(len, c.len);
        std::string key;
        ASSERT_TRUE(e->makeKey(r, len, &key));
        EXPECT_EQ(key, c.key);
    }
    EXPECT_EQ(encodeDouble(1.0), std::string("\xBF\xF0\0\0\0\0\0\0", 8));
    EXPECT_EQ(encodeDouble(-0.0), encodeDouble(0.0));
    Value n;
    n.type = KeyType::Numeric;
    n.number = 5;
    EXPECT_EQ(encodeKey(n, 4), std::string("\x80\0\0\x05", 4));  // foreign 4-byte numeric key
    n.number = -1;
    EXPECT_EQ(encodeKey(n, 4), std::string("\x7F\xFF\xFF\xFF", 4));
    // memcmp of the encoding gives numeric order, and it decodes back.
    const double values[] = {-1e12, -2.5, -1, -1e-9, 0, 1e-9, 1, 2.5, 1e12};
    for (size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(decodeDouble(encodeDouble(values[i])), values[i]);
        if (i) {
            EXPECT_LT(encodeDouble(values[i - 1]), encodeDouble(values[i]));
        }
    }
    int y, m, d;
    ymdFromJulian(julianFromYmd(2024, 2, 29), &y, &m, &d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20240229);
    EXPECT_EQ(julianFromYmd(2023, 2, 29), 0);
}

TEST(KeyExpr, BadExpressionsAreRefusedNamingTheExpression) {
    const char* const bad[] = {
        "LOWER(HEMPRESA->Nombre)",
        "HEMPRESA->",
        "SUBSTR(HEMPRESA->Nif,1",
        "\"abc",
        "HEMPRESA->Nif +",
        "",
        "a b",
        "SUBSTR(HEMPRESA->Nif)",
        "IIF(.T.,1)",
        "((((",
        "HEMPRESA->Nif # 2",
    };
    for (const char* text : bad) {
        std::unique_ptr<KeyExpr> e;
        Status s = KeyExpr::parse(text, "HEMPRESA.CDX", &e);
        EXPECT_FALSE(s) << text;
        EXPECT_EQ(s.genCode, EG_SYNTAX) << text;
        EXPECT_NE(s.detail.find(std::string("\"") + text + "\""), std::string::npos) << s.detail;
        EXPECT_EQ(s.fileName, "HEMPRESA.CDX");
    }
    std::unique_ptr<KeyExpr> e;
    Status s = KeyExpr::parse("LOWER(HEMPRESA->Nombre)", "HEMPRESA.CDX", &e);
    EXPECT_NE(s.detail.find("LOWER"), std::string::npos);
}

TEST(KeyExpr, EvaluationErrorsAreStatusesNotCrashes) {
    FakeRecord r("HEMPRESA", {{"Nif", 'C', 10, 0, "X"}, {"Memo", '?', 10, 0, ""}});
    struct Case {
        const char* expr;
        int genCode;
    };
    const Case cases[] = {
        {"HTRABAJA->Nif", 15},            // another alias
        {"HEMPRESA->Nope", 14},           // no such field (EG_NOVAR)
        {"HEMPRESA->Memo", EG_DATATYPE},  // a type keys cannot use
        {"HEMPRESA->Nif+1", EG_DATATYPE},
        {"IIF(1,\"a\",\"b\")", EG_DATATYPE},
        {"UPPER(1)", EG_DATATYPE},
        {"DTOS(\"x\")", EG_DATATYPE},
        {"-\"x\"", EG_DATATYPE},
    };
    for (const auto& c : cases) {
        std::unique_ptr<KeyExpr> e;
        ASSERT_TRUE(KeyExpr::parse(c.expr, "HEMPRESA.CDX", &e)) << c.expr;
        Value v;
        Status s = e->evaluate(r, &v);
        EXPECT_FALSE(s) << c.expr;
        EXPECT_EQ(s.genCode, c.genCode) << c.expr;
    }
    // A key longer than 240 or an empty character key cannot make a tag.
    std::unique_ptr<KeyExpr> e;
    ASSERT_TRUE(KeyExpr::parse("SPACE(241)", "X", &e));
    KeyType type;
    int len;
    EXPECT_EQ(e->keyInfo(r, &type, &len).genCode, EG_DATAWIDTH);
    ASSERT_TRUE(KeyExpr::parse("SPACE(0)", "X", &e));
    EXPECT_FALSE(e->keyInfo(r, &type, &len));
}

}  // namespace
