// ESWIN collation: the weight table, the order of Spanish names, UPPER().
#include <gtest/gtest.h>

#include <algorithm>

#include "dbf/Collation.h"

using namespace dbf;

namespace {

// The weight of every byte, row = high nibble (the runtime's table for ESWIN).
const int kWeights[256] = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,
    20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,
    40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,
    60,  61,  62,  63,  64,  65,  69,  70,  72,  73,  77,  78,  79,  80,  84,  85,  86,  87,  88,  90,
    94,  95,  96,  97,  98,  99,  103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 118, 119,
    121, 122, 126, 127, 128, 129, 133, 134, 135, 136, 137, 139, 143, 144, 145, 146, 147, 148, 152, 153,
    154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173,
    174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193,
    194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213,
    214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 224, 225, 67,  66,  226, 227, 68,  228, 229, 71,
    75,  74,  230, 76,  82,  81,  231, 83,  232, 89,  92,  91,  233, 234, 93,  235, 236, 101, 100, 237,
    102, 238, 239, 240, 116, 115, 241, 242, 117, 243, 244, 120, 124, 123, 245, 125, 131, 130, 246, 132,
    247, 138, 141, 140, 248, 249, 142, 250, 251, 150, 149, 252, 151, 253, 254, 255,
};

// Goes through the full byte range, since one wrong weight would misplace keys. The table holds
// each value from 0 to 255 once, so different bytes have different weights and two strings compare
// equal only if they are identical.
TEST(Collation, WeightsAreTheRuntimesTable) {
    for (int b = 0; b < 256; ++b) EXPECT_EQ(collation::weight(uint8_t(b)), kWeights[b]) << "byte " << b;
}

// An accent counts at the place where it stands and is no mere tie-break. N weighs 88, Ñ 89 and O
// 90, so NUNEZ comes before NUÑEZ, and A at 65 against Á at 66 puts AZNAR before ÁLVAREZ.
TEST(Collation, SpanishNamesSortWithAccentedLettersAfterTheirBase) {
    // Windows-1252: Á = C1, Ñ = D1.
    std::vector<std::string> names = {
        "OCA\xD1"
        "A RUT",
        "NU\xD1"
        "EZ SOL",
        "NUNEZ LIA",
        "\xD1"
        "ANDU ISA",
        "\xC1"
        "LVAREZ EVA",
        "ALVAREZ LUZ",
        "AZNAR PIA",
        "BAEZ UNA"};
    // compare() gives a signed result, and std::sort needs a strict "less than", hence the test
    // against 0.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return collation::compare(a, b) < 0; });
    const std::vector<std::string> want = {"ALVAREZ LUZ",
                                           "AZNAR PIA",
                                           "\xC1"
                                           "LVAREZ EVA",
                                           "BAEZ UNA",
                                           "NUNEZ LIA",
                                           "NU\xD1"
                                           "EZ SOL",
                                           "\xD1"
                                           "ANDU ISA",
                                           "OCA\xD1"
                                           "A RUT"};
    EXPECT_EQ(names, want);
}

TEST(Collation, PairsCompareAsTheCodePageSays) {
    struct Case {
        const char* lower;
        const char* higher;
        const char* why;
    };
    // Ç weighs 71, between C at 70 and D at 72, so the first letter settles those pairs whatever
    // follows. Accented letters that the code page leaves out, such as â at 241, weigh more than z
    // at 156.
    const Case cases[] = {
        {"CZ",
         "\xC7"
         "A",
         "Ç after every C..."},
        {"\xC7"
         "Z",
         "DA", "...and before D"},
        {"Z", "\xE2", "â (not a code-page letter) after every letter"},
        {"z", "\xAA", "ª after every letter"},
        {"z", "\xBA", "º after every letter"},
        {"O'BRIEN", "O0", "apostrophe before digits"},
        {"9", "A", "digits before letters"},
        {"ZZ", "a", "capitals before small letters"},
        {"Z", "[", "bytes 5B-60 between the capitals and the small letters"},
        {"_", "a", "underscore before small letters"},
        {"ABC", "ABC ", "shorter first when equal over the common part"},
        {"ANA ", "ANAB", "blank before letters"},
        {"\xC9"
         "Z",
         "F", "É before F"},
    };
    for (const auto& c : cases) {
        // Both directions are tested, because a comparison that ignored the order of its arguments
        // could pass one of them.
        EXPECT_LT(collation::compare(c.lower, c.higher), 0) << c.why;
        EXPECT_GT(collation::compare(c.higher, c.lower), 0) << c.why;
    }
    EXPECT_EQ(collation::compare("PE\xD1"
                                 "A",
                                 "PE\xD1"
                                 "A"),
              0);
    // The key decides first and the record number only breaks ties: ANA with 7 comes before ANA
    // with 8, but ANB with 1 still comes after ANA with 8.
    EXPECT_LT(collation::compareEntries("ANA", 7, "ANA", 8), 0);
    EXPECT_GT(collation::compareEntries("ANB", 1, "ANA", 8), 0);
}

TEST(Collation, UpperMapsAsciiAndTheListedAccentedLettersOnly) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The two long rows cover 14 letters that change and 14 bytes that must stay. Those that
    // change drop by 0x20, as E9 becomes C9, but this can't be applied to the whole upper range:
    // DF would turn into BF, which is not a letter.
    const Case cases[] = {
        {"pe\xF1"
         "a",
         "PE\xD1"
         "A"},  // peña -> PEÑA
        {"ch\xE2"
         "teau",
         "CH\xE2"
         "TEAU"},  // château -> CHâTEAU
        {"fran\xE7"
         "ois",
         "FRAN\xC7"
         "OIS"},  // François -> FRANÇOIS
        {"\xE5"
         "sa",
         "\xE5"
         "SA"},                  // åsa -> åSA
        {"jos\xE9", "JOS\xC9"},  // josé -> JOSÉ
        {"\xE0\xE1\xE4\xE8\xEB\xEC\xED\xEF\xF2\xF3\xF6\xF9\xFA\xFC",
         "\xC0\xC1\xC4\xC8\xCB\xCC\xCD\xCF\xD2\xD3\xD6\xD9\xDA\xDC"},
        {"\xE3\xEA\xEE\xF4\xF5\xFB\xFD\xFF\x9A\x9C\x9E\xDF\xAA\xBA",
         "\xE3\xEA\xEE\xF4\xF5\xFB\xFD\xFF\x9A\x9C\x9E\xDF\xAA\xBA"},
        {"o'brien 12", "O'BRIEN 12"},
    };
    for (const auto& c : cases) EXPECT_EQ(collation::upper(c.in), c.out) << c.in;
    // The way down has the same exceptions: Ñ becomes ñ, while  keeps its byte.
    EXPECT_EQ(collation::lower("PE\xD1"
                               "A CH\xC2"
                               "TEAU"),
              "pe\xF1"
              "a ch\xC2"
              "teau");
}

// Replacing bytes by their weights allows a plain byte comparison to give the collation order, so
// weighted keys can serve in ordinary sorted containers.
TEST(Collation, WeightedBytesSortLikeTheComparison) {
    const std::vector<std::string> s = {
        "\xC1"
        "B",
        "AZ",
        "a",
        "[",
        "\xE2",
        "0",
        " ",
        "\xD1",
        "N"};
    // Runs over the full 9 by 9 pairs, including each string with itself, which is where equality
    // is exercised.
    for (const auto& a : s)
        for (const auto& b : s) {
            int c = collation::compare(a, b);
            int w = collation::weighted(a).compare(collation::weighted(b));
            // Only the signs are compared, since the two functions may return different magnitudes
            // for the same order.
            EXPECT_EQ(c < 0, w < 0) << a << " vs " << b;
            EXPECT_EQ(c == 0, w == 0) << a << " vs " << b;
        }
}

}  // namespace
