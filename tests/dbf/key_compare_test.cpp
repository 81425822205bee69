// Key comparison finds the first differing byte eight bytes at a time; it
// must order every pair as the byte-by-byte weights do.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "dbf/Collation.h"

namespace {

// The order of the weights taken one byte at a time, the shorter string first on a tie.
int byWeights(const std::string& a, const std::string& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const int d = int(dbf::collation::weight(uint8_t(a[i]))) - int(dbf::collation::weight(uint8_t(b[i])));
        if (d != 0) return d;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(KeyCompare, EveryPairIsOrderedAsItsWeightsOrderIt) {
    std::mt19937 rng(1234);
    // Long shared prefixes put the first difference anywhere in the words,
    // and bytes whose weights differ from their own order (accented capitals,
    // small letters, bytes above 0x7F, byte 0) decide it.
    const std::string alphabet =
        std::string("Aa \xC1\xE1\xD1\xF1Zz09\x7F\x80\xFF", 15) + std::string(1, '\0');
    for (int i = 0; i < 200000; ++i) {
        const size_t len = rng() % 41;
        std::string a(len, ' ');
        for (char& c : a) c = alphabet[rng() % alphabet.size()];
        std::string b = a;
        if (!b.empty() && rng() % 4 != 0) b[rng() % b.size()] = alphabet[rng() % alphabet.size()];
        if (rng() % 5 == 0) b.resize(rng() % (len + 3), 'A');
        ASSERT_EQ(sign(dbf::collation::compare(a, b)), sign(byWeights(a, b))) << i;
        ASSERT_EQ(sign(dbf::collation::compare(b, a)), sign(byWeights(b, a))) << i;
    }
}

}  // namespace
