/*
 * Exercises decimal arithmetic on exact values: rounding, the four operations, comparison, parsing
 * and fixed-width field text. Inputs are given as strings, so no binary floating point gets in
 * before the code under test. Failures take two forms: arithmetic and fromString throw a
 * RuntimeError, while parsing and field conversion report refusal through their result. Field text
 * is also more lenient than parsing, since blanks there mean zero.
 */
#include "runtime/Decimal.h"
#include "runtime/RuntimeError.h"

#include <gtest/gtest.h>

#include <cstdint>

using runtime::Decimal;
using namespace runtime::literals;

namespace {

Decimal dec(const char* text) {
    return Decimal::fromString(QString::fromLatin1(text));
}

struct RoundCase {
    const char* value;
    const char* rounded;
};

// Halves go away from zero on the written decimal value; several of these give
// the wrong cent when computed in binary floating point.
TEST(DecimalRound2, HalvesAwayFromZeroOnTheExactValue) {
    // Rounding must look at the whole tail in one go. Going digit by digit from the right would
    // turn 0.0049999 into 0.005 and then 0.01, where 0.00 is expected. In 99.995 the carry runs
    // through every digit and gives 100.00.
    const RoundCase cases[] = {
        {"7.275", "7.28"},     {"1.455", "1.46"},      {"690.665", "690.67"}, {"4.515", "4.52"},
        {"23.265", "23.27"},   {"63.305", "63.31"},    {"1.005", "1.01"},     {"2.675", "2.68"},
        {"0.285", "0.29"},     {"1.015", "1.02"},      {"8.345", "8.35"},     {"0.005", "0.01"},
        {"0.0049999", "0.00"}, {"0.125", "0.13"},      {"2.5", "2.50"},       {"1234567.895", "1234567.90"},
        {"0", "0.00"},         {"12.344999", "12.34"}, {"99.995", "100.00"},
    };
    for (const auto& c : cases) {
        // The text check pins the two decimals shown; the value check below would not notice a
        // missing zero, because equality ignores the scale.
        EXPECT_EQ(dec(c.value).round2().toString(2), QString::fromLatin1(c.rounded)) << c.value;
        EXPECT_EQ(dec(c.value).round2(), dec(c.rounded)) << c.value;
        // Negatives are symmetric.
        const Decimal negative = -dec(c.value);
        // A negative that rounds to zero carries no sign: -0.0049999 must show as 0.00, not -0.00.
        const QString expected = dec(c.rounded).isZero()
                                     ? QString::fromLatin1(c.rounded)
                                     : QStringLiteral("-") + QString::fromLatin1(c.rounded);
        EXPECT_EQ(negative.round2().toString(2), expected) << "-" << c.value;
    }
}

TEST(DecimalRound, OtherPlacesAndTruncation) {
    EXPECT_EQ(dec("2.5").round(0), dec("3"));
    EXPECT_EQ(dec("-2.5").round(0), dec("-3"));
    EXPECT_EQ(dec("2.4999").round(0), dec("2"));
    EXPECT_EQ(dec("1.23456").round(4), dec("1.2346"));
    // Rounding to more places than the value has leaves its value unchanged, and toString(4) shows
    // the zeros.
    EXPECT_EQ(dec("1.5").round(4).toString(4), QStringLiteral("1.5000"));
    // Truncation drops digits towards zero, so -7.99 gives -7, where rounding would give -8.
    EXPECT_EQ(dec("-7.99").truncate(), dec("-7"));
    EXPECT_EQ(dec("7.99").truncate(1), dec("7.9"));
    EXPECT_EQ(dec("30.75").toInt64(), 30);
}

TEST(DecimalArithmetic, SumsProductsAndQuotientsAreExact) {
    EXPECT_EQ(dec("0.1") + dec("0.2"), dec("0.3"));
    EXPECT_EQ(dec("1184.00") * dec("23.60") / 100, dec("279.424"));
    // The exact 279.424 exists first and is rounded once, at the end. Rounding an intermediate
    // result as well could move the final cent.
    EXPECT_EQ((dec("1184.00") * dec("23.60") / 100).round2(), dec("279.42"));
    EXPECT_EQ(dec("1050.50") * dec("0.236"), dec("247.918"));
    EXPECT_EQ(dec("10") / dec("4"), dec("2.5"));
    EXPECT_EQ(dec("1") / dec("8"), dec("0.125"));
    // A quotient that does not end is cut to 18 decimals, the most a Decimal takes.
    EXPECT_EQ((dec("1") / dec("3")).toString(), QStringLiteral("0.333333333333333333"));
    EXPECT_EQ(dec("2").div(dec("3"), 2), dec("0.67"));
    EXPECT_EQ(dec("-2").div(dec("3"), 2), dec("-0.67"));
    // The exact quotient is -2.5, and the half goes away from zero, as it does in round.
    EXPECT_EQ(dec("5").div(dec("-2"), 0), dec("-3"));
    EXPECT_EQ(dec("100.00") - dec("100.01"), dec("-0.01"));
    EXPECT_EQ(7.275_dec, dec("7.275"));
    EXPECT_EQ(dec("-7") / -1, dec("7"));
    EXPECT_EQ(dec("2.50") * std::uint64_t(4), dec("10"));
}

TEST(DecimalArithmetic, ZeroDivisorAndOverflow) {
    // A zero divisor gives zero here, while the / operator below throws for the same operands.
    EXPECT_EQ(runtime::safeDiv(dec("5"), Decimal()), Decimal());
    EXPECT_EQ(runtime::safeDiv(dec("5"), dec("2")), dec("2.5"));
    EXPECT_EQ(runtime::safeDiv(dec("5"), Decimal(3), 2), dec("1.67"));
    // The exception is caught by hand because its code matters too; EXPECT_THROW would check only
    // the type. ADD_FAILURE is reached only when nothing was thrown.
    try {
        (void)(dec("5") / Decimal());
        ADD_FAILURE() << "division by zero did not throw";
    } catch (const runtime::RuntimeError& e) {
        EXPECT_EQ(e.genCode, runtime::kEgZeroDiv);
    }
    // The square is close to 10^40, while a signed 128-bit mantissa ends near 1.7 * 10^38.
    const Decimal big = dec("99999999999999999999");  // 20 digits
    try {
        (void)(big * big);
        ADD_FAILURE() << "overflow did not throw";
    } catch (const runtime::RuntimeError& e) {
        EXPECT_EQ(e.genCode, runtime::kEgNumOverflow);
    }
    // The quotient is about 10^38, and 18 decimals on top of that are far beyond the mantissa.
    // Division must report this just as multiplication does.
    EXPECT_THROW((void)(big.div(dec("0.000000000000000001"), 18)), runtime::RuntimeError);
}

TEST(DecimalCompare, ValueNotScale) {
    EXPECT_EQ(dec("1.50"), dec("1.5"));
    EXPECT_LT(dec("1.5"), dec("1.51"));
    EXPECT_LT(dec("-1"), Decimal());
    EXPECT_GT(dec("0.000000000000000001"), Decimal());
    // The two values differ only in the 38th significant digit, so a comparison by way of double
    // would call them equal.
    EXPECT_LT(dec("12345678901234567890.5"), dec("12345678901234567890.500000000000000001"));
    EXPECT_EQ(dec("1.50").toString(), QStringLiteral("1.5"));
    EXPECT_EQ(dec("-0.50").toString(), QStringLiteral("-0.5"));
    EXPECT_EQ(dec("120").toString(), QStringLiteral("120"));
}

TEST(DecimalParse, AcceptsPlainNumbersOnly) {
    struct Case {
        const char* text;
        const char* value;  // nullptr: refused
    };
    // Spaces around the number are accepted, but not one between sign and digits. An exponent, a
    // decimal comma or a 19th decimal refuses the whole text; extra decimals are not rounded away.
    const Case cases[] = {
        {"123.45", "123.45"}, {"-0.5", "-0.5"},
        {"+7", "7"},          {".5", "0.5"},
        {"12.", "12"},        {"  3  ", "3"},
        {"", nullptr},        {"-", nullptr},
        {".", nullptr},       {"1.2.3", nullptr},
        {"1e5", nullptr},     {"1,5", nullptr},
        {"- 1", nullptr},     {"0.1234567890123456789", nullptr},  // beyond 18 decimals
    };
    for (const auto& c : cases) {
        const auto parsed = Decimal::parse(QString::fromLatin1(c.text));
        if (!c.value) {
            EXPECT_FALSE(parsed.has_value()) << c.text;
        } else {
            ASSERT_TRUE(parsed.has_value()) << c.text;
            // Comparing the text also pins the plain form of the output: no plus sign, and a zero
            // before a leading point.
            EXPECT_EQ(parsed->toString(), QString::fromLatin1(c.value)) << c.text;
        }
    }
    EXPECT_THROW(Decimal::fromString(u"abc"), runtime::RuntimeError);
}

TEST(DecimalFieldText, RightAlignedRoundedNeverTruncated) {
    struct Case {
        const char* value;
        int width, decimals;
        const char* text;  // nullptr: overflow
    };
    // The fit is judged after rounding: 99.995 becomes 100.00, which takes six characters and is
    // refused at width 5. The sign counts as well, so -9.99 fills width 5 and -10.00 no longer
    // fits.
    const Case cases[] = {
        {"0", 5, 2, " 0.00"},          {"1.5", 5, 2, " 1.50"},     {"-1.5", 5, 2, "-1.50"},
        {"99.99", 5, 2, "99.99"},      {"100", 5, 2, nullptr},     {"99.995", 5, 2, nullptr},
        {"-10", 5, 2, nullptr},        {"-9.99", 5, 2, "-9.99"},   {"-0.004", 5, 2, " 0.00"},
        {"7.275", 8, 2, "    7.28"},   {"1234", 4, 0, "1234"},     {"12345", 4, 0, nullptr},
        {"2.5", 3, 0, "  3"},          {"-2.5", 3, 0, " -3"},      {"0.5", 4, 0, "   1"},
        {"12.3456", 8, 4, " 12.3456"}, {"1000000", 9, 2, nullptr}, {"999999.99", 9, 2, "999999.99"},
    };
    for (const auto& c : cases) {
        // The marker proves that a refused value leaves the output untouched, so a caller has to
        // look at the returned flag.
        QString out = QStringLiteral("untouched");
        const bool fits = dec(c.value).toFieldText(c.width, c.decimals, &out);
        if (!c.text) {
            EXPECT_FALSE(fits) << c.value << " in " << c.width << "." << c.decimals;
            EXPECT_EQ(out, QStringLiteral("untouched"));
        } else {
            EXPECT_TRUE(fits) << c.value;
            EXPECT_EQ(out, QString::fromLatin1(c.text)) << c.value;
        }
    }
}

TEST(DecimalFieldText, StrShowsAsterisksWhenTooWide) {
    EXPECT_EQ(dec("999999").toStr(6, 0), QStringLiteral("999999"));
    // With its sign -202605 takes seven characters. A field of six is filled with asterisks, since
    // cutting a digit would show a wrong but believable number.
    EXPECT_EQ(dec("-202605").toStr(6, 0), QStringLiteral("******"));
    EXPECT_EQ(dec("797394").toStr(8, 0), QStringLiteral("  797394"));
    EXPECT_EQ(dec("1.005").toStr(6, 2), QStringLiteral("  1.01"));
}

TEST(DecimalFieldText, ReadsBlanksAsZero) {
    struct Case {
        const char* text;
        const char* value;  // nullptr: not a number
    };
    const Case cases[] = {
        {"     ", "0"},   {"", "0"},        {" 1.50", "1.5"},  {"-1.50", "-1.5"},  {"  12", "12"},
        {"1.5  ", "1.5"}, {"abc", nullptr}, {"1,50", nullptr}, {"*****", nullptr},
    };
    for (const auto& c : cases) {
        // Starting from 77 proves that blank text really stores zero and does not merely leave the
        // output as it was.
        Decimal d(77);
        const bool ok = Decimal::fromFieldText(QString::fromLatin1(c.text), &d);
        EXPECT_EQ(ok, c.value != nullptr) << c.text;
        if (c.value) {
            EXPECT_EQ(d, dec(c.value)) << c.text;
        }
    }
}

}  // namespace
