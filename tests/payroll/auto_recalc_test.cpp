// Automatic recalculation: readiness, the re-entry guard, refreshing after a
// failed recalculation, and runtime errors logged instead of reaching the kit
// (the edit controls' side is tested with the screens).
#include "PayrollTestSupport.h"

#include "kit/services/MessageScript.h"
#include "payroll/AutoRecalc.h"
#include "payroll/ModuleState.h"
#include "runtime/RuntimeError.h"

#include <QFile>

using namespace payroll;

namespace payroll_tests {
namespace {

class AutoRecalcTest : public MarchPayslipTest {
protected:
    // A form-less site: "typing" puts `typed` into the field named.
    AutoRecalcSite site(const char* name, Value typed) {
        return {[this, name, typed] { payroll::setValue(QZDEF("HNOMINA"), payslip_, name, typed); },
                [this] { ++refreshes_; }};
    }
    QByteArray log() {
        QFile file("qz_import.log");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int refreshes_ = 0;
};

TEST_F(AutoRecalcTest, ChangeRecalculatesAndRefreshesTheOtherControls) {
    kit::MessageScript script;
    EXPECT_TRUE(QZAUTOEVENTO(site("Salario", Decimal(1500)), payslip_, false));
    EXPECT_EQ(field(payslip_, "BaseMes"), Value(Decimal(1500)));
    EXPECT_EQ(field(payslip_, "TiposOK"), Value(true));
    EXPECT_EQ(refreshes_, 1);
    EXPECT_FALSE(payroll::moduleState().RecalcBusy);
}

TEST_F(AutoRecalcTest, RefusedRecalculationClearsTheFlagsButKeepsTheLastAmounts) {
    kit::MessageScript script;
    ASSERT_TRUE(QZAUTOEVENTO(site("Salario", Decimal(1000)), payslip_, false));
    script.stop("Nómina", "Con salario por horas indique las horas del mes.");
    EXPECT_FALSE(QZAUTOEVENTO(site("Modo", "H"), payslip_, false));
    EXPECT_EQ(field(payslip_, "TiposOK"), Value(false));
    EXPECT_EQ(field(payslip_, "BenOK"), Value(false));
    // The amount comes from the first event, with a salary of 1000; the refused one lowers the
    // flags without touching it.
    EXPECT_EQ(field(payslip_, "Liquido"), Value(dec("917.91")));
    EXPECT_EQ(refreshes_, 2);  // labels show "--" after the refusal
}

TEST_F(AutoRecalcTest, InputsNotReadyAnswerFalseWithoutRecalculating) {
    kit::MessageScript script;
    // No box is scripted: an input that is not ready is turned down silently.
    EXPECT_FALSE(QZAUTOEVENTO(site("PorIRPF", dec("100.5")), payslip_, false));
    EXPECT_FALSE(QZAUTOEVENTO(site("Contrato", "x"), payslip_, false));
    EXPECT_EQ(field(payslip_, "TiposOK"), Value(false));  // never calculated
    EXPECT_EQ(refreshes_, 0);
}

TEST_F(AutoRecalcTest, EventDuringARecalculationsMessageBoxDoesNothing) {
    kit::MessageScript script;
    bool nested = true;
    script.stop("Nómina", "Con salario por horas indique las horas del mes.").whileOpen([&] {
        EXPECT_TRUE(payroll::moduleState().RecalcBusy);
        nested = QZAUTOEVENTO(site("Salario", Decimal(2000)), payslip_, false);
    });
    EXPECT_FALSE(QZAUTOEVENTO(site("Modo", "H"), payslip_, false));
    EXPECT_FALSE(nested);
    EXPECT_EQ(field(payslip_, "Salario"), Value(Decimal(1000)));  // the nested event wrote nothing
    EXPECT_FALSE(payroll::moduleState().RecalcBusy);
}

TEST_F(AutoRecalcTest, RuntimeErrorIsLoggedAndShownOnlyWhenLeavingTheField) {
    const AutoRecalcSite failing{[] { throw runtime::RuntimeError("Error de argumento", runtime::kEgArg); },
                                 {}};
    kit::MessageScript script;
    EXPECT_FALSE(QZAUTOEVENTO(failing, payslip_, false));
    EXPECT_TRUE(
        log().endsWith(" Recálculo automático: Error de argumento\r\nError SO: 0 / subcodigo: 0\r\n"));
    script.stop("Recálculo automático", "Error de argumento\r\nError SO: 0 / subcodigo: 0");
    EXPECT_FALSE(QZAUTOEVENTO(failing, payslip_, true));
    EXPECT_EQ(log().count("Recálculo automático: "), 2);
    EXPECT_FALSE(payroll::moduleState().RecalcBusy);
}

}  // namespace
}  // namespace payroll_tests
