// The automatic recalculation on a real edit control of the payslip form: a typed character that
// makes the calculation fail is taken back.
#include "tests/payroll/PayrollTestSupport.h"

#include "kit/Form.h"
#include "kit/controls/Get.h"
#include "kit/services/MessageScript.h"
#include "payroll/ModuleState.h"
#include "payroll/screens/AutoRecalcGets.h"

#include <QTest>
#include <QWidget>

using namespace payroll;

namespace payroll_tests {
namespace {

using AutoRecalcTest = MarchPayslipTest;

TEST_F(AutoRecalcTest, TypedCharacterThatMakesTheCalculationFailIsTakenBack) {
    const Dictionary dict = QZDEF("HNOMINA");
    payroll::setValue(dict, payslip_, "Modo", "H");
    payroll::setValue(dict, payslip_, "HorasMes", Decimal(80));
    const int hours = QZPOS(dict, "HorasMes") - 1;
    QWidget root;
    kit::Form form("QZ_NOM", &root);
    kit::Get& get = kit::Get::create(form, QRect(0, 0, 80, 20), 109);
    get.bind({[&] { return payslip_[hours]; }, [&](const Value& v) { payslip_[hours] = v; }}, 6, 2);
    kit::Get& other = kit::Get::create(form, QRect(0, 30, 80, 20), 110);
    std::vector<kit::Control*> edits{&get, &other};
    std::vector<kit::Control*> labels;
    QZAUTOGET(get, payslip_, edits, labels, 1);
    root.show();
    root.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    get.edit()->setFocus();
    kit::MessageScript script;
    script.stop("Nómina", "Con salario por horas indique las horas del mes.");
    QTest::keyClick(get.edit(), Qt::Key_Home);
    QTest::keyClick(get.edit(), Qt::Key_0);  // the first digit replaces the hours: 0
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(payslip_[hours], Value(Decimal(80)));
    EXPECT_EQ(field(payslip_, "TiposOK"), Value(true));  // recalculated again with the hours back
    EXPECT_FALSE(payroll::moduleState().RecalcBusy);
}

}  // namespace
}  // namespace payroll_tests
