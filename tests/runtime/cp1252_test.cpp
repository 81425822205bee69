/*
 * Pins the conversion between UTF-16 text and Windows-1252 bytes, character by character and over
 * whole strings. A table written out by hand checks the single-character functions against known
 * values, which a round trip alone cannot do, since a mistake shared by both directions would
 * cancel out. The round trip then covers the full byte range. The refusal cases fix what a failed
 * conversion reports and leaves in its outputs.
 */
#include "runtime/Cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, SpanishLettersAndSymbolsBothWays) {
    struct Case {
        char16_t unicode;
        unsigned char byte;
    };
    const Case cases[] = {
        {u'á', 0xE1},
        {u'é', 0xE9},
        {u'í', 0xED},
        {u'ó', 0xF3},
        {u'ú', 0xFA},
        {u'ü', 0xFC},
        {u'ñ', 0xF1},
        {u'Á', 0xC1},
        {u'É', 0xC9},
        {u'Í', 0xCD},
        {u'Ó', 0xD3},
        {u'Ú', 0xDA},
        {u'Ü', 0xDC},
        {u'Ñ', 0xD1},
        {u'ç', 0xE7},
        {u'Ç', 0xC7},
        {u'º', 0xBA},
        {u'ª', 0xAA},
        {u'¿', 0xBF},
        {u'¡', 0xA1},
        {u'€', 0x80},
        {u'‚', 0x82},
        {u'ƒ', 0x83},
        {u'„', 0x84},
        {u'…', 0x85},
        {u'Š', 0x8A},
        {u'Œ', 0x8C},
        {u'Ž', 0x8E},
        {u'‘', 0x91},
        {u'’', 0x92},
        {u'“', 0x93},
        {u'”', 0x94},
        {u'–', 0x96},
        {u'—', 0x97},
        {u'™', 0x99},
        {u'š', 0x9A},
        {u'œ', 0x9C},
        {u'ž', 0x9E},
        {u'Ÿ', 0x9F},
        {u'\u00A0', 0xA0},
        {u'ÿ', 0xFF},
        {u'A', 0x41},
        {u'\0', 0x00},
        {u'\x1A', 0x1A},
        // undefined bytes pass through as the control character of the same number
        {u'\u0081', 0x81},
        {u'\u008D', 0x8D},
        {u'\u008F', 0x8F},
        {u'\u0090', 0x90},
        {u'\u009D', 0x9D},
    };
    for (const auto& c : cases) {
        // The byte is printed as an int because a stream would show an unsigned char as a raw
        // character.
        EXPECT_EQ(runtime::cp1252ToUnicode(c.byte), c.unicode) << int(c.byte);
        EXPECT_EQ(runtime::cp1252ByteOf(QChar(c.unicode)), int(c.byte)) << int(c.byte);
    }
}

TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    // Byte 0 comes first, so the conversion has to go by the string's length; stopping at a NUL
    // would yield empty text and fail the size check.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const QString text = runtime::fromCp1252(all);
    ASSERT_EQ(text.size(), 256);
    std::string back;
    ASSERT_TRUE(runtime::toCp1252(text, &back));
    EXPECT_EQ(back, all);
}

TEST(Cp1252, RefusesCharactersOutsideTheCodePage) {
    struct Case {
        QString text;
        // Position of the first character without a byte, or -1 when the whole text fits; in "año
        // ✓" the check mark is at index 4.
        int badIndex;
    };
    const Case cases[] = {
        {QStringLiteral("Peña €"), -1},       {QStringLiteral("Łódź"), 0},   {QStringLiteral("año ✓"), 4},
        {QStringLiteral("x\u0080"), 1},  // the C1 control with no byte of its own
        {QStringLiteral("ok \U0001F600"), 3}, {QStringLiteral("\u0100"), 0},
    };
    for (const auto& c : cases) {
        // Both outputs start with marker values, so the checks can tell "left alone" from
        // "written".
        std::string out = "untouched";
        int bad = -7;
        const bool ok = runtime::toCp1252(c.text, &out, &bad);
        EXPECT_EQ(runtime::firstNonCp1252(c.text), c.badIndex) << c.text.toStdString();
        if (c.badIndex < 0) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(runtime::fromCp1252(out), c.text);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(bad, c.badIndex);
            EXPECT_EQ(out, "untouched");
        }
    }
    EXPECT_FALSE(runtime::isCp1252(QChar(0x2713)));
    EXPECT_TRUE(runtime::isCp1252(QChar(0x20AC)));
}

TEST(Cp1252, KnownEncodingOfAWord) {
    std::string out;
    ASSERT_TRUE(runtime::toCp1252(QStringLiteral("Nómina €"), &out));
    EXPECT_EQ(out, std::string("N\xF3mina \x80"));
    EXPECT_EQ(runtime::cp1252Length(QStringLiteral("Nómina €")), 8);
    // The emoji takes two UTF-16 units, so the QString has size 3, yet the expected length is 2: a
    // surrogate pair counts as one character.
    EXPECT_EQ(runtime::cp1252Length(QStringLiteral("a\U0001F600")), 2);
}

}  // namespace
