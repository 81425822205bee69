// The rate-table form through its real templates: the effective rates follow
// the rates typed, zero benefits show blank, the bracket-8 tooltip, the year
// in the name text, and BenTabOK set on saving.
#include "tests/records/screens/RecordsTestSupport.h"

#include "kit/controls/Say.h"
#include "kit/services/MessageScript.h"
#include "records/screens/RecordForm.h"
#include "records/screens/ResourceDialog.h"

using namespace records;

namespace records_tests {
namespace {

const QString kTab = QStringLiteral("HTABLAS");

TEST_F(RecordsTest, NewRateTableShowsEffectiveRatesWhileTypingAndIsConfirmedOnSave) {
    QString effectiveBefore, effectiveAfter, benefitShown, tipL8, tipB8, caption;
    InDialog body([&](kit::Dialog& dialog) {
        caption = dialog.windowTitle();
        kit::DialogDriver(dialog).typeInto(1001, QStringLiteral("2027"));
        kit::Form& rates = page(dialog, 0);
        kit::DialogDriver form(rates);
        benefitShown = form.text(1016);
        form.typeInto(1005, QStringLiteral("23.60"));
        effectiveBefore = kit::Say::of(rates, 1301).text();
        form.typeInto(1015, QStringLiteral("20"));
        effectiveAfter = kit::Say::of(rates, 1301).text();
        form.focus(1016);
        tipL8 = page(dialog, 1).widget(1015)->toolTip();
        tipB8 = page(dialog, 1).widget(1016)->toolTip();
        acceptOrLeave(dialog);
    });
    kit::MessageScript script;
    ASSERT_TRUE(QZFICHA(kTab, true, QStringLiteral("Nueva tabla")));
    EXPECT_EQ(caption, QStringLiteral("Nueva tabla"));
    EXPECT_EQ(benefitShown.trimmed(), QString());  // @Z: a zero benefit is blank
    EXPECT_EQ(effectiveBefore, QStringLiteral("23,60"));
    EXPECT_EQ(effectiveAfter, QStringLiteral("18,88"));
    EXPECT_EQ(tipL8, kBracket8Tip);
    EXPECT_EQ(tipB8, kBracket8Tip);
    runtime::WorkArea& area = runtime::Database::require(kTab);
    EXPECT_EQ(area.fieldGet(QStringLiteral("Anyo")).text(), QStringLiteral("2027"));
    EXPECT_EQ(area.fieldGet(QStringLiteral("TipoCC")), Value(dec("23.6")));
    EXPECT_EQ(area.fieldGet(QStringLiteral("BenCC")), Value(Decimal(20)));
    EXPECT_EQ(area.fieldGet(QStringLiteral("BenTabOK")), Value(true));
}

TEST_F(RecordsTest, EditedRateTableShowsItsYearAndKeepsTheCaption) {
    const uint32_t recno = addOfficialRateTable("2026");
    runtime::Database::require(kTab).goTo(recno);
    QString caption, year, effective[7];
    InDialog body([&](kit::Dialog& dialog) {
        caption = dialog.windowTitle();
        year = kit::Say::of(dialog, 902).text();
        for (int row = 0; row < 7; ++row) effective[row] = kit::Say::of(page(dialog, 0), 1301 + row).text();
        kit::DialogDriver(dialog).click(102);
    });
    kit::MessageScript script;
    EXPECT_FALSE(QZFICHA(kTab, false, QStringLiteral("Tabla por año")));
    EXPECT_EQ(caption, QStringLiteral("Tabla por año"));
    EXPECT_EQ(year, QStringLiteral("2026"));
    const char* const expected[7] = {"18,88", "0,75", "1,10", "1,34", "0,04", "1,50", "12,98"};
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(effective[row], QString::fromLatin1(expected[row])) << row + 1;
}

}  // namespace
}  // namespace records_tests
