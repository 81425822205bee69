// The digits and decimals (not only the value) that sums, products, quotients
// and normalizing give: stored amounts and their texts depend on the scale.
#include "runtime/Decimal.h"

#include <gtest/gtest.h>

using runtime::Decimal;

namespace {

Decimal dec(const char* text) {
    return Decimal::fromString(QString::fromLatin1(text));
}

// 10^n as a 128-bit mantissa.
__int128 power10(int n) {
    // Powers such as 10^22 exceed 64 bits, so the arithmetic has to be done in __int128
    // throughout.
    __int128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

void expectParts(const Decimal& d, __int128 mantissa, int scale, const char* what) {
    // Mantissa and scale are compared one by one because Decimal's own equality would accept 1.50
    // for 1.5.
    EXPECT_TRUE(d.mantissa() == mantissa) << what << ": mantissa " << d.toString().toStdString();
    EXPECT_EQ(d.scale(), scale) << what;
}

TEST(DecimalScale, NormalizedStripsOnlyTrailingZeros) {
    // Only zeros after the point may go: 100 with scale 0 stays 100. In the large cases 10^22 at
    // scale 4 loses four zeros and becomes 10^18, 10^22 + 10 loses one, and 10^22 + 1 none.
    const struct {
        Decimal value;
        __int128 mantissa;
        int scale;
    } cases[] = {
        {dec("1.50"), 15, 1},
        {dec("-1.50"), -15, 1},
        {dec("1.5"), 15, 1},
        {dec("-0.03"), -3, 2},
        {dec("-0.30"), -3, 1},
        {dec("100"), 100, 0},
        {dec("2.000"), 2, 0},
        {dec("-7.000"), -7, 0},
        {dec("0.00"), 0, 0},
        {Decimal::fromScaled(power10(22), 4), power10(18), 0},
        {Decimal::fromScaled(-power10(22) - 10, 4), -power10(21) - 1, 3},
        {Decimal::fromScaled(power10(22) + 1, 4), power10(22) + 1, 4},
    };
    for (const auto& c : cases) expectParts(c.value.normalized(), c.mantissa, c.scale, "normalized");
}

TEST(DecimalScale, SumsProductsAndQuotientsKeepTheirDecimals) {
    // A sum or difference takes the larger scale of its operands and keeps it even when the result
    // is zero.
    expectParts(dec("1.50") + dec("0.25"), 175, 2, "1.50 + 0.25");
    expectParts(dec("1.50") + dec("-1.50"), 0, 2, "1.50 + -1.50");
    expectParts(dec("1.5") + dec("0.25"), 175, 2, "1.5 + 0.25");
    expectParts(dec("-3") + dec("0.10"), -290, 2, "-3 + 0.10");
    expectParts(dec("7") + dec("5"), 12, 0, "7 + 5");
    expectParts(dec("1.50") - dec("0.50"), 100, 2, "1.50 - 0.50");
    // Products match multiplying the operands without their trailing zeros: 1.50 * 2.0 is 15
    // (scale 1) times 2 (scale 0), so 30 with scale 1, not 3000 with scale 3.
    expectParts(dec("1.50") * dec("2.0"), 30, 1, "1.50 * 2.0");
    expectParts(dec("-0.5") * dec("0.20"), -10, 2, "-0.5 * 0.20");
    expectParts(dec("970.00") * dec("23.60"), 228920, 1, "970.00 * 23.60");
    // The quotient keeps the decimals asked for, trailing zeros included: 0.50 stays 50 with scale
    // 2.
    expectParts(dec("1.50").div(Decimal(3), 2), 50, 2, "1.50 / 3 to cents");
    expectParts(dec("-2.25").div(dec("0.50"), 2), -450, 2, "-2.25 / 0.50 to cents");
}

}  // namespace
