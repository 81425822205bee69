#include "printing/ReceiptLayout.h"

#include <cassert>

#include "printing/WithholdingPeriods.h"

namespace printing {

namespace {

const QString kPayslips = QStringLiteral("HNOMINA");

QString text(const payroll::Values& payslip, const char* field) {
    const runtime::Value value = QZRN(payslip, QString::fromLatin1(field));
    return value.isCharacter() ? value.text().trimmed() : QString();
}

runtime::Decimal number(const payroll::Values& payslip, const char* field) {
    const runtime::Value value = QZRN(payslip, QString::fromLatin1(field));
    return value.isNumeric() ? value.number() : runtime::Decimal();
}

bool flag(const payroll::Values& payslip, const char* field) {
    const runtime::Value value = QZRN(payslip, QString::fromLatin1(field));
    return value.isLogical() && value.logical();
}

QString dateText(const runtime::Date& date) {
    return date.isEmpty() ? QString() : date.toText();
}

runtime::Date date(const payroll::Values& payslip, const char* field) {
    const runtime::Value value = QZRN(payslip, QString::fromLatin1(field));
    return value.isDate() ? value.date() : runtime::Date();
}

QString amount(const payroll::Values& payslip, const char* field) {
    return QZRNUM(number(payslip, field));
}

// An amount of the picture without a final ",00": 9 -> "9", 9.5 -> "9,50".
QString wholeWhenRound(const runtime::Decimal& value) {
    QString out = QZRNUM(value);
    if (out.endsWith(QLatin1String(",00"))) out.chop(3);
    return out;
}

void textItem(PrintPage& page, double x, double y, double width, const QString& content, double size = 8,
              char align = 'L', double height = 10) {
    QZRO(page, 'T', x, y, width, height, content, size, QLatin1Char(align));
}

void rule(PrintPage& page, double x, double y, double width) {
    QZRO(page, 'L', x, y, width, 0, {}, 8, QLatin1Char('L'));
}

void box(PrintPage& page, double x, double y, double width, double height) {
    QZRO(page, 'B', x, y, width, height, {}, 8, QLatin1Char('L'));
}

}  // namespace

runtime::Value QZRN(const payroll::Values& payslip, const QString& field) {
    return payroll::valueOf(payroll::dictionary(kPayslips), payslip, field);
}

QString QZRTIPO(const payroll::Values& payslip, const QString& rateField) {
    if (!flag(payslip, "TiposOK")) return QStringLiteral("--");
    const runtime::Value rate = QZRN(payslip, rateField);
    return QZRNUM(rate.isNumeric() ? rate.number() : runtime::Decimal());
}

void QZRFILA(PrintPage& page, double y, const QString& label, const QString& base, const QString& rate,
             const QString& amountText) {
    textItem(page, 40, y, 250, label);
    textItem(page, 290, y, 70, base, 8, 'R');
    textItem(page, 365, y, 65, rate, 8, 'R');
    textItem(page, 435, y, 113, amountText, 8, 'R');
}

void QZRCAB(PrintPage& page, double y, const QString& amountHeading) {
    QZRFILA(page, y, QStringLiteral("Concepto"), QStringLiteral("Base (euros)"), QStringLiteral("Tipo (%)"),
            amountHeading);
    rule(page, 36, y + 7, 523);
}

QString periodText(int year, int month) {
    assert(month >= 1 && month <= 12);
    return monthName(month) + QStringLiteral(" / ") + QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

QString contractText(const QString& payslipContract, const QString& cardContract) {
    const QString letter =
        payslipContract.trimmed().isEmpty() ? cardContract.trimmed() : payslipContract.trimmed();
    if (letter == QLatin1String("I")) return QStringLiteral("Indefinido");
    if (letter == QLatin1String("T")) return QStringLiteral("Temporal");
    if (letter == QLatin1String("F")) return QStringLiteral("Fijo discontinuo");
    return {};
}

QString baseSalaryLabel(const QString& mode, const runtime::Decimal& pricePerHour,
                        const runtime::Decimal& hours) {
    if (mode.trimmed() != QLatin1String("H") || pricePerHour.sign() <= 0 || hours.sign() <= 0)
        return QStringLiteral("Salario base");
    return QStringLiteral("Salario base (") + wholeWhenRound(pricePerHour) + QStringLiteral(" €/hora x ") +
           wholeWhenRound(hours) + QStringLiteral(" horas)");
}

PrintPage QZRDIS(const payroll::Values& p, const EmployerCard& employer, const WorkerCard& worker,
                 const QString& period, const runtime::Decimal& totalToDeduct, const QString& warning) {
    PrintPage page;
    textItem(page, 30, 27, 535, QStringLiteral("RECIBO DE SALARIOS - EMPLEADOS DE HOGAR"), 10, 'C', 12);
    if (!warning.isEmpty()) textItem(page, 30, 42, 535, warning, 7, 'L', 9);

    // The parties.
    box(page, 30, 53, 263, 104);
    box(page, 300, 53, 265, 104);
    textItem(page, 36, 66, 251, QStringLiteral("EMPLEADOR/A"));
    textItem(page, 36, 79, 251, employer.nombre.trimmed());
    textItem(page, 36, 101, 251, QStringLiteral("NIF: ") + employer.nif.trimmed());
    textItem(page, 36, 113, 251, employer.address.trimmed());
    textItem(page, 36, 133, 251, employer.town.trimmed());
    textItem(page, 36, 141, 251, employer.provincia.trimmed());
    textItem(page, 36, 152, 251, QStringLiteral("Cuenta de cotización: ") + employer.naf.trimmed());
    textItem(page, 306, 66, 253, QStringLiteral("TRABAJADORA"));
    textItem(page, 306, 79, 253, text(p, "Nombre"));
    textItem(page, 306, 101, 253, QStringLiteral("DNI/NIE: ") + text(p, "Dni"));
    textItem(page, 306, 113, 253,
             QStringLiteral("Afiliación a la Seguridad Social: ") + worker.nafTra.trimmed());
    textItem(page, 306, 128, 253, QStringLiteral("Categoría: ") + worker.cateTra.trimmed());
    textItem(page, 306, 140, 253,
             QStringLiteral("Contrato: ") + contractText(text(p, "Contrato"), worker.contrato));
    textItem(page, 306, 152, 253, QStringLiteral("Fecha de alta: ") + dateText(worker.antiguedad));

    // The period.
    box(page, 30, 161, 535, 23);
    QString paid = QStringLiteral("Mes liquidado: ") + period;
    if (!date(p, "CotDesde").isEmpty())
        paid += QStringLiteral(" · ") + dateText(date(p, "CotDesde")) + QStringLiteral(" al ") +
                dateText(date(p, "CotHasta"));
    textItem(page, 36, 176, 380, paid);
    textItem(page, 440, 176, 117, QStringLiteral("Días: ") + QString::number(number(p, "TDias").toInt64()), 8,
             'R');

    // Earnings.
    box(page, 30, 193, 535, 18);
    textItem(page, 36, 205, 523, QStringLiteral("I. DEVENGOS"));
    textItem(page, 40, 228, 300, QStringLiteral("Concepto"));
    textItem(page, 426, 228, 122, QStringLiteral("Importe (euros)"), 8, 'R');
    rule(page, 36, 235, 523);
    const struct {
        double y;
        QString label;
        const char* field;
    } earnings[] = {
        {254, baseSalaryLabel(text(p, "Modo"), worker.precioHora, number(p, "HorasMes")), "Salario"},
        {278, QStringLiteral("Prorrata de pagas extraordinarias"), "PagaE"},
        {302, QStringLiteral("Salario en especie"), "Especie"},
    };
    for (const auto& e : earnings) {
        textItem(page, 40, e.y, 375, e.label);
        textItem(page, 426, e.y, 122, amount(p, e.field), 8, 'R');
        rule(page, 426, e.y + 5, 126);
    }
    rule(page, 36, 324, 523);
    textItem(page, 260, 340, 180, QStringLiteral("A. TOTAL DEVENGADO"));
    textItem(page, 440, 340, 108, amount(p, "TotDev"), 8, 'R');

    // Deductions.
    const QString base = amount(p, "BaseCC");
    box(page, 30, 355, 535, 18);
    textItem(page, 36, 367, 523, QStringLiteral("II. DEDUCCIONES"));
    textItem(page, 40, 389, 510, QStringLiteral("Aportacion de la trabajadora a la Seguridad Social"));
    QZRCAB(page, 407, QStringLiteral("Importe (euros)"));
    QZRFILA(page, 433, QStringLiteral("Contingencias comunes"), base, QZRTIPO(p, QStringLiteral("TipoCCT")),
            amount(p, "CuotaCCT"));
    QZRFILA(page, 456, QStringLiteral("Desempleo"), base, QZRTIPO(p, QStringLiteral("TipoDeT")),
            amount(p, "CuotaDeT"));
    QZRFILA(page, 479, QStringLiteral("Mecanismo de equidad intergeneracional"), base,
            QZRTIPO(p, QStringLiteral("TipoMEIT")), amount(p, "CuotaMEIT"));
    textItem(page, 260, 504, 180, QStringLiteral("Total aportaciones"));
    textItem(page, 440, 504, 108, amount(p, "TotTra"), 8, 'R');
    QZRFILA(page, 527, QStringLiteral("Retención de IRPF"), amount(p, "TotDev"), amount(p, "PorIRPF"),
            amount(p, "ImpIRPF"));
    rule(page, 36, 540, 523);
    textItem(page, 260, 557, 180, QStringLiteral("B. TOTAL A DEDUCIR"));
    textItem(page, 440, 557, 108, QZRNUM(totalToDeduct), 8, 'R');

    // Net pay and signatures.
    box(page, 244, 568, 315, 24);
    textItem(page, 251, 584, 190, QStringLiteral("LIQUIDO A PERCIBIR"));
    textItem(page, 440, 584, 108, amount(p, "Liquido"), 8, 'R');
    textItem(page, 40, 601, 215, QStringLiteral("Firma del empleador/a"));
    textItem(page, 360, 610, 190, QStringLiteral("Recibi: firma de la trabajadora"));
    rule(page, 40, 634, 182);
    rule(page, 360, 634, 188);

    // The employer's cost.
    box(page, 30, 643, 535, 18);
    textItem(page, 36, 655, 523, QStringLiteral("BASES Y APORTACION BRUTA DEL EMPLEADOR/A"));
    QZRCAB(page, 675, QStringLiteral("Bruto (euros)"));
    const struct {
        double y;
        const char* label;
        const char* rate;
        const char* fee;
    } employerRows[] = {
        {690, "Contingencias comunes", "TipoCC", "CuotaCCE"},
        {703, "Contingencias profesionales", "TipoProfE", "CuotaProE"},
        {716, "Desempleo", "TipoDeE", "CuotaDeE"},
        {729, "FOGASA", "TipoFoE", "CuotaFoE"},
        {742, "Mecanismo de equidad intergeneracional", "TipoMEIE", "CuotaMEIE"},
    };
    for (const auto& r : employerRows)
        QZRFILA(page, r.y, QString::fromLatin1(r.label), base, QZRTIPO(p, QString::fromLatin1(r.rate)),
                amount(p, r.fee));
    textItem(page, 260, 756, 220, QStringLiteral("Total bruto del empleador/a"));
    textItem(page, 480, 756, 68, amount(p, "TotEmp"), 8, 'R');

    if (flag(p, "BenOK")) {
        const QString first = flag(p, "BenFam") ? QStringLiteral("Beneficio CC familia numerosa (")
                                                : QStringLiteral("Reducción CC general (");
        textItem(page, 40, 771, 340, first + amount(p, "BenPctCC") + QStringLiteral("%)"), 7);
        textItem(page, 480, 771, 68, amount(p, "BenImpCC"), 7, 'R');
        textItem(page, 40, 782, 340,
                 QStringLiteral("Bonificación desempleo (") + amount(p, "BenPctDe") + "%)", 7);
        textItem(page, 480, 782, 68, amount(p, "BenImpDe"), 7, 'R');
        textItem(page, 40, 793, 340, QStringLiteral("Bonificación FOGASA (") + amount(p, "BenPctFo") + "%)",
                 7);
        textItem(page, 480, 793, 68, amount(p, "BenImpFo"), 7, 'R');
        textItem(page, 40, 805, 340, QStringLiteral("Total descuentos: ") + amount(p, "BenTotal"), 7);
        textItem(page, 260, 818, 220, QStringLiteral("Total neto del empleador/a"));
        textItem(page, 480, 818, 68, amount(p, "EmpNeto"), 8, 'R');
    } else {
        textItem(page, 40, 782, 500,
                 QStringLiteral("Sin detalle confirmado de beneficios guardado. Neto no determinado."), 7);
    }
    return page;
}

}  // namespace printing
