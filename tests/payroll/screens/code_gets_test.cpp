// The key filter of a one-letter code field on a real edit control.
#include "tests/payroll/PayrollTestSupport.h"

#include "kit/Form.h"
#include "kit/controls/Get.h"
#include "payroll/screens/CodeGets.h"

#include <QTest>
#include <QWidget>

using namespace payroll;

namespace payroll_tests {
namespace {

TEST(KeyFilter, InstalledOnAnEditControlSwallowsOtherLetters) {
    QWidget root;
    kit::Form form("PRUEBA", &root);
    kit::Get& get = kit::Get::create(form, QRect(0, 0, 80, 20), 101);
    Value jornada = " ";
    get.bind(kit::Binding<Value>::to(jornada), 1).setPicture("!");
    QZLETRAGET(get, "JORNADA");
    root.show();
    root.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    get.edit()->setFocus();
    QTest::keyClick(get.edit(), Qt::Key_X);
    EXPECT_EQ(get.text().trimmed(), "");
    QTest::keyClick(get.edit(), Qt::Key_Home);
    QTest::keyClick(get.edit(), Qt::Key_C, Qt::ShiftModifier);
    EXPECT_EQ(get.text(), "C");
}

}  // namespace
}  // namespace payroll_tests
