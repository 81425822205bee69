#include "payroll/PayslipCalc.h"

#include "kit/MessageBox.h"
#include "payroll/BatchCensus.h"
#include "payroll/PeriodRules.h"
#include "payroll/RateTable.h"
#include "payroll/WorkerCard.h"
#include "runtime/Database.h"

using payroll::numberOf;
using payroll::setValue;
using payroll::textOf;
using runtime::Date;
using runtime::Decimal;
using runtime::Value;

namespace {

const QString kCalcular = QStringLiteral("Calcular");
const QString kCrLf = QStringLiteral("\r\n");

// The names every payslip reads and writes, made once.
const QString kLimitFields[8] = {QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3"),
                                 QStringLiteral("L4"), QStringLiteral("L5"), QStringLiteral("L6"),
                                 QStringLiteral("L7"), QStringLiteral("L8")};
const QString kBaseFields[8] = {QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3"),
                                QStringLiteral("B4"), QStringLiteral("B5"), QStringLiteral("B6"),
                                QStringLiteral("B7"), QStringLiteral("B8")};
const QString kRateFields[8] = {QStringLiteral("TipoCC"),  QStringLiteral("TipoCCT"),  QStringLiteral("TipoDeE"),
                                QStringLiteral("TipoDeT"), QStringLiteral("TipoFoE"),  QStringLiteral("TipoMEIE"),
                                QStringLiteral("TipoMEIT"), QStringLiteral("TipoProfE")};
const QString kQuotaFields[8] = {QStringLiteral("CuotaCCE"),  QStringLiteral("CuotaCCT"),
                                 QStringLiteral("CuotaDeE"),  QStringLiteral("CuotaDeT"),
                                 QStringLiteral("CuotaFoE"),  QStringLiteral("CuotaMEIE"),
                                 QStringLiteral("CuotaMEIT"), QStringLiteral("CuotaProE")};

// a x b / 100 rounded to cents on the exact value.
Decimal percentOf(const Decimal& amount, const Decimal& rate) {
    return (amount * rate).div(Decimal(100), 2);
}

// Runs the benefit options check with the worker table on the payslip's own
// card, so the large-family rule looks at this worker whatever the user has
// selected; the selection comes back afterwards.
bool benefitOptionsOnCard(const Dictionary& dict, const Values& payslip, uint32_t cardRecord) {
    runtime::WorkArea& workers = runtime::Database::require(QStringLiteral("HTRABAJA"));
    const uint32_t selected = workers.recNo();
    // During the batch census nothing changes the cards, so the card being
    // the current record already needs no move there and back.
    if (BatchCensus::active() && selected == cardRecord && !workers.eof()) {
        const bool ok = QZBENVAL(dict, payslip, QStringLiteral("HNOMINA"));
        if (workers.recNo() != selected || workers.eof()) workers.goTo(selected);
        return ok;
    }
    workers.goTo(cardRecord);
    struct PutBack {
        runtime::WorkArea& area;
        uint32_t recno;
        ~PutBack() {
            try {
                area.goTo(recno);
            } catch (...) {
            }
        }
    } putBack{workers, selected};
    return QZBENVAL(dict, payslip, QStringLiteral("HNOMINA"));
}

// The zero-rate labels of the rates used, in the alert's order.
QString zeroRateLabels(const Decimal rates[8]) {
    static const char* const labels[8] = {
        " Comunes empleador;",  " Comunes empleada;", " Desempleo empleador;",
        " Desempleo empleada;", " FOGASA;",           " MEI empleador;",
        " MEI empleada;",       " Profesionales;"};
    QString out;
    for (int i = 0; i < 8; ++i)
        if (rates[i].isZero()) out += QString::fromLatin1(labels[i]);
    return out;
}

}  // namespace

uint32_t chooseRateTable(const QString& year, const Date& lastDay) {
    runtime::WorkArea& tables = runtime::Database::require(QStringLiteral("HTABLAS"));
    tables.setOrder(QStringLiteral("ANYO"));
    uint32_t chosen = 0;
    tables.seek(year);
    while (!tables.eof() && tables.fieldGet(QStringLiteral("Anyo")).text() == year) {
        if (!tables.deleted()) {
            const Date inForce = tables.fieldGet(QStringLiteral("FechaR")).date();
            if (inForce.isEmpty() || inForce <= lastDay) chosen = tables.recNo();
        }
        tables.skip(1);
    }
    return chosen;
}

bool QZCALCULA(Values& payslip) {
    Values v = payslip;  // the caller's values stay as they are unless all goes well
    if (!calculatePayslipInPlace(v)) return false;
    payslip = std::move(v);
    return true;
}

bool calculatePayslipInPlace(Values& v) {
    const Dictionary& nom = payroll::dictionary(QStringLiteral("HNOMINA"));
    const Dictionary& tab = payroll::dictionary(QStringLiteral("HTABLAS"));
    runtime::SelectGuard selection;

    // 1. The month.
    const QString month = textOf(nom, v, QStringLiteral("AnMesNum")).left(6);
    const QString year = month.left(4);
    const int monthNo = month.mid(4, 2).toInt();
    const Date monthFirst(year.toInt(), monthNo, 1);
    const Date monthLast = monthFirst.isEmpty() ? Date() : QZULTDIA(year.toInt(), monthNo);

    // 2-3. Inputs, derivation from the card, benefit options, period.
    uint32_t cardRecord = 0;
    if (!QZNOMENTRADAS(v) || !QZAUTONOM(v, &cardRecord) || !QZNOMENTRADAS(v)) return false;
    if (!benefitOptionsOnCard(nom, v, cardRecord)) return false;
    const std::optional<PeriodResult> period = QZCOTPERIODO(nom, v, monthFirst, monthLast);
    if (!period) return false;

    // 4-6. The rate table in force.
    const BatchCensus* census = BatchCensus::active();
    uint32_t chosen = census ? census->chosenRateTable(year, period->to) : 0;
    if (chosen == 0) {
        chosen = chooseRateTable(year, period->to);
        if (census && chosen != 0) census->rememberChosenRateTable(year, period->to, chosen);
    } else {
        runtime::Database::require(QStringLiteral("HTABLAS")).setOrder(QStringLiteral("ANYO"));
    }
    if (chosen == 0) {
        kit::MsgStop(QStringLiteral("No hay tabla en HTABLAS para el año ") + year + u'.' + kCrLf +
                         QStringLiteral("Grábela en Datos de... / Tablas por año."),
                     kCalcular);
        return false;
    }
    runtime::WorkArea& tables = runtime::Database::require(QStringLiteral("HTABLAS"));
    tables.goTo(chosen);
    BatchCensus::RateTableRecord* kept = census ? census->rateTableRecord(chosen) : nullptr;
    if (census && !kept) kept = &census->keepRateTableRecord(chosen, QZREGISTRO(QStringLiteral("HTABLAS")));
    const Values read = kept ? Values() : QZREGISTRO(QStringLiteral("HTABLAS"));
    const Values& t = kept ? kept->values : read;
    const Date inForce = payroll::dateOf(tab, t, QStringLiteral("FechaR"));
    if (!inForce.isEmpty() && inForce > period->from) {
        kit::MsgStop(
            QStringLiteral("La tabla cambia durante el período. No se mezclan tipos/bases distintos sin "
                           "desglose específico."),
            QStringLiteral("Períodos"));
        return false;
    }
    // 7-8. The table's validity and the benefit percentages.
    if (!kept || !kept->valid) {
        if (!QZTABLAVAL(t)) return false;
        if (kept) kept->valid = true;
    }
    const std::optional<BenefitPercentages> pct = benefitPercentages(v, t);
    if (!pct) return false;

    // 9-11. Earnings and bases.
    const Decimal totDev = numberOf(nom, v, QStringLiteral("Salario")) +
                           numberOf(nom, v, QStringLiteral("PagaE")) +
                           numberOf(nom, v, QStringLiteral("Especie"));
    Decimal baseMes = period->referencePay;
    for (int k = 0; k < 8; ++k) {
        const Decimal limit = numberOf(tab, t, kLimitFields[k]);
        if (limit.sign() > 0 && limit >= period->referencePay) {
            baseMes = numberOf(tab, t, kBaseFields[k]);
            break;
        }
    }
    const Decimal baseCC = (baseMes * period->contributionDays).div(Decimal(30), 2);

    // 12-13. Rates, and the alert for those at zero.
    const bool temporary = textOf(nom, v, QStringLiteral("Contrato")) == u"T";
    const Decimal rates[8] = {
        numberOf(tab, t, QStringLiteral("TipoCC")),
        numberOf(tab, t, QStringLiteral("TipoCCT")),
        numberOf(tab, t, temporary ? QStringLiteral("TipoDeEE") : QStringLiteral("TipoDeE")),
        numberOf(tab, t, temporary ? QStringLiteral("TipoDeTE") : QStringLiteral("TipoDeT")),
        numberOf(tab, t, QStringLiteral("TipoFoE")),
        numberOf(tab, t, QStringLiteral("TipoMEIE")),
        numberOf(tab, t, QStringLiteral("TipoMEIT")),
        numberOf(tab, t, QStringLiteral("TipoProfE")),
    };
    const QString zeros = zeroRateLabels(rates);
    if (!zeros.isEmpty())
        kit::MsgAlert(QStringLiteral("Tipos a 0 en HTABLAS del año ") + year + u':' + zeros + kCrLf +
                          QStringLiteral("Se calculan a 0. Revise la tabla."),
                      kCalcular);

    // 14-17. Contributions, withholding, benefits, totals.
    Decimal quota[8];
    for (int i = 0; i < 8; ++i) quota[i] = percentOf(baseCC, rates[i]);
    const Decimal impIrpf = percentOf(totDev, numberOf(nom, v, QStringLiteral("PorIRPF")));
    // quota x (benefit days / contribution days) x pct / 100, rounded once on
    // the exact value.
    auto benefit = [&](const Decimal& q, const Decimal& p) {
        const Decimal divisor = Decimal(period->contributionDays) * 100;
        return divisor.isZero() ? Decimal() : (q * period->benefitDays * p).div(divisor, 2);
    };
    const Decimal benCC = benefit(quota[0], pct->commonContingencies);
    const Decimal benDe = benefit(quota[2], pct->unemployment);
    const Decimal benFo = benefit(quota[4], pct->fogasa);
    const Decimal benTotal = benCC + benDe + benFo;
    const Decimal totEmp = quota[0] + quota[2] + quota[4] + quota[5] + quota[7];
    const Decimal totTra = quota[1] + quota[3] + quota[6];
    const Decimal liquido = totDev - (quota[1] + quota[3] + quota[6]) - impIrpf;

    // 18. Results into the values, checked against their fields.
    auto put = [&](const QString& name, Value value) { setValue(nom, v, name, std::move(value)); };
    for (int i = 0; i < 8; ++i) {
        put(kRateFields[i], rates[i]);
        put(kQuotaFields[i], quota[i]);
    }
    put(QStringLiteral("FechaTab"), inForce);
    put(QStringLiteral("TiposOK"), true);
    put(QStringLiteral("TotDev"), totDev);
    put(QStringLiteral("BaseMes"), baseMes);
    put(QStringLiteral("BaseCC"), baseCC);
    put(QStringLiteral("TotEmp"), totEmp);
    put(QStringLiteral("TotTra"), totTra);
    put(QStringLiteral("ImpIRPF"), impIrpf);
    put(QStringLiteral("Liquido"), liquido);
    put(QStringLiteral("BenPctCC"), pct->commonContingencies);
    put(QStringLiteral("BenPctDe"), pct->unemployment);
    put(QStringLiteral("BenPctFo"), pct->fogasa);
    put(QStringLiteral("BenImpCC"), benCC);
    put(QStringLiteral("BenImpDe"), benDe);
    put(QStringLiteral("BenImpFo"), benFo);
    put(QStringLiteral("BenTotal"), benTotal);
    put(QStringLiteral("EmpNeto"), totEmp - benTotal);
    put(QStringLiteral("BenOK"), true);
    put(QStringLiteral("CotDias"), period->contributionDays);
    put(QStringLiteral("BenDias"), period->benefitDays);
    put(QStringLiteral("CotTramos"), period->subPeriods);
    // The caller stores these values: one that does not fit its field is
    // refused by name instead of being cut or shown as asterisks.
    const QString misfit = payroll::firstMisfit(nom, v);
    if (!misfit.isEmpty()) {
        kit::MsgStop(misfit, kCalcular);
        return false;
    }
    return true;
}
