// Automatic recalculation: readiness, the re-entry guard, refreshing after a
// failed recalculation, and runtime errors logged instead of reaching the kit.
#include "PayrollTestSupport.h"

#include "kit/MessageScript.h"
#include "payroll/AutoRecalc.h"
#include "payroll/ModuleState.h"
#include "runtime/RuntimeError.h"

#include "kit/Form.h"
#include "kit/controls/Get.h"

#include <QFile>
#include <QTest>
#include <QWidget>

namespace payroll_tests {
namespace {

// Each test sends QZAUTOEVENTO, or the handler that QZAUTOGET attaches, a change in a March 2026
// payslip held in memory. A site carries two callables: the first stores the typed value and the
// second counts refreshes, so a form is needed only in the last test. Expected boxes are scripted
// before the event runs. The checks then look at the answer, the payslip's flags and amounts, and
// RecalcBusy, which must be down again when the event returns.
class AutoRecalcTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        addRateTable("2026");
        addWorker("0001");
        payslip_ = payslipFor("202603");
    }
    // A form-less site: "typing" puts `typed` into the field named.
    AutoRecalcSite site(const char* name, Value typed) {
        // The typed value is copied into the callable but the payslip is reached through the
        // fixture, so a site must not outlive its test.
        return {[this, name, typed] { payroll::setValue(QZDEF("HNOMINA"), payslip_, name, typed); },
                [this] { ++refreshes_; }};
    }
    QByteArray log() {
        // The name is relative to the working folder. A log not yet written reads as empty, so it
        // fails a comparison instead of stopping the helper.
        QFile file("qz_import.log");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    Values payslip_;
    int refreshes_ = 0;
};

TEST_F(AutoRecalcTest, ChangeRecalculatesAndRefreshesTheOtherControls) {
    kit::MessageScript script;
    EXPECT_TRUE(QZAUTOEVENTO(site("Salario", Decimal(1500)), payslip_, false));
    EXPECT_EQ(field(payslip_, "BaseMes"), Value(Decimal(1500)));
    EXPECT_EQ(field(payslip_, "TiposOK"), Value(true));
    EXPECT_EQ(refreshes_, 1);
    EXPECT_FALSE(RecalcBusy);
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
    // Starts as true, so the false checked below proves that the inner event ran and was refused.
    bool nested = true;
    script.stop("Nómina", "Con salario por horas indique las horas del mes.").whileOpen([&] {
        EXPECT_TRUE(RecalcBusy);
        nested = QZAUTOEVENTO(site("Salario", Decimal(2000)), payslip_, false);
    });
    EXPECT_FALSE(QZAUTOEVENTO(site("Modo", "H"), payslip_, false));
    EXPECT_FALSE(nested);
    EXPECT_EQ(field(payslip_, "Salario"), Value(Decimal(1000)));  // the nested event wrote nothing
    EXPECT_FALSE(RecalcBusy);
}

TEST_F(AutoRecalcTest, RuntimeErrorIsLoggedAndShownOnlyWhenLeavingTheField) {
    // The typing step itself throws, so the error comes before the payslip changes.
    const AutoRecalcSite failing{[] { throw runtime::RuntimeError("Error de argumento", runtime::kEgArg); },
                                 {}};
    kit::MessageScript script;
    EXPECT_FALSE(QZAUTOEVENTO(failing, payslip_, false));
    // Only the end of the log is compared, since other text stands before the title on the line.
    EXPECT_TRUE(
        log().endsWith(" Recálculo automático: Error de argumento\r\nError SO: 0 / subcodigo: 0\r\n"));
    script.stop("Recálculo automático", "Error de argumento\r\nError SO: 0 / subcodigo: 0");
    // With true the same error also opens the box; the log gets its second entry either way.
    EXPECT_FALSE(QZAUTOEVENTO(failing, payslip_, true));
    EXPECT_EQ(log().count("Recálculo automático: "), 2);
    EXPECT_FALSE(RecalcBusy);
}

TEST_F(AutoRecalcTest, TypedCharacterThatMakesTheCalculationFailIsTakenBack) {
    const Dictionary dict = QZDEF("HNOMINA");
    payroll::setValue(dict, payslip_, "Modo", "H");
    payroll::setValue(dict, payslip_, "HorasMes", Decimal(80));
    // QZPOS counts fields from one and the payslip's values are indexed from zero.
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
    // Focus takes effect only in an active window, so the keys wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    get.edit()->setFocus();
    kit::MessageScript script;
    script.stop("Nómina", "Con salario por horas indique las horas del mes.");
    QTest::keyClick(get.edit(), Qt::Key_Home);
    QTest::keyClick(get.edit(), Qt::Key_0);  // the first digit replaces the hours: 0
    // Proves that the refusal box really appeared. Typing 0 leaves hourly pay without hours, the
    // calculation refuses, and the 80 is put back and calculated again.
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(payslip_[hours], Value(Decimal(80)));
    EXPECT_EQ(field(payslip_, "TiposOK"), Value(true));  // recalculated again with the hours back
    EXPECT_FALSE(RecalcBusy);
}

}  // namespace
}  // namespace payroll_tests
