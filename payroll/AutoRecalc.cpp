/*
 * Recalculates a payslip when an edit control changes or loses the focus, then redisplays the
 * form. QZAUTOGET() ties the control's handlers to QZAUTOEVENTO(), which stores the control's
 * text, checks the inputs, recalculates and refreshes the rest. RecalcBusy is shared by all the
 * controls, so the event of one is refused while that of another runs.
 */
#include "payroll/AutoRecalc.h"

#include "datastore/DiagnosticLog.h"
#include "kit/MessageBox.h"
#include "kit/controls/Get.h"
#include "payroll/ModuleState.h"
#include "payroll/PayslipCalc.h"
#include "runtime/RuntimeError.h"

using payroll::valueOf;
using runtime::Decimal;
using runtime::Value;

bool QZAUTOREADY(const Values& payslip) {
    const Dictionary& dict = payroll::dictionary(QStringLiteral("HNOMINA"));
    for (const char* name : {"Salario", "PagaE", "Especie", "HorasMes", "PorIRPF"}) {
        const Value v = valueOf(dict, payslip, QString::fromLatin1(name));
        if (!v.isNumeric() || v.number().isNegative()) return false;
    }
    // The loop has already ruled out a non-numeric or negative PorIRPF; 100 itself passes, 100.01
    // does not.
    if (valueOf(dict, payslip, QStringLiteral("PorIRPF")).number() > Decimal(100)) return false;
    const Value contrato = valueOf(dict, payslip, QStringLiteral("Contrato"));
    const Value modo = valueOf(dict, payslip, QStringLiteral("Modo"));
    if (!contrato.isCharacter() || !modo.isCharacter()) return false;
    return QStringList{"I", "T", "F"}.contains(contrato.text()) &&
           QStringList{"M", "H"}.contains(modo.text());
}

bool QZAUTORECAL(Values& payslip) {
    if (QZCALCULA(payslip)) return true;
    const Dictionary& dict = payroll::dictionary(QStringLiteral("HNOMINA"));
    payroll::setValue(dict, payslip, QStringLiteral("BenOK"), false);
    payroll::setValue(dict, payslip, QStringLiteral("TiposOK"), false);
    return false;
}

// Position 2 skips controls[1]; position 0 matches no slot, so the whole list is refreshed.
void QZAUTOREFRESH(int position, const std::vector<kit::Control*>& controls) {
    for (size_t i = 0; i < controls.size(); ++i)
        if (static_cast<int>(i) + 1 != position && controls[i]) controls[i]->refresh();
}

bool QZAUTOEVENTO(const AutoRecalcSite& site, Values& payslip, bool onLeave) {
    if (RecalcBusy) return false;
    RecalcBusy = true;
    // Clears the flag on each way out, exceptions included. It is declared after the busy test, so
    // a refused nested event does not clear the flag of the running one, and it still holds while
    // the stop box is open.
    struct ClearBusy {
        ~ClearBusy() { RecalcBusy = false; }
    } clearBusy;

    runtime::FailureValue failure;
    try {
        if (site.writeControl) site.writeControl();
        if (!QZAUTOREADY(payslip)) return false;
        const bool ok = QZAUTORECAL(payslip);
        // Runs after a failed calculation too, so the form shows the values as that left them.
        if (site.refreshOthers) site.refreshOthers();
        return ok;
    } catch (const runtime::RuntimeError& error) {
        failure = error;
    } catch (const QString& text) {
        failure = text;
    } catch (...) {
    }
    const QString text = runtime::failureText(failure);
    QZLOG(QStringLiteral("Recálculo automático: ") + text);
    if (onLeave) kit::MsgStop(text, QStringLiteral("Recálculo automático"));
    return false;
}

void QZAUTOGET(kit::Get& get, Values& payslip, const std::vector<kit::Control*>& edits,
               const std::vector<kit::Control*>& labels, int position) {
    kit::Get* control = &get;
    // The lists are captured by reference, so controls added to them after this call are refreshed
    // as well.
    const AutoRecalcSite site{
        [control] { control->assign(); },
        [&edits, &labels, position] {
            QZAUTOREFRESH(position, edits);
            QZAUTOREFRESH(0, labels);
        },
    };
    get.onChange([site, &payslip](int) { return QZAUTOEVENTO(site, payslip, false); });
    get.onLostFocus([site, &payslip] { QZAUTOEVENTO(site, payslip, true); });
}
