#include "payroll/PayslipCalc.h"

#include "kit/services/MessageBox.h"
#include "payroll/BatchCensus.h"
#include "payroll/PeriodRules.h"
#include "payroll/RateTable.h"
#include "payroll/WorkerCard.h"
#include "runtime/Database.h"
#include "runtime/RuntimeError.h"

#include <optional>

namespace payroll {

using runtime::kCrLf;

using runtime::Date;
using runtime::Decimal;
using runtime::Value;

namespace {

const QString kCalcular = QStringLiteral("Calcular");

// The fields every payslip reads and writes, their places found once.
struct CalcFields {
    const QString nomina = QStringLiteral("HNOMINA");
    const QString tablas = QStringLiteral("HTABLAS");
    FieldKey nom(const char* name) const { return FieldKey(nomina, QString::fromLatin1(name)); }
    FieldKey tab(const char* name) const { return FieldKey(tablas, QString::fromLatin1(name)); }

    const FieldKey anMesNum = nom("AnMesNum"), salario = nom("Salario"), pagaE = nom("PagaE"),
                   especie = nom("Especie"), contrato = nom("Contrato"), porIrpf = nom("PorIRPF");
    const FieldKey fechaR = tab("FechaR");
    const FieldKey limit[8] = {tab("L1"), tab("L2"), tab("L3"), tab("L4"),
                               tab("L5"), tab("L6"), tab("L7"), tab("L8")};
    const FieldKey base[8] = {tab("B1"), tab("B2"), tab("B3"), tab("B4"),
                              tab("B5"), tab("B6"), tab("B7"), tab("B8")};
    // The table's rates, with the temporary-contract unemployment rates apart.
    const FieldKey tableRate[8] = {tab("TipoCC"),  tab("TipoCCT"),  tab("TipoDeE"),  tab("TipoDeT"),
                                   tab("TipoFoE"), tab("TipoMEIE"), tab("TipoMEIT"), tab("TipoProfE")};
    const FieldKey temporaryDeE = tab("TipoDeEE"), temporaryDeT = tab("TipoDeTE");
    const FieldKey rate[8] = {nom("TipoCC"),  nom("TipoCCT"),  nom("TipoDeE"),  nom("TipoDeT"),
                              nom("TipoFoE"), nom("TipoMEIE"), nom("TipoMEIT"), nom("TipoProfE")};
    const FieldKey quota[8] = {nom("CuotaCCE"), nom("CuotaCCT"),  nom("CuotaDeE"),  nom("CuotaDeT"),
                               nom("CuotaFoE"), nom("CuotaMEIE"), nom("CuotaMEIT"), nom("CuotaProE")};
    const FieldKey fechaTab = nom("FechaTab"), tiposOk = nom("TiposOK"), totDev = nom("TotDev"),
                   baseMes = nom("BaseMes"), baseCC = nom("BaseCC"), totEmp = nom("TotEmp"),
                   totTra = nom("TotTra"), impIrpf = nom("ImpIRPF"), liquido = nom("Liquido"),
                   benPctCC = nom("BenPctCC"), benPctDe = nom("BenPctDe"), benPctFo = nom("BenPctFo"),
                   benImpCC = nom("BenImpCC"), benImpDe = nom("BenImpDe"), benImpFo = nom("BenImpFo"),
                   benTotal = nom("BenTotal"), empNeto = nom("EmpNeto"), benOk = nom("BenOK"),
                   cotDias = nom("CotDias"), benDias = nom("BenDias"), cotTramos = nom("CotTramos"),
                   benFam = nom("BenFam");
};

const CalcFields& calcFields() {
    static const CalcFields fields;
    return fields;
}

// a x b / 100 rounded to cents on the exact value.
Decimal percentOf(const Decimal& amount, const Decimal& rate) {
    return (amount * rate).div(Decimal(100), 2);
}

// Runs the benefit options check with the worker table on the payslip's own
// card, so the large-family rule looks at this worker whatever the user has
// selected; the selection comes back afterwards.
bool benefitOptionsOnCard(const Dictionary& dict, const Values& payslip, uint32_t cardRecord) {
    // Under the batch census nothing changes the cards: QZBENVAL's check made
    // on the census's values of the card, without moving the worker table.
    if (const BatchCensus* census = BatchCensus::active()) {
        if (!flagOf(dict, payslip, calcFields().benFam)) return true;
        return QZFAMUNICA(census->card(cardRecord));
    }
    runtime::WorkArea& workers = runtime::Database::require(QStringLiteral("HTRABAJA"));
    runtime::RecordGuard putBack(workers);
    workers.goTo(cardRecord);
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
    // The kept dictionaries never change: found once.
    static const Dictionary& nom = payroll::dictionary(QStringLiteral("HNOMINA"));
    static const Dictionary& tab = payroll::dictionary(QStringLiteral("HTABLAS"));
    const CalcFields& f = calcFields();
    // A worker thread of the batch has no tables: nothing to select there.
    const bool worker = runtime::Database::refusedHere();
    std::optional<runtime::SelectGuard> selection;
    if (!worker) selection.emplace();

    // 1. The month.
    const QString month = textOf(nom, v, f.anMesNum).left(6);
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
    const Values* checked = worker && census ? census->checkedRateTable(year, period->to) : nullptr;
    if (worker && !checked) throw runtime::Database::AccessRefused{};
    BatchCensus::RateTableRecord* kept = nullptr;
    Values read;
    if (!checked) {
        runtime::WorkArea& tables = runtime::Database::require(QStringLiteral("HTABLAS"));
        uint32_t chosen = census ? census->chosenRateTable(year, period->to) : 0;
        // Under the census only the calculation moves HTABLAS: a table this
        // calculation left on the chosen record, in ANYO order, is still there.
        const bool inPlace = chosen != 0 && census->rateTableLeftOn() == chosen && tables.recNo() == chosen &&
                             !tables.eof() && tables.order() == u"ANYO";
        if (chosen == 0) {
            chosen = chooseRateTable(year, period->to);
            if (census && chosen != 0) census->rememberChosenRateTable(year, period->to, chosen);
        } else if (!inPlace) {
            tables.setOrder(QStringLiteral("ANYO"));
        }
        if (chosen == 0) {
            kit::MsgStop(QStringLiteral("No hay tabla en HTABLAS para el año ") + year + u'.' + kCrLf +
                             QStringLiteral("Grábela en Datos de... / Tablas por año."),
                         kCalcular);
            return false;
        }
        if (!inPlace) {
            tables.goTo(chosen);
            if (census) census->leaveRateTableOn(chosen);
        }
        kept = census ? census->rateTableRecord(chosen) : nullptr;
        if (census && !kept)
            kept = &census->keepRateTableRecord(chosen, QZREGISTRO(QStringLiteral("HTABLAS")));
        if (!kept) read = QZREGISTRO(QStringLiteral("HTABLAS"));
    }
    const Values& t = checked ? *checked : kept ? kept->values : read;
    const Date inForce = payroll::dateOf(tab, t, f.fechaR);
    if (!inForce.isEmpty() && inForce > period->from) {
        kit::MsgStop(
            QStringLiteral("La tabla cambia durante el período. No se mezclan tipos/bases distintos sin "
                           "desglose específico."),
            QStringLiteral("Períodos"));
        return false;
    }
    // 7-8. The table's validity and the benefit percentages.
    if (!checked && (!kept || !kept->valid)) {
        if (!QZTABLAVAL(t)) return false;
        if (kept) kept->valid = true;
    }
    const std::optional<BenefitPercentages> pct = benefitPercentages(v, t);
    if (!pct) return false;

    // 9-11. Earnings and bases.
    const Decimal totDev =
        numberOf(nom, v, f.salario) + numberOf(nom, v, f.pagaE) + numberOf(nom, v, f.especie);
    Decimal baseMes = period->referencePay;
    for (int k = 0; k < 8; ++k) {
        const Decimal limit = numberOf(tab, t, f.limit[k]);
        if (limit.sign() > 0 && limit >= period->referencePay) {
            baseMes = numberOf(tab, t, f.base[k]);
            break;
        }
    }
    const Decimal baseCC = (baseMes * period->contributionDays).div(Decimal(30), 2);

    // 12-13. Rates, and the alert for those at zero.
    const bool temporary = textOf(nom, v, f.contrato) == u"T";
    const Decimal rates[8] = {
        numberOf(tab, t, f.tableRate[0]),
        numberOf(tab, t, f.tableRate[1]),
        numberOf(tab, t, temporary ? f.temporaryDeE : f.tableRate[2]),
        numberOf(tab, t, temporary ? f.temporaryDeT : f.tableRate[3]),
        numberOf(tab, t, f.tableRate[4]),
        numberOf(tab, t, f.tableRate[5]),
        numberOf(tab, t, f.tableRate[6]),
        numberOf(tab, t, f.tableRate[7]),
    };
    const QString zeros = zeroRateLabels(rates);
    if (!zeros.isEmpty())
        kit::MsgAlert(QStringLiteral("Tipos a 0 en HTABLAS del año ") + year + u':' + zeros + kCrLf +
                          QStringLiteral("Se calculan a 0. Revise la tabla."),
                      kCalcular);

    // 14-17. Contributions, withholding, benefits, totals.
    Decimal quota[8];
    for (int i = 0; i < 8; ++i) quota[i] = percentOf(baseCC, rates[i]);
    const Decimal impIrpf = percentOf(totDev, numberOf(nom, v, f.porIrpf));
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
    auto put = [&](const FieldKey& key, Value value) { setValue(nom, v, key, std::move(value)); };
    for (int i = 0; i < 8; ++i) {
        put(f.rate[i], rates[i]);
        put(f.quota[i], quota[i]);
    }
    put(f.fechaTab, inForce);
    put(f.tiposOk, true);
    put(f.totDev, totDev);
    put(f.baseMes, baseMes);
    put(f.baseCC, baseCC);
    put(f.totEmp, totEmp);
    put(f.totTra, totTra);
    put(f.impIrpf, impIrpf);
    put(f.liquido, liquido);
    put(f.benPctCC, pct->commonContingencies);
    put(f.benPctDe, pct->unemployment);
    put(f.benPctFo, pct->fogasa);
    put(f.benImpCC, benCC);
    put(f.benImpDe, benDe);
    put(f.benImpFo, benFo);
    put(f.benTotal, benTotal);
    put(f.empNeto, totEmp - benTotal);
    put(f.benOk, true);
    put(f.cotDias, period->contributionDays);
    put(f.benDias, period->benefitDays);
    put(f.cotTramos, period->subPeriods);
    // The caller stores these values: one that does not fit its field is
    // refused by name instead of being cut or shown as asterisks.
    const QString misfit = payroll::firstMisfit(nom, v);
    if (!misfit.isEmpty()) {
        kit::MsgStop(misfit, kCalcular);
        return false;
    }
    return true;
}

}  // namespace payroll
