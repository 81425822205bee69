#include "payroll/AutoRecalc.h"

#include "datastore/DiagnosticLog.h"
#include "kit/services/MessageBox.h"
#include "payroll/ModuleState.h"
#include "payroll/PayslipCalc.h"
#include "runtime/RuntimeError.h"

namespace payroll {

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

bool QZAUTOEVENTO(const AutoRecalcSite& site, Values& payslip, bool onLeave) {
    if (payroll::moduleState().RecalcBusy) return false;
    payroll::moduleState().RecalcBusy = true;
    struct ClearBusy {
        ~ClearBusy() { payroll::moduleState().RecalcBusy = false; }
    } clearBusy;

    runtime::FailureValue failure;
    try {
        if (site.writeControl) site.writeControl();
        if (!QZAUTOREADY(payslip)) return false;
        const bool ok = QZAUTORECAL(payslip);
        if (site.refreshOthers) site.refreshOthers();
        return ok;
    } catch (...) {
        failure = runtime::caughtFailure();
    }
    const QString text = runtime::failureText(failure);
    datastore::QZLOG(QStringLiteral("Recálculo automático: ") + text);
    if (onLeave) kit::MsgStop(text, QStringLiteral("Recálculo automático"));
    return false;
}

}  // namespace payroll
