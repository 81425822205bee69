// The byte forms of the numeric field text (written and read by the work
// areas) must agree with the text forms in every case, odd ones included.
#include "runtime/Decimal.h"

#include <gtest/gtest.h>

#include <string>

using runtime::Decimal;

namespace {

TEST(DecimalFieldBytes, ReadsAsTheTextFormDoes) {
    const char* const texts[] = {
        "",
        "   ",
        " 1.50",
        "-1.50",
        "+7",
        ".5",
        "12.",
        "  -0.004 ",
        "\t3\r",
        "1.2.3",
        "1,50",
        "- 5",
        "-",
        ".",
        "+.",
        "abc",
        "*****",
        "12 3",
        "0.000000000000000001",
        "0.0000000000000000001",
        "170141183460469231731687303715884105727",
        "170141183460469231731687303715884105728",
        "  999999999.99",
    };
    for (const char* text : texts) {
        Decimal fromText(77);
        Decimal fromBytes(77);
        const bool okText = Decimal::fromFieldText(QString::fromLatin1(text), &fromText);
        const bool okBytes = Decimal::fromFieldBytes(text, &fromBytes);
        EXPECT_EQ(okBytes, okText) << '"' << text << '"';
        EXPECT_EQ(fromBytes, fromText) << '"' << text << '"';
        EXPECT_EQ(fromBytes.scale(), fromText.scale()) << '"' << text << '"';
    }
}

TEST(DecimalFieldBytes, WritesEveryDigitPointAndSign) {
    struct Case {
        const char* value;
        int width, decimals;
        const char* text;  // nullptr: does not fit
    };
    // The width counts the sign and the point. The long negative value needs 1 + 18 + 1 + 18 = 38
    // characters, so 38 is enough and 37 is refused. Rounding comes before the sign is written:
    // -0.004 with two decimals becomes 0.00 without a minus.
    const Case cases[] = {
        {"0.05", 4, 2, "0.05"},
        {"0.05", 6, 4, "0.0500"},
        {"-0.05", 6, 2, " -0.05"},
        {"-0.004", 5, 2, " 0.00"},
        {"0.000000000000000001", 20, 18, "0.000000000000000001"},
        {"0.000000000000000001", 3, 0, "  0"},
        {"-123456789012345678.123456789012345678", 38, 18, "-123456789012345678.123456789012345678"},
        {"-123456789012345678.123456789012345678", 37, 18, nullptr},
        {"170141183460469231731687303715884105727", 39, 0, "170141183460469231731687303715884105727"},
        {"120", 3, 0, "120"},
        {"120", 6, 2, "120.00"},
        {"-1", 2, 0, "-1"},
    };
    for (const Case& c : cases) {
        const Decimal d = Decimal::fromString(QString::fromLatin1(c.value));
        // The marker texts show that a value that does not fit leaves the output as it was.
        std::string bytes = "untouched";
        QString text = QStringLiteral("untouched");
        EXPECT_EQ(d.toFieldBytes(c.width, c.decimals, &bytes), c.text != nullptr) << c.value;
        EXPECT_EQ(d.toFieldText(c.width, c.decimals, &text), c.text != nullptr) << c.value;
        // The check that writes nothing must give the same answer as the two writers.
        EXPECT_EQ(d.fitsFieldText(c.width, c.decimals), c.text != nullptr) << c.value;
        EXPECT_EQ(bytes, c.text ? std::string(c.text) : std::string("untouched")) << c.value;
        EXPECT_EQ(text, c.text ? QString::fromLatin1(c.text) : QStringLiteral("untouched")) << c.value;
    }
    EXPECT_EQ(Decimal::fromString(u"-0.5").toString(), QStringLiteral("-0.5"));
    EXPECT_EQ(Decimal::fromString(u"-123.4500").toString(), QStringLiteral("-123.45"));
}

}  // namespace
