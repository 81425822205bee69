// The conversions take shortcuts for the common case (64-bit mantissas, ASCII
// and Latin-1 text, plain date digits, fit tests that count instead of
// writing). Each shortcut must give what the general path gives, most of all
// at the edges where one hands over to the other.
#include "runtime/Cp1252.h"
#include "runtime/FieldValue.h"
#include "runtime/RuntimeError.h"
#include "tests/runtime/FieldInfoFor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using runtime::Date;
using runtime::Decimal;
using runtime::Value;

namespace {

Decimal dec(const char* text) {
    return Decimal::fromString(QString::fromLatin1(text));
}

dbf::FieldInfo field(char type, int width, int decimals = 0) {
    return fieldInfoFor(type, width, decimals);
}

// Numbers on both sides of 2^63 and 2^64 (where the 64-bit paths hand over),
// negatives, zero with decimals and the 128-bit limit.
const char* const kEdgeNumbers[] = {
    "0",
    "0.00",
    "-0.004",
    "0.005",
    "-0.005",
    "0.000000000000000001",
    "-1",
    "7",
    "9223372036854775807",
    "-9223372036854775807",
    "9223372036854775808",
    "-9223372036854775808",
    "922337203685477580.7",
    "922337203685477580.8",
    "18446744073709551615",
    "18446744073709551616",
    "-18446744073709551617",
    "9223372036854775.805",
    "-92233720368547758.075",
    "184467440737095516.155",
    "999999999999999999",
    "1000000000000000000",
    "99999999999999999.995",
    "-123456789012345678.123456789012345678",
    "170141183460469231731687303715884105727",
    "-170141183460469231731687303715884105727",
    "12345678901234567890.123450000000000000",
};

TEST(ConversionPaths, RoundingNextToThe64BitLimitIsHalfAwayFromZero) {
    struct Case {
        const char* value;
        int decimals;
        const char* rounded;
    };
    const Case cases[] = {
        {"9223372036854775.805", 2, "9223372036854775.81"},  // mantissa below 2^63
        {"-9223372036854775.805", 2, "-9223372036854775.81"},
        {"9223372036854775.8049", 2, "9223372036854775.8"},
        {"92233720368547758.075", 2, "92233720368547758.08"},  // mantissa above 2^63
        {"-92233720368547758.075", 2, "-92233720368547758.08"},
        {"184467440737095516.155", 2, "184467440737095516.16"},  // mantissa above 2^64
        {"-0.005", 2, "-0.01"},
        {"0.0049999", 2, "0"},
        {"-0.0049999", 2, "0"},
        {"99999999999999999.995", 2, "100000000000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dec(c.value).round(c.decimals).toString(), QLatin1String(c.rounded)) << c.value;
}

TEST(ConversionPaths, ArithmeticAcrossThe64BitLimitIsExact) {
    EXPECT_EQ((dec("9223372036854775807") * dec("9223372036854775807")).toString(),
              QStringLiteral("85070591730234615847396907784232501249"));
    EXPECT_EQ((dec("-9223372036854775808") * Decimal(2)).toString(), QStringLiteral("-18446744073709551616"));
    // The factors fit in 64 bits but the product of their mantissas, 9223372036854775807 times 10,
    // does not.
    EXPECT_EQ((dec("922337203685477580.7") * dec("0.10")).toString(), QStringLiteral("92233720368547758.07"));
    // The product would be 10 to the 39th, above the 128-bit limit of about 1.7 times 10 to the
    // 38th, so it must throw instead of wrapping.
    EXPECT_THROW(dec("100000000000000000000") * dec("10000000000000000000"), runtime::RuntimeError);
    EXPECT_EQ(dec("12345678901234567890.123450000000000000").normalized().scale(), 5);
    EXPECT_EQ(dec("1.000000000000000000").normalized().scale(), 0);
    EXPECT_EQ(dec("-0.000000000000000000").normalized().scale(), 0);
    EXPECT_EQ(Decimal(1).div(Decimal(3), 18).toString(), QStringLiteral("0.333333333333333333"));
    // The digit after the last one kept is a 6, so the result moves away from zero and ends in 7,
    // for negatives too.
    EXPECT_EQ(Decimal(-2).div(Decimal(3), 18).toString(), QStringLiteral("-0.666666666666666667"));
    // 1234.56 times 4.70 is 5802.432, and dividing by 100 must keep every digit.
    EXPECT_EQ((dec("1234.56") * dec("4.70") / Decimal(100)).toString(), QStringLiteral("58.02432"));
}

TEST(ConversionPaths, NumbersReadBackAsWrittenAtEveryLength) {
    for (const char* text : kEdgeNumbers) {
        const Decimal d = dec(text);
        // Starts at a value that is not in the list, so a read that reports success without
        // storing anything is noticed.
        Decimal read(77);
        // Blanks on both sides, as a padded field would have them.
        ASSERT_TRUE(Decimal::fromFieldBytes(std::string(" ") + text + "  ", &read)) << text;
        // Mantissa and scale are compared separately because 0 and 0.00 are the same number but
        // not the same representation.
        EXPECT_EQ(read.mantissa(), d.mantissa()) << text;
        EXPECT_EQ(read.scale(), d.scale()) << text;
        EXPECT_EQ(read.toString(), d.toString()) << text;
    }
}

TEST(ConversionPaths, FitTestAgreesWithTheWrittenTextAtEveryWidth) {
    for (const char* text : kEdgeNumbers) {
        const Decimal d = dec(text);
        for (int decimals = -1; decimals <= 19; ++decimals) {
            std::string narrowest;
            for (int width = 45; width >= 0; --width) {
                std::string bytes;
                bool wrote = false;
                try {
                    wrote = d.toFieldBytes(width, decimals, &bytes);
                } catch (
                    const runtime::RuntimeError&) {  // too many digits for 128 bits: neither path answers
                    EXPECT_THROW(d.fitsFieldText(width, decimals), runtime::RuntimeError) << text;
                    continue;
                }
                EXPECT_EQ(d.fitsFieldText(width, decimals), wrote) << text << " " << width << "." << decimals;
                if (wrote) narrowest = bytes;
            }
            // The narrowest field that takes the number holds exactly its STR text.
            if (!narrowest.empty()) {
                EXPECT_EQ(QString::fromLatin1(narrowest), d.toString(decimals)) << text << " ." << decimals;
            }
        }
    }
    struct Case {
        const char* value;
        int decimals;
        const char* text;  // in a field of exactly its width
    };
    const Case cases[] = {
        {"-9223372036854775808", 0, "-9223372036854775808"},
        {"18446744073709551616", 2, "18446744073709551616.00"},
        {"-0.004", 2, "0.00"},
        {"0.00", 3, "0.000"},
        {"-0.005", 2, "-0.01"},
        {"-0.5", 0, "-1"},
        {"0.000000000000000001", 18, "0.000000000000000001"},
    };
    for (const Case& c : cases) {
        const int width = int(std::strlen(c.text));
        std::string bytes;
        ASSERT_TRUE(dec(c.value).toFieldBytes(width, c.decimals, &bytes)) << c.value;
        EXPECT_EQ(bytes, c.text) << c.value;
        EXPECT_TRUE(dec(c.value).fitsFieldText(width, c.decimals)) << c.value;
        EXPECT_FALSE(dec(c.value).fitsFieldText(width - 1, c.decimals)) << c.value;
    }
}

TEST(ConversionPaths, TextBytesMatchTheTableByteForByte) {
    // Every byte, alone and inside ASCII runs of the lengths bulk widening works in.
    for (int b = 0; b < 256; ++b) {
        for (const size_t run :
             {size_t(0), size_t(1), size_t(7), size_t(15), size_t(16), size_t(31), size_t(40)}) {
            std::string bytes(run, 'a');
            bytes.insert(bytes.begin() + qsizetype(run / 2), static_cast<char>(b));
            const QString text = runtime::fromCp1252(bytes);
            ASSERT_EQ(text.size(), qsizetype(bytes.size()));
            for (size_t i = 0; i < bytes.size(); ++i)
                ASSERT_EQ(text[qsizetype(i)].unicode(),
                          runtime::cp1252ToUnicode(static_cast<unsigned char>(bytes[i])))
                    << b << " in " << run;
        }
    }
    EXPECT_FALSE(runtime::fromCp1252("").isNull());
    EXPECT_TRUE(runtime::fromCp1252("").isEmpty());
    // Each of the 256 bytes has exactly one character, and nothing else converts.
    int converting = 0;
    for (int u = 0; u < 0x10000; ++u) {
        const int b = runtime::cp1252ByteOf(QChar(char16_t(u)));
        if (b < 0) continue;
        ++converting;
        EXPECT_EQ(runtime::cp1252ToUnicode(static_cast<unsigned char>(b)), char16_t(u)) << u;
    }
    EXPECT_EQ(converting, 256);
}

// The field bytes of a text as converting it whole and then fitting it gives
// them: "!" for a character outside the code page, "#" for too wide.
std::string textFieldReference(const QString& text, size_t width) {
    // The whole text is converted before the width is looked at, so a character without a byte
    // gives "!" even when it lies past the end of the field.
    std::string bytes;
    if (!runtime::toCp1252(text, &bytes)) return "!";
    if (bytes.size() > width) {
        // Only blanks may be cut off. In a width of 4, PEPA followed by blanks is stored as PEPA,
        // while PEPA, two blanks and an X is too wide.
        if (bytes.find_first_not_of(' ', width) != std::string::npos) return "#";
        bytes.resize(width);
    }
    return bytes + std::string(width - bytes.size(), ' ');
}

// Turns the outcome of the real conversion into the same marks as the reference. Any other error
// becomes "?", which the reference never returns for these texts, so it fails the comparison.
std::string textFieldBytes(const QString& text, int width) {
    try {
        return runtime::fieldBytes(field('C', width), Value(text), QStringLiteral("T.DBF"));
    } catch (const runtime::RuntimeError& e) {
        if (e.genCode == runtime::kEgArg) return "!";
        if (e.genCode == runtime::kEgDataWidth && e.subCode == 1021) return "#";
        return "?";
    }
}

TEST(ConversionPaths, TextFieldsTakeTheTextOrRefuseItAsConvertingItWholeDoes) {
    const QString texts[] = {
        QString(),
        QStringLiteral("PEPA"),
        QStringLiteral("MARÍA DEL PIÑAR"),
        QStringLiteral("PEPA    "),
        QStringLiteral("PEPA  X"),
        QStringLiteral("€ ‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"),
        QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) +
            QChar(0x9D),                                // the five undefined bytes
        QStringLiteral("PEPA") + QChar(0x80),           // no byte for U+0080
        QStringLiteral("PEPA       ") + QChar(0x2713),  // refused past the width too
        QStringLiteral("PEPA") + QChar(0x0100),
        QStringLiteral("ÿ ñ ¿ ¡ º ª") + QChar(0xA0),
    };
    for (const QString& text : texts)
        for (int width = 0; width <= 12; ++width)
            EXPECT_EQ(textFieldBytes(text, width), textFieldReference(text, size_t(width)))
                << text.toStdString() << " in " << width;
}

TEST(ConversionPaths, DateAndNumberFieldsReadAsTheGeneralTextPathReadsThem) {
    const char* const dates[] = {"20260331", "20240229",  "20260229",    "20261301",
                                 "20260100", "00000101",  "99991231",    "00010101",
                                 "2026033 ", " 2026033",  "        ",    "",
                                 "2026-3-1", "202603311", "1234567\xA0", "\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0",
                                 "0000000"};
    for (const char* bytes : dates) {
        const Date reference = Date::parseDtos(runtime::fromCp1252(bytes)).value_or(Date());
        EXPECT_EQ(runtime::valueFromField(field('D', 8), bytes), Value(reference)) << '"' << bytes << '"';
    }
    const char* const numbers[] = {"   12.50",
                                   " 1.5\xA0",
                                   "\xA0"
                                   "3",
                                   "1.5\x85",
                                   "  -0.005",
                                   "        ",
                                   "12345678.9",
                                   "9223372036854775808",
                                   "\xA0\xA0",
                                   "1\xA0"
                                   "2",
                                   "abc"};
    for (const char* bytes : numbers) {
        for (int decimals : {0, 2}) {
            Decimal reference;
            if (!Decimal::fromFieldText(runtime::fromCp1252(bytes), &reference)) reference = Decimal(0);
            const Value read = runtime::valueFromField(field('N', 20, decimals), bytes);
            EXPECT_EQ(read, Value(reference.round(decimals))) << '"' << bytes << '"';
            EXPECT_EQ(read.number().scale(), reference.round(decimals).scale()) << '"' << bytes << '"';
        }
    }
}

// Includes the empty date and the year 1, whose text needs leading zeros to keep its 8 characters.
TEST(ConversionPaths, DateFieldsWriteTheirDtosText) {
    for (const Date d : {Date(), Date(2026, 3, 31), Date(1, 1, 1), Date(9999, 12, 31), Date(2024, 2, 29)}) {
        const std::string bytes = runtime::fieldBytes(field('D', 8), Value(d), QStringLiteral("T.DBF"));
        EXPECT_EQ(QString::fromLatin1(bytes), d.toDtos());
    }
}

TEST(ConversionPaths, SharedBlankTextsAreOrdinaryValues) {
    // Width 0 must give an empty text that is not null. The widths 255, 256 and 300 lie on both
    // sides of the one-byte limit.
    for (const int width : {0, 1, 40, 255, 256, 300}) {
        Value v = Value::emptyFor('C', width);
        EXPECT_EQ(v.text(), QString(width, u' '));
        EXPECT_FALSE(v.text().isNull());
        QString changed = v.text();
        changed.append(u'x');  // a copy that changes leaves the shared text alone
        EXPECT_EQ(Value::emptyFor('C', width).text(), QString(width, u' '));
    }
}

}  // namespace
