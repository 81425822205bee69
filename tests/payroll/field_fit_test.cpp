// Whether a number fits its field is counted from its digits when it has no
// more decimals than the field; that must agree with the length of the text
// the field would store, for any sign, size, scale, width and decimals.
#include "payroll/RecordValues.h"
#include "runtime/Decimal.h"

#include <gtest/gtest.h>

using namespace payroll;

namespace {

using runtime::Decimal;

TEST(FieldFit, NumbersFitExactlyWhenTheirFieldTextDoes) {
    const std::int64_t mantissas[] = {0,
                                      1,
                                      5,
                                      9,
                                      10,
                                      99,
                                      100,
                                      12345,
                                      99999,
                                      100000,
                                      999999999,
                                      1000000000,
                                      123456789012345,
                                      999999999999999,
                                      1000000000000000,
                                      4000000000000000000};
    int compared = 0;
    for (std::int64_t m : mantissas) {
        for (int sign : {1, -1}) {
            for (int scale = 0; scale <= 6; ++scale) {
                const Decimal number = Decimal::fromScaled(sign * m, scale);
                for (int decimals = 0; decimals <= 5; ++decimals) {
                    for (int width = 0; width <= 22; ++width) {
                        const FieldDef field{QStringLiteral("Importe"), 'N', width, decimals, {}};
                        QString text;
                        const bool written = number.toFieldText(width, decimals, &text);
                        ASSERT_EQ(payroll::fitsField(field, runtime::Value(number)), written)
                            << sign * m << "e-" << scale << " in " << width << "," << decimals;
                        ++compared;
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 0);
}

TEST(FieldFit, TextsFitWithoutTheirTrailingBlanks) {
    const FieldDef field{QStringLiteral("Nombre"), 'C', 4, 0, {}};
    struct Case {
        const char16_t* text;
        bool fits;
    };
    const Case cases[] = {{u"", true},       {u"ABCD", true},   {u"ABCD    ", true}, {u"ABCDE", false},
                          {u"  AB  ", true}, {u" ABCD", false}, {u"ÁÉÍÓ ", true},    {u"ÁÉÍÓÚ", false}};
    for (const Case& c : cases)
        EXPECT_EQ(payroll::fitsField(field, runtime::Value(QString::fromUtf16(c.text))), c.fits)
            << QString::fromUtf16(c.text).toStdString();
}

}  // namespace
