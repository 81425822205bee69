// The short cuts of key evaluation against the general evaluator: keys built
// straight from the record bytes (descending numbers) and STR() text of whole
// numbers without snprintf.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "dbf/Collation.h"
#include "dbf/KeyExpr.h"

using namespace dbf;

namespace {

// One record of character fields (values padded to their widths).
class CharRecord : public RecordView {
public:
    struct Field {
        std::string name;
        int width;
        std::string value;
    };
    explicit CharRecord(std::vector<Field> fields) : fields_(std::move(fields)) {
        for (Field& f : fields_) f.value.resize(size_t(f.width), ' ');
    }
    std::string_view alias() const override { return "T"; }
    bool field(std::string_view name, FieldRef* out) const override {
        for (const Field& f : fields_)
            if (collation::upper(f.name) == collation::upper(name)) {
                *out = FieldRef{FieldType::Character, f.width, 0, f.value};
                return true;
            }
        return false;
    }

private:
    std::vector<Field> fields_;
};

// makeKey() (which takes the short cut when it can) against the tree's value.
TEST(KeyExprFastPath, DescendingNumbersGiveTheTreesKeys) {
    const char* exprs[] = {
        "T->Clave+IIF(EMPTY(T->AnMes),\"999999\",STR(999999-VAL(T->AnMes),6))",
        "IIF(EMPTY(T->AnMes),\"--\",STR(999999.5-VAL(T->AnMes),8))+T->Clave",
        "T->Clave+IIF(EMPTY(T->Clave),SPACE(3),STR(100-VAL(T->AnMes),3))",  // SPACE(): the tree only
        "IIF(EMPTY(T->Clave),\"x\",STR(7-VAL(T->AnMes),1))",                // different fields, width 1
        "IIF(EMPTY(T->AnMes),\"\",STR(1000.5-VAL(T->AnMes),300))",          // width cut to 255
    };
    const char* months[] = {"202603", "202612", "",         "      ",   "  2026", "2026  ",
                            "-12345", "+5",     "- 3",      "12.5",     "0.49",   "abc",
                            "\t",     "2026ab", "99999999", "-9999999", "1e3",    "0"};
    const char* claves[] = {"00010012", "", "  "};
    for (const char* expr : exprs) {
        std::unique_ptr<KeyExpr> e;
        ASSERT_TRUE(KeyExpr::parse(expr, "T.CDX", &e)) << expr;
        for (const char* clave : claves)
            for (const char* month : months) {
                SCOPED_TRACE(std::string(expr) + " / [" + clave + "] [" + month + "]");
                CharRecord r({{"Clave", 8, clave}, {"AnMes", 8, month}});
                Value v;
                ASSERT_TRUE(e->evaluate(r, &v));
                const int keyLen = int(v.text.size()) + 2;  // padded past the value
                std::string key = "stale bytes from an earlier key";
                ASSERT_TRUE(e->makeKey(r, keyLen, &key));
                EXPECT_EQ(key, encodeKey(v, keyLen));
                ASSERT_TRUE(e->makeKey(r, 3, &key));  // and cut short
                EXPECT_EQ(key, encodeKey(v, 3));
            }
    }
}

// A field the short cut cannot read leaves the error to the tree.
TEST(KeyExprFastPath, MissingFieldsStillFailAsTheTreeDoes) {
    std::unique_ptr<KeyExpr> e;
    ASSERT_TRUE(KeyExpr::parse("IIF(EMPTY(T->AnMes),\"9\",STR(9-VAL(T->NoHay),1))", "T.CDX", &e));
    std::string key;
    EXPECT_TRUE(e->makeKey(CharRecord({{"AnMes", 6, ""}}), 1, &key));  // VAL() is never reached
    EXPECT_EQ(key, "9");
    Status s = e->makeKey(CharRecord({{"AnMes", 6, "202603"}}), 1, &key);
    EXPECT_EQ(s.genCode, 14);
    ASSERT_TRUE(KeyExpr::parse("OTRO->AnMes+IIF(EMPTY(T->AnMes),\"9\",STR(9-VAL(T->AnMes),1))", "T.CDX", &e));
    EXPECT_EQ(e->makeKey(CharRecord({{"AnMes", 6, "1"}}), 7, &key).genCode, EG_NOALIAS);
}

// What STR() printed through snprintf before the whole-number short cut.
std::string strBySnprintf(double value, int width) {
    double rounded = std::round(value);
    if (rounded == 0) rounded = 0;
    char buf[400];
    int n = std::isfinite(rounded) && std::fabs(rounded) < 1e300
                ? std::snprintf(buf, sizeof buf, "%.0f", rounded)
                : -1;
    if (n < 0 || n > width) return std::string(size_t(width), '*');
    return std::string(size_t(width - n), ' ') + std::string(buf, size_t(n));
}

TEST(KeyExprFastPath, WholeNumbersPrintAsSnprintfDoes) {
    const double values[] = {0,
                             -0.0,
                             0.4,
                             -0.4,
                             0.5,
                             -0.5,
                             1.5,
                             2.5,
                             -2.5,
                             797397,
                             -1,
                             999999,
                             -999999,
                             1000000,
                             123456.49,
                             1e14 + 0.5,
                             999999999999999.0,
                             -999999999999999.0,
                             1e15,
                             -1e15,
                             1e16 + 2,
                             9.3e18,
                             -9.3e18,
                             1e19,
                             1e300,
                             -1e300,
                             NAN,
                             INFINITY,
                             -INFINITY,
                             4503599627370495.5};
    for (double v : values)
        for (int width : {1, 2, 6, 7, 15, 16, 17, 20, 25}) {
            SCOPED_TRACE(std::to_string(v) + " width " + std::to_string(width));
            EXPECT_EQ(formatNumber(v, width, 0), strBySnprintf(v, width));
        }
}

}  // namespace
