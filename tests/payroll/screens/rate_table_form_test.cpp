// The effective-rate labels of the rate-table form follow the typed rates.
#include "tests/payroll/PayrollTestSupport.h"

#include "kit/Form.h"
#include "kit/controls/Get.h"
#include "kit/controls/Say.h"
#include "kit/services/MessageScript.h"
#include "payroll/screens/RateTableForm.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

using namespace payroll;

namespace payroll_tests {
namespace {

TEST(RateTableForm, EffectiveRateLabelsFollowTheTypedReduction) {
    const Dictionary dict = QZDEF("HTABLAS");
    Values table = officialTableValues("2026");
    QWidget root;
    kit::Form page("QZ_TAB1", &root);
    std::vector<kit::Control*> refreshables;
    for (int row = 1; row <= 7; ++row) kit::Say::create(page, QRect(100, row * 20, 60, 18), {}, 1300 + row);
    for (int row = 1; row <= 7; ++row)
        QZTABSAY(page, refreshables, table, dict, row, 1300 + row, root.font());
    ASSERT_EQ(refreshables.size(), 7u);
    EXPECT_EQ(kit::Say::of(page, 1301).text(), "18,88");
    EXPECT_EQ(kit::Say::of(page, 1307).text(), "12,98");

    const int benCC = QZPOS(dict, "BenCC") - 1;
    kit::Get& get = kit::Get::create(page, QRect(0, 0, 80, 20), 201);
    get.bind({[&] { return table[benCC]; }, [&](const Value& v) { table[benCC] = v; }}, 5, 2);
    QZTABCHANGE(get, refreshables);
    root.show();
    root.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    get.edit()->setFocus();
    QTest::keyClick(get.edit(), Qt::Key_Home);
    QTest::keyClick(get.edit(), Qt::Key_5);  // the first digit replaces the number
    EXPECT_EQ(table[benCC], Value(dec("5")));
    EXPECT_EQ(kit::Say::of(page, 1301).text(), "22,42");
    QTest::keyClick(get.edit(), Qt::Key_0);
    EXPECT_EQ(table[benCC], Value(dec("50")));
    EXPECT_EQ(kit::Say::of(page, 1301).text(), "11,80");
    EXPECT_EQ(kit::Say::of(page, 1307).text(), "12,98");  // the large-family row does not use BenCC
}

}  // namespace
}  // namespace payroll_tests
