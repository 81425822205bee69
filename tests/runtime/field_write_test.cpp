// Field bytes written in place into a record buffer must be the bytes
// fieldBytes() and Decimal::toFieldBytes() give, with the same errors, on both
// sides of the 64-bit shortcut for numbers.
#include "runtime/Cp1252.h"
#include "runtime/FieldValue.h"
#include "runtime/RuntimeError.h"
#include "tests/runtime/FieldInfoFor.h"

#include <gtest/gtest.h>

#include <optional>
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

// The bytes written in place (between guard bytes that must stay), or the
// error's general code.
struct Written {
    // Empty both when writeFieldBytes() answers false and when it raises; genCode stays 0 in the
    // first case.
    std::optional<std::string> bytes;
    int genCode = 0;
};

// Runs writeFieldBytes() on the middle of a buffer two bytes longer than the field. The buffer
// outlives the try block, so the guard bytes are checked on the error path too: a put that raises
// must not have written outside its field either.
Written writeInPlace(const dbf::FieldInfo& f, const Value& value) {
    // A field of width 0 still gets a valid buffer, "##", with nothing between the guards.
    std::string buffer(size_t(f.width) + 2, '#');
    Written w;
    try {
        if (runtime::writeFieldBytes(f, value, QStringLiteral("T.DBF"), buffer.data() + 1))
            w.bytes = buffer.substr(1, f.width);
    } catch (const runtime::RuntimeError& e) {
        w.genCode = e.genCode;
    }
    EXPECT_EQ(buffer.front(), '#');
    EXPECT_EQ(buffer.back(), '#');
    return w;
}

const char* const kNumbers[] = {
    "0",
    "0.00",
    "-0.004",
    "0.005",
    "-0.005",
    "-0.5",
    "0.5",
    "1",
    "-1",
    "7",
    "12.5",
    "-1234.565",
    "0.000000000000000001",
    "0.123456789012345678",
    "-0.999999999999999999",
    "9223372036854775807",
    "-9223372036854775807",
    "9223372036854775808",
    "-9223372036854775808",
    "922337203685477580.7",
    "92233720368547758.075",
    "-92233720368547758.075",
    "999999999999999999",
    "1000000000000000000",
    "99999999999999999.995",
    "18446744073709551616",
    "170141183460469231731687303715884105727",
    "-170141183460469231731687303715884105727",
};

TEST(FieldWrite, NumbersInPlaceAreDecimalsFieldBytesAtEveryWidth) {
    for (const char* text : kNumbers) {
        const Decimal d = dec(text);
        for (int decimals : {0, 1, 2, 5, 17, 18, 19, 30}) {
            for (int width = 0; width <= 44; ++width) {
                SCOPED_TRACE(std::string(text) + " in " + std::to_string(width) + "." +
                             std::to_string(decimals));
                std::string expected;
                int expectedCode = 0;
                try {
                    if (!d.toFieldBytes(width, decimals, &expected)) expectedCode = runtime::kEgDataWidth;
                } catch (const runtime::RuntimeError& e) {
                    expectedCode = e.genCode;
                }
                const Written w = writeInPlace(field('N', width, decimals), Value(d));
                EXPECT_EQ(w.genCode, expectedCode);
                if (expectedCode == 0) {
                    ASSERT_TRUE(w.bytes);
                    EXPECT_EQ(*w.bytes, expected);
                }
                // fieldBytes gives the same.
                try {
                    EXPECT_EQ(
                        runtime::fieldBytes(field('N', width, decimals), Value(d), QStringLiteral("T.DBF")),
                        expected);
                } catch (const runtime::RuntimeError& e) {
                    EXPECT_EQ(e.genCode, expectedCode);
                }
            }
        }
    }
}

// A put in place can end in three ways: the bytes are written, the answer is false, or an error is
// raised. fieldBytes() runs first on the same field and value and gives the bytes or the code to
// expect.
TEST(FieldWrite, OtherFieldsInPlaceAreFieldBytesOrLeftToTheCaller) {
    struct Case {
        const char* what;
        dbf::FieldInfo field;
        Value value;
        bool inPlace;  // false: the caller fits fieldBytes' answer
    };
    const Case cases[] = {
        {"a padded text", field('C', 10), Value("ANA"), true},
        {"a text of the width", field('C', 3), Value("ANA"), true},
        {"blanks past the width", field('C', 3), Value("ANA   "), true},
        {"Windows-1252 letters", field('C', 6), Value(QStringLiteral("PEÑA€")), true},
        {"a text too wide", field('C', 2), Value("ANA"), true},
        {"a character outside Windows-1252", field('C', 5), Value(QStringLiteral("AN一")), true},
        {"a number for a text", field('C', 5), Value(Decimal(1)), true},
        {"a date", field('D', 8), Value(Date(2026, 12, 19)), true},
        {"the empty date", field('D', 8), Value(Date()), true},
        {"a date in a wider field", field('D', 10), Value(Date(2026, 12, 19)), false},
        {"a logical", field('L', 1), Value(true), true},
        {"a logical in a wider field", field('L', 3), Value(false), false},
        {"a text for a logical", field('L', 1), Value("T"), true},
        {"another type", field('M', 10), Value("X"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<std::string> expected;
        int expectedCode = 0;
        try {
            expected = runtime::fieldBytes(c.field, c.value, QStringLiteral("T.DBF"));
        } catch (const runtime::RuntimeError& e) {
            expectedCode = e.genCode;
        }
        const Written w = writeInPlace(c.field, c.value);
        EXPECT_EQ(w.genCode, expectedCode);
        // A case that raises has no answer to check, so its inPlace flag is not looked at.
        if (expectedCode != 0) continue;
        // A date is eight bytes, so in a field of width 10 writeFieldBytes() must answer false and
        // leave w.bytes empty, even though fieldBytes() has an answer.
        EXPECT_EQ(w.bytes.has_value(), c.inPlace);
        if (w.bytes) {
            EXPECT_EQ(*w.bytes, *expected);
        }
    }
}

TEST(FieldWrite, DatesAreTheirDtosTextOnEveryDayOfTheStoredYears) {
    const Date first(1, 1, 1);
    const Date last(9999, 12, 31);
    // The loop below counts from this day, so it has to be a real date.
    ASSERT_FALSE(first.isEmpty());
    // The 400 extra days at each end step outside years 1 to 9999. Days that give an empty date
    // are skipped. With over 3.6 million days to try, the ASSERTs stop at the first wrong one
    // instead of reporting each.
    for (std::int64_t day = first.julianDay() - 400; day <= last.julianDay() + 400; ++day) {
        const Date date = Date::fromJulianDay(day);
        if (date.isEmpty()) continue;
        const Written w = writeInPlace(field('D', 8), Value(date));
        ASSERT_TRUE(w.bytes) << day;
        ASSERT_EQ(*w.bytes, date.toDtos().toStdString()) << day;
    }
}

// Drops only the blank U+0020, so a closing tab or no-break space stays. The result is a view into
// t and holds only while t lives; a temporary argument is good until the end of the full
// expression.
QStringView withoutTrailingBlanks(const QString& t) {
    qsizetype end = t.size();
    while (end > 0 && t.at(end - 1) == u' ') --end;
    return QStringView(t).left(end);
}

TEST(FieldWrite, TextComparedInPlaceAgreesWithTheReadText) {
    const std::string bytes[] = {"",
                                 "   ",
                                 "ANA",
                                 "ANA   ",
                                 " ANA",
                                 "PE\xd1"
                                 "A ",
                                 "\x80\x81 ",
                                 "A\tB  ",
                                 "ANA\xa0"};
    const QString texts[] = {QString(),
                             QStringLiteral(" "),
                             QStringLiteral("ANA"),
                             QStringLiteral("ANA      "),
                             QStringLiteral(" ANA"),
                             QStringLiteral("PEÑA"),
                             QStringLiteral("€\u0081"),
                             QStringLiteral("A\tB"),
                             QStringLiteral("ANA\u00a0"),
                             QStringLiteral("ana"),
                             QStringLiteral("ANA\t"),
                             QStringLiteral("\u0080\u0081")};
    for (const std::string& b : bytes)
        for (const QString& t : texts)
            EXPECT_EQ(runtime::fieldTextEquals(b, t),
                      withoutTrailingBlanks(runtime::fromCp1252(b)) == withoutTrailingBlanks(t))
                << b << " / " << t.toStdString();
    // Every byte against the character it reads as, and a neighbour.
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, char(b));
        const QString read = runtime::fromCp1252(one);
        EXPECT_EQ(runtime::fieldTextEquals(one, read), true) << b;
        const QString other(QChar(char16_t(read.at(0).unicode() + 1)));
        EXPECT_EQ(runtime::fieldTextEquals(one, other),
                  withoutTrailingBlanks(read) == withoutTrailingBlanks(other))
            << b;
    }
}

}  // namespace
