#include "payroll/PeriodRules.h"

#include "kit/services/MessageBox.h"
#include "runtime/RuntimeError.h"

namespace payroll {

using runtime::Date;
using runtime::Decimal;
using runtime::Value;

namespace {

const QString kNomina = QStringLiteral("Nómina");
const QString kPeriodos = QStringLiteral("Períodos");

// Returns false so that a yes/no check can refuse in one statement; functions returning an
// optional ignore the result and return nullopt themselves.
bool refuse(const QString& text, const QString& title) {
    kit::MsgStop(text, title);
    return false;
}

// True only for a non-empty run of 0-9. QChar::isDigit also accepts the digits of other scripts,
// hence the second test on the character code.
bool isDigits(const QString& text) {
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 127) return false;
    return !text.isEmpty();
}

// The fields the period rules read on every payslip, their places found once.
struct PeriodFields {
    // The two table names must stay declared before the keys: members are initialised in
    // declaration order, and nom() and tab() read them.
    const QString nomina = QStringLiteral("HNOMINA");
    const QString tablas = QStringLiteral("HTABLAS");
    FieldKey nom(const char* name) const { return FieldKey(nomina, QString::fromLatin1(name)); }
    FieldKey tab(const char* name) const { return FieldKey(tablas, QString::fromLatin1(name)); }

    const FieldKey amounts[4] = {nom("Salario"), nom("PagaE"), nom("Especie"), nom("HorasMes")};
    const FieldKey salario = amounts[0], pagaE = amounts[1], especie = amounts[2], horasMes = amounts[3];
    const FieldKey porIrpf = nom("PorIRPF"), contrato = nom("Contrato"), modo = nom("Modo"),
                   cotDesde = nom("CotDesde"), cotHasta = nom("CotHasta"), retMes = nom("RetMes"),
                   benGen = nom("BenGen"), benFam = nom("BenFam"), benDes = nom("BenDes"),
                   benFog = nom("BenFog"), benDesde = nom("BenDesde"), benHasta = nom("BenHasta");
    const FieldKey benTabOk = tab("BenTabOK"), benCC = tab("BenCC"), reduFamNum = tab("ReduFamNum"),
                   benDe = tab("BenDe"), benFo = tab("BenFo");
};

// Built on the first call rather than at program start, then shared by all later calls.
const PeriodFields& periodFields() {
    static const PeriodFields fields;
    return fields;
}

}  // namespace

// Steps back one day from the first of the next month, so leap years need no rule here: (2024, 2)
// gives 1 March less a day, 29 February. December is apart because month + 1 would be 13.
Date QZULTDIA(int year, int month) {
    if (month == 12) return Date(year, 12, 31);
    return Date(year, month + 1, 1).addDays(-1);
}

std::optional<MonthDates> QZFECHASNOM(const QString& month, const Date& hire, const Date& leave) {
    const QString yearText = month.left(4);
    const QString monthText = month.mid(4, 2);
    const int year = isDigits(yearText) ? yearText.toInt() : 0;
    const int monthNo = isDigits(monthText) ? monthText.toInt() : 0;
    // Text that is not all digits became 0 above and fails the range tests here. The length needs
    // its own test, since "2024031" would otherwise be read as March 2024.
    if (month.size() != 6 || year < 1900 || monthNo < 1 || monthNo > 12) {
        refuse(QStringLiteral("Año/mes de nómina incoherente."), kNomina);
        return std::nullopt;
    }
    // An empty leave date means the registration is still open; leaving on the hire date itself is
    // accepted.
    if (hire.isEmpty() || (!leave.isEmpty() && leave < hire)) {
        refuse(QStringLiteral("Indique una fecha de alta válida; la baja no puede ser anterior."), kNomina);
        return std::nullopt;
    }
    const Date first(year, monthNo, 1);
    const Date last = QZULTDIA(year, monthNo);
    // The registration is clipped to the month. Hired on 10 March with no leave date, the worker
    // gets 10 to 31 March, which is 31 - 10 + 1 = 22 days, both ends counted.
    const Date from = hire > first ? hire : first;
    const Date to = (!leave.isEmpty() && leave < last) ? leave : last;
    // Happens when the hire date falls after the month or the leave date before it.
    if (from > to) {
        refuse(QStringLiteral(
                   "La trabajadora no tiene días de alta en este mes. No se genera ni calcula la nómina."),
               kNomina);
        return std::nullopt;
    }
    return MonthDates{from, to, static_cast<int>(to - from) + 1};
}

bool QZNOMENTRADAS(const Values& payslip) {
    static const Dictionary& dict = payroll::dictionary(QStringLiteral("HNOMINA"));
    const PeriodFields& f = periodFields();
    for (const FieldKey& field : f.amounts) {
        const Value v = valueOf(dict, payslip, field);
        if (!v.isNumeric())
            return refuse(QStringLiteral("Complete el importe numérico: ") + field.name(), kNomina);
        if (v.number().isNegative())
            return refuse(QStringLiteral("El importe no puede ser negativo: ") + field.name(), kNomina);
    }
    const Value irpf = valueOf(dict, payslip, f.porIrpf);
    if (!irpf.isNumeric()) return refuse(QStringLiteral("Complete el porcentaje numérico de IRPF."), kNomina);
    if (irpf.number().isNegative() || irpf.number() > Decimal(100))
        return refuse(QStringLiteral("IRPF debe estar entre 0 y 100%."), kNomina);
    const Value contrato = valueOf(dict, payslip, f.contrato);
    const Value modo = valueOf(dict, payslip, f.modo);
    if (!contrato.isCharacter() || !modo.isCharacter())
        return refuse(QStringLiteral("Complete contrato y modo salarial."), kNomina);
    const QString& c = contrato.text();
    const QString& m = modo.text();
    if (!(c == u"I" || c == u"T" || c == u"F") || !(m == u"M" || m == u"H"))
        return refuse(QStringLiteral("Contrato I/T/F y modo salarial M/H deben ser válidos."), kNomina);
    if (m == u"H" && valueOf(dict, payslip, f.horasMes).number().sign() <= 0)
        return refuse(QStringLiteral("Con salario por horas indique las horas del mes."), kNomina);
    return true;
}

namespace {

// A run of consecutive days with the same benefit state. The day count is kept apart from the
// dates because the 30-day month can make them differ.
struct SubPeriod {
    Date start;
    Date end;
    int days = 0;
    bool benefit = false;
};

// "YYYYMMDD-YYYYMMDD:days B" (or " S") per part, joined by "; ", written
// into one text.
QString subPeriodText(const std::vector<SubPeriod>& parts) {
    QString out;
    // A part with a two-digit day count takes 22 characters, plus 2 for the separator, so 26
    // leaves room to spare.
    out.reserve(static_cast<qsizetype>(parts.size()) * 26);
    for (const SubPeriod& p : parts) {
        if (!out.isEmpty()) out += u"; ";
        out += p.start.toDtos();
        out += u'-';
        out += p.end.toDtos();
        out += u':';
        out += QString::number(p.days);
        out += p.benefit ? u" B" : u" S";
    }
    return out;
}

}  // namespace

std::optional<PeriodResult> QZCOTPERIODO(const Dictionary& dict, const Values& payslip,
                                         const Date& monthFirst, const Date& monthLast) {
    const PeriodFields& f = periodFields();
    const Date from = dateOf(dict, payslip, f.cotDesde);
    const Date to = dateOf(dict, payslip, f.cotHasta);
    // QZAUTONOM sets the period; anything else is a caller's mistake, not a
    // payslip to refuse.
    if (from.isEmpty() || to.isEmpty() || to < from)
        throw runtime::RuntimeError(QStringLiteral("Error de argumento"), runtime::kEgArg, 0, 0, {},
                                    QStringLiteral("QZCOTPERIODO"))
            .raisedHere();
    const bool whole = from == monthFirst && to == monthLast;
    const Decimal retMes = numberOf(dict, payslip, f.retMes);
    const Decimal earnings = numberOf(dict, payslip, f.salario) + numberOf(dict, payslip, f.pagaE) +
                             numberOf(dict, payslip, f.especie);
    if (!whole && retMes.sign() <= 0) {
        refuse(QStringLiteral(
                   "Indique retribución mensual de referencia con pagas y especie, no el devengo parcial."),
               kPeriodos);
        return std::nullopt;
    }
    if (retMes.isNegative() || earnings.isNegative()) {
        refuse(QStringLiteral("Retribución de referencia y devengos no pueden ser negativos."), kPeriodos);
        return std::nullopt;
    }

    const bool anyBenefit = flagOf(dict, payslip, f.benGen) || flagOf(dict, payslip, f.benFam) ||
                            flagOf(dict, payslip, f.benDes) || flagOf(dict, payslip, f.benFog);
    const Date benFrom = dateOf(dict, payslip, f.benDesde);
    const Date benTo = dateOf(dict, payslip, f.benHasta);
    auto isBenefitDay = [&](const Date& day) {
        return anyBenefit && day >= benFrom && (benTo.isEmpty() || day <= benTo);
    };

    std::vector<SubPeriod> parts;
    SubPeriod running{from, from, 0, isBenefitDay(from)};
    for (Date day = from.addDays(1); day <= to; day = day.addDays(1)) {
        const bool flag = isBenefitDay(day);
        if (flag != running.benefit) {
            const Date previous = day.addDays(-1);
            parts.push_back(
                {running.start, previous, static_cast<int>(day - running.start), running.benefit});
            running = SubPeriod{day, day, 0, flag};
        }
    }
    parts.push_back({running.start, to, static_cast<int>(to - running.start) + 1, running.benefit});
    if (whole) parts.back().days += 30 - monthLast.day();

    PeriodResult result;
    for (const SubPeriod& p : parts) {
        result.contributionDays += p.days;
        if (p.benefit) result.benefitDays += p.days;
    }
    result.referencePay = whole ? earnings : retMes;
    result.subPeriods = subPeriodText(parts);
    result.from = from;
    result.to = to;
    return result;
}

std::optional<BenefitPercentages> benefitPercentages(const Values& payslip, const Values& rateTable) {
    static const Dictionary& nom = payroll::dictionary(QStringLiteral("HNOMINA"));
    static const Dictionary& tab = payroll::dictionary(QStringLiteral("HTABLAS"));
    const PeriodFields& f = periodFields();
    const bool gen = flagOf(nom, payslip, f.benGen);
    const bool fam = flagOf(nom, payslip, f.benFam);
    const bool des = flagOf(nom, payslip, f.benDes);
    const bool fog = flagOf(nom, payslip, f.benFog);
    // The table's confirmation matters only when a benefit applies; a payslip without benefits
    // gets three zeros.
    if ((gen || fam || des || fog) && !flagOf(tab, rateTable, f.benTabOk)) {
        refuse(QStringLiteral("Confirme los porcentajes de beneficios de la tabla antes de calcular."),
               QStringLiteral("Beneficios"));
        return std::nullopt;
    }
    BenefitPercentages out;
    if (gen) out.commonContingencies = numberOf(tab, rateTable, f.benCC);
    // Runs after the general benefit on purpose of order: with both options set, ReduFamNum
    // replaces BenCC and the two are not added.
    if (fam) out.commonContingencies = numberOf(tab, rateTable, f.reduFamNum);
    if (des) out.unemployment = numberOf(tab, rateTable, f.benDe);
    if (fog) out.fogasa = numberOf(tab, rateTable, f.benFo);
    return out;
}

std::optional<BenefitPercentages> QZBENMES(const Dictionary&, const Values& payslip, const Date&,
                                           const Date&) {
    // HTABLAS must already stand on the wanted rate table, since its current record is what gets
    // read.
    return benefitPercentages(payslip, QZREGISTRO(QStringLiteral("HTABLAS")));
}

}  // namespace payroll
