/*
 * Checks how values are shown through picture strings and read back from them. parsePicture()
 * splits a picture into its @ functions and its mask, and editPicture() also fills in a missing
 * mask from the value's kind, width and decimals. transform() goes from value to text, and
 * parseEdited() goes from text back to a value or refuses it. Most tests are tables of cases run
 * through one of these calls, and a round trip ties the last two together.
 */
#include "runtime/Picture.h"

#include <gtest/gtest.h>

using runtime::Date;
using runtime::Decimal;
using runtime::PictureSlot;
using runtime::Value;

namespace {

// Built from text so the decimal is exact and keeps the scale written, as in "0.00".
Value num(const char* text) {
    return Value(Decimal::fromString(QString::fromLatin1(text)));
}

struct TransformCase {
    Value value;
    const char* picture;
    QString shown;
};

// A number fills its mask from the right, rounded to the mask's decimals: 123456.785 becomes
// 123456.79 and, with @E swapping point and comma, "123.456,79". A number that does not fit gives
// asterisks across the mask instead of cut digits. Without a mask it takes just the characters it
// needs.
TEST(Transform, NumberPictures) {
    // The sign needs a place of its own. -123.45 puts it where the unused group separator would
    // stand, but -999999.99 fills all six whole digits and becomes asterisks. -0.001 rounds to
    // zero and loses its sign. A blank that closes the mask is kept after the number, and after
    // the asterisks too.
    const TransformCase cases[] = {
        {num("1234.5"), "@E 999,999.99", "  1.234,50"},
        {num("0"), "@E 999,999.99", "      0,00"},
        {num("999999.99"), "@E 999,999.99", "999.999,99"},
        {num("123456.785"), "@E 999,999.99", "123.456,79"},
        {num("0.005"), "@E 999,999.99", "      0,01"},
        {num("12"), "@E 999,999.99", "     12,00"},
        {num("-1234.5"), "@E 999,999.99", " -1.234,50"},
        {num("-12.5"), "@E 999,999.99", "    -12,50"},
        {num("-123.45"), "@E 999,999.99", "   -123,45"},
        {num("1000000"), "@E 999,999.99", "**********"},
        {num("-999999.99"), "@E 999,999.99", "**********"},
        {num("23.6"), "@E 99.99", "23,60"},
        {num("4.7"), "@E 99.99", " 4,70"},
        {num("100"), "@E 99.99", "*****"},
        {num("1.5"), "@Z 99.99", " 1.50"},
        {num("0"), "@Z 99.99", "     "},
        {num("0.00"), "@Z 99.99", "     "},
        {num("5"), "@K 99999", "    5"},
        {num("123456"), "@K 99999", "*****"},
        {num("2026"), "9999", "2026"},
        {num("5"), "99", " 5"},
        {num("100"), "99", "**"},
        {num("1234"), "999999", "  1234"},
        {num("12345678"), "99999999", "12345678"},
        {num("2026"), "@E 9,999", "2.026"},
        {num("999"), "@E 9,999", "  999"},
        {num("12345"), "@E 9,999", "*****"},
        {num("365"), "@E 999", "365"},
        {num("1000"), "@E 999", "***"},
        {num("1000"), "@E 99,999", " 1.000"},
        {num("1234567.8"), "@E 99,999,999.99", " 1.234.567,80"},
        {num("9999.99"), "@E 9,999.99", "9.999,99"},
        {num("10000"), "@E 9,999.99", "********"},
        {num("8"), "@E 999,999,999,999.99 ", "              8,00 "},
        {num("-8"), "@E 999,999,999,999.99 ", "             -8,00 "},
        {num("1000000000000"), "@E 999,999,999,999.99 ", "****************** "},
        {num("1234.5"), "9999.99", "1234.50"},
        {num("40"), "999.99", " 40.00"},
        {num("1500"), "99999.99", " 1500.00"},
        {num("-0.001"), "99.99", " 0.00"},
        {num("12"), "@B 9999", "12  "},
        {num("1.50"), "@E", "1,50"},
        {num("7"), "", "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runtime::transform(c.value, QString::fromLatin1(c.picture)), c.shown)
            << c.value.number().toString().toStdString() << " with \"" << c.picture << "\"";
}

// Text goes through the mask from the left, one character to a position: "ab" under "!X" raises
// only the a. A literal in the mask uses up a character unless @R is given, so "1234" under
// "99-99" loses its 3 and gives "12-4". A text shorter than a mask of digits is not padded, but
// with @R the rest of the mask is still laid out, as in "12-  ".
TEST(Transform, TextDateAndLogicalPictures) {
    // The empty date keeps its dashes under @D and turns into ten blanks under @Z. Nil gives an
    // empty text.
    const TransformCase cases[] = {
        {Value("juan pérez"), "@!", "JUAN PÉREZ"},
        {Value("peña"), "@!", "PEÑA"},
        {Value("x"), "@!", "X"},
        {Value("12345678"), "99999999", "12345678"},
        {Value("12"), "9999", "12"},
        {Value("ab"), "!X", "Ab"},
        {Value("1234"), "@R 99-99", "12-34"},
        {Value("1234"), "99-99", "12-4"},  // without @R a literal takes a character's place
        {Value("12"), "@R 99-99", "12-  "},
        {Value("ABCDEFG"), "@S5", "ABCDE"},
        {Value("Nómina"), "", "Nómina"},
        {Value(Date(2026, 5, 1)), "", "01-05-2026"},
        {Value(Date(2026, 5, 1)), "@D", "01-05-2026"},
        {Value(Date()), "@D", "  -  -    "},
        {Value("01/05/2026"), "@D", "01-05-2026"},
        {Value("  "), "@Z", "  "},
        {Value(Date()), "@Z", "          "},
        {Value(true), "", "T"},
        {Value(false), "L", "F"},
        {Value(true), "Y", "Y"},
        {Value(), "@!", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runtime::transform(c.value, QString::fromLatin1(c.picture)), c.shown)
            << "\"" << c.picture << "\" gave "
            << runtime::transform(c.value, QString::fromLatin1(c.picture)).toStdString();
}

// The width counts the point and the decimals: 8 with 2 decimals leaves 8 - 1 - 2 = 5 whole
// digits, "99999.99". Without decimals there is no point, and 4 gives "9999".
TEST(Picture, FieldPictureFromWidthAndDecimals) {
    struct Case {
        int width, decimals;
        const char* picture;
    };
    const Case cases[] = {{8, 2, "99999.99"},      {5, 2, "99.99"}, {4, 0, "9999"},
                          {12, 2, "999999999.99"}, {3, 1, "9.9"},   {1, 0, "9"}};
    for (const auto& c : cases)
        EXPECT_EQ(runtime::fieldPicture(c.width, c.decimals), QString::fromLatin1(c.picture));
}

TEST(Picture, ParseSplitsFunctionsAndTemplate) {
    const auto e = runtime::parsePicture(QStringLiteral("@E 999,999.99"));
    EXPECT_TRUE(e.exchange);
    EXPECT_FALSE(e.blankWhenZero);
    // The blank between the functions and the template belongs to neither.
    EXPECT_EQ(e.mask, QStringLiteral("999,999.99"));
    EXPECT_EQ(e.length(), 10);
    // Positions count from 0, so the point of "999,999.99" is at 7. The mask keeps its point even
    // under @E; only decimalChar() tells that a comma is shown there.
    EXPECT_EQ(e.decimalPos, 7);
    EXPECT_EQ(e.positions[0], PictureSlot::Digit);
    EXPECT_EQ(e.positions[3], PictureSlot::Literal);
    EXPECT_FALSE(e.isEditable(7));
    EXPECT_EQ(e.decimalChar(), u',');

    const auto k = runtime::parsePicture(QStringLiteral("@K 99999"));
    EXPECT_TRUE(k.clearOnFirstKey);
    EXPECT_EQ(k.mask, QStringLiteral("99999"));

    const auto z = runtime::parsePicture(QStringLiteral("@Z "));
    EXPECT_TRUE(z.blankWhenZero);
    EXPECT_TRUE(z.mask.isEmpty());

    const auto up = runtime::parsePicture(QStringLiteral("@!"));
    EXPECT_TRUE(up.upper);
    EXPECT_TRUE(up.mask.isEmpty());

    // The number after S ends at the first character that is not a digit, so the R that follows is
    // read as a function of its own.
    const auto s = runtime::parsePicture(QStringLiteral("@S12R !!!"));
    EXPECT_EQ(s.scrollWidth, 12);
    EXPECT_TRUE(s.remain);
    EXPECT_EQ(s.mask, QStringLiteral("!!!"));

    const auto plain = runtime::parsePicture(QStringLiteral("9999"));
    EXPECT_TRUE(plain.functions.isEmpty());
    EXPECT_EQ(plain.mask, QStringLiteral("9999"));
}

// Only a missing mask is made up. Numbers get the same mask as a field of that width and decimals,
// texts get one X per character, or one ! under @!, and a date gets ten positions although its
// width is 8. "@K 99999" keeps its five digits although the width given is 8.
TEST(Picture, EditPictureFillsTheMissingTemplate) {
    using K = Value::Kind;
    EXPECT_EQ(runtime::editPicture(QString(), K::Numeric, 8, 2).mask, QStringLiteral("99999.99"));
    EXPECT_EQ(runtime::editPicture(QStringLiteral("@Z "), K::Numeric, 5, 2).mask, QStringLiteral("99.99"));
    EXPECT_EQ(runtime::editPicture(QStringLiteral("@!"), K::Character, 3, 0).mask, QStringLiteral("!!!"));
    EXPECT_EQ(runtime::editPicture(QString(), K::Character, 2, 0).mask, QStringLiteral("XX"));
    EXPECT_EQ(runtime::editPicture(QString(), K::Date, 8, 0).mask, QStringLiteral("99-99-9999"));
    EXPECT_EQ(runtime::editPicture(QString(), K::Logical, 1, 0).mask, QStringLiteral("L"));
    EXPECT_EQ(runtime::editPicture(QStringLiteral("@K 99999"), K::Numeric, 8, 0).mask,
              QStringLiteral("99999"));
}

// What a position takes depends on the mask and on the kind of value being edited: a 9 takes a
// minus sign for a number but not for a text. Literals and positions past the mask take nothing.
TEST(Picture, WhatEachPositionAccepts) {
    using K = Value::Kind;
    const auto n = runtime::parsePicture(QStringLiteral("99.99"));
    EXPECT_TRUE(n.accepts(0, u'5', K::Numeric));
    EXPECT_TRUE(n.accepts(0, u'-', K::Numeric));
    EXPECT_FALSE(n.accepts(0, u'a', K::Numeric));
    EXPECT_FALSE(n.accepts(2, u'5', K::Numeric));  // the point
    EXPECT_FALSE(n.accepts(9, u'5', K::Numeric));  // beyond the template

    // One position of each sort, in order: 0 is 9, 1 is A, 2 is N, 3 is !, 4 is L and 5 is Y.
    const auto t = runtime::parsePicture(QStringLiteral("9AN!LY"));
    EXPECT_TRUE(t.accepts(0, u'7', K::Character));
    EXPECT_FALSE(t.accepts(0, u'-', K::Character));  // a text '9' takes digits only
    EXPECT_TRUE(t.accepts(1, u'ñ', K::Character));
    EXPECT_FALSE(t.accepts(1, u'1', K::Character));
    EXPECT_TRUE(t.accepts(2, u'1', K::Character));
    EXPECT_FALSE(t.accepts(2, u'-', K::Character));
    EXPECT_TRUE(t.accepts(3, u'-', K::Character));
    EXPECT_TRUE(t.accepts(4, u't', K::Logical));
    EXPECT_FALSE(t.accepts(4, u'x', K::Logical));
    EXPECT_FALSE(t.accepts(5, u't', K::Logical));
    EXPECT_EQ(t.inputChar(3, u'ñ'), u'Ñ');
    EXPECT_EQ(t.inputChar(1, u'ñ'), u'ñ');
    // @! raises letters even where there is no mask position to say so.
    EXPECT_EQ(runtime::parsePicture(QStringLiteral("@!")).inputChar(0, u'é'), u'É');
}

TEST(ParseEdited, Numbers) {
    struct Case {
        const char* picture;
        const char* shown;
        int width, decimals;
        const char* value;  // nullptr: refused
    };
    // Under @E the point only groups digits, so " 1.234" is 1234, while the comma marks the
    // decimals. "123456.78" needs nine characters and is refused for a width of 8, but "0.125" is
    // rounded to 0.13, not refused. An empty or blank text is zero, and a width of 0 does not turn
    // "2026" away.
    const Case cases[] = {
        {"@E 999,999.99", "  1.234,50", 9, 2, "1234.5"},
        {"@E 999,999.99", "      0,00", 9, 2, "0"},
        {"@E 999,999.99", "", 9, 2, "0"},
        {"@E 999,999.99", "    -12,50", 9, 2, "-12.5"},
        {"@E 999,999.99", " 1.234", 9, 2, "1234"},
        {"@E 999,999.99", "**********", 9, 2, nullptr},
        {"99999.99", " 1500.00", 8, 2, "1500"},
        {"99999.99", "123456.78", 8, 2, nullptr},
        {"99.99", "0.125", 5, 2, "0.13"},
        {"99.99", "12a", 5, 2, nullptr},
        {"99.99", "1-2", 5, 2, nullptr},
        {"99.99", "1.2.3", 5, 2, nullptr},
        {"@K 99999", "    5", 5, 0, "5"},
        {"@Z 99.99", "     ", 5, 2, "0"},
        {"9999", "2026", 0, 0, "2026"},
    };
    for (const auto& c : cases) {
        // A marker value: a refused text must leave the output as it was.
        Value out("untouched");
        const bool ok = runtime::parseEdited(QString::fromLatin1(c.shown),
                                             runtime::parsePicture(QString::fromLatin1(c.picture)),
                                             Value::Kind::Numeric, c.width, c.decimals, &out);
        EXPECT_EQ(ok, c.value != nullptr) << c.picture << " \"" << c.shown << "\"";
        EXPECT_EQ(out, c.value ? num(c.value) : Value("untouched")) << c.shown;
    }
}

// Each number fits nine characters with two decimals, up to "999999.99" and "-99999.99", so none
// may be refused on the way back. Equality ignores the scale, so 0 matches what is read from
// "0,00".
TEST(ParseEdited, NumbersRoundTripThroughTheirPicture) {
    const auto picture = runtime::parsePicture(QStringLiteral("@E 999,999.99"));
    for (const char* text : {"0", "0.01", "-0.5", "1234.56", "999999.99", "-99999.99", "100000"}) {
        Value back;
        ASSERT_TRUE(runtime::parseEdited(runtime::transform(num(text), picture), picture,
                                         Value::Kind::Numeric, 9, 2, &back))
            << text;
        EXPECT_EQ(back, num(text)) << text;
    }
}

TEST(ParseEdited, TextDateLogical) {
    using K = Value::Kind;
    // The picture goes through editPicture() first, so an empty one gets the mask of its kind. The
    // shown text is read as UTF-8 because it may hold accented letters.
    auto parse = [](const char* picture, const char* shown, K kind, int width, Value* out) {
        return runtime::parseEdited(QString::fromUtf8(shown),
                                    runtime::editPicture(QString::fromLatin1(picture), kind, width, 0), kind,
                                    width, 0, out);
    };
    Value v;
    ASSERT_TRUE(parse("@R 99-99", "12-34", K::Character, 4, &v));
    EXPECT_EQ(v, Value("1234"));
    ASSERT_TRUE(parse("@!", "peña", K::Character, 6, &v));
    // The result is raised by @! and padded to the width of 6, hence the two blanks.
    EXPECT_EQ(v, Value("PEÑA  "));
    // Blanks past the width are dropped, but letters past it, as in "abcdef" for a width of 4,
    // make the text refused.
    ASSERT_TRUE(parse("", "abc   ", K::Character, 3, &v));
    EXPECT_EQ(v, Value("abc"));
    EXPECT_FALSE(parse("", "abcdef", K::Character, 4, &v));

    ASSERT_TRUE(parse("", "01-05-2026", K::Date, 8, &v));
    EXPECT_EQ(v, Value(Date(2026, 5, 1)));
    // A date mask with no digits filled in is the empty date, not an error, while a day that does
    // not exist, such as 31 February, is refused.
    ASSERT_TRUE(parse("", "  -  -    ", K::Date, 8, &v));
    EXPECT_EQ(v, Value(Date()));
    EXPECT_FALSE(parse("", "31-02-2026", K::Date, 8, &v));

    // S counts as true and a blank as false; a letter that means neither is refused.
    ASSERT_TRUE(parse("", "S", K::Logical, 1, &v));
    EXPECT_EQ(v, Value(true));
    ASSERT_TRUE(parse("", " ", K::Logical, 1, &v));
    EXPECT_EQ(v, Value(false));
    EXPECT_FALSE(parse("", "Q", K::Logical, 1, &v));
}

}  // namespace
