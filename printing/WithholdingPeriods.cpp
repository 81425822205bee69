#include "printing/WithholdingPeriods.h"

#include <array>

#include "printing/PrintItems.h"
#include "runtime/Picture.h"
#include "runtime/Value.h"

namespace printing {

namespace {

const std::array<const char*, 12> kMonths = {"Enero",      "Febrero", "Marzo",     "Abril",
                                             "Mayo",       "Junio",   "Julio",     "Agosto",
                                             "Septiembre", "Octubre", "Noviembre", "Diciembre"};

const std::array<const char*, 4> kQuarters = {"PRIMER", "SEGUNDO", "TERCER", "CUARTO"};

// The month number of a two-digit month text, 0 when it is not "01" to "12".
int monthOf(const QString& text) {
    if (text.size() != 2 || !text[0].isDigit() || !text[1].isDigit()) return 0;
    const int month = text.toInt();
    return month >= 1 && month <= 12 ? month : 0;
}

}  // namespace

QString monthName(int month) {
    return month >= 1 && month <= 12 ? QString::fromUtf8(kMonths[size_t(month - 1)]) : QString();
}

QString quarterName(int quarter) {
    return quarter >= 1 && quarter <= 4 ? QString::fromLatin1(kQuarters[size_t(quarter - 1)]) : QString();
}

int payslipMonth(const QString& anMesNum) {
    return monthOf(anMesNum.mid(4, 2));
}

bool QZIRPFOK(const QString& period, const QString& month) {
    if (period == QLatin1String("T")) return true;
    if (period.size() == 1 && period[0] >= u'1' && period[0] <= u'4') {
        const int quarter = period.toInt();
        const int number = monthOf(month);
        return number != 0 && (number - 1) / 3 + 1 == quarter;
    }
    return period == month;
}

QString periodTitleLine(const QString& period, const QString& year) {
    const QString start = QStringLiteral("Listado Resumen Trabajadores en el ");
    if (period == QLatin1String("T"))
        return QStringLiteral("Listado Resumen Trabajadores en el Ejercicio ") + year;
    if (period.size() == 1 && period[0] >= u'1' && period[0] <= u'4')
        return start + quarterName(period.toInt()) + QStringLiteral(" TRIMESTRE del Ejercicio ") + year;
    if (const int month = monthOf(period))
        return start + QStringLiteral("mes de ") + monthName(month).toUpper() +
               QStringLiteral(" del Ejercicio ") + year;
    return {};
}

QString pictureText(const runtime::Decimal& value, const QString& picture) {
    const QString shown = runtime::transform(runtime::Value(value), picture);
    if (!shown.contains(QLatin1Char('*'))) return shown;
    QString full = QZRNUM(value);
    if (!picture.contains(QLatin1Char('.'))) full.chop(3);  // a whole-number picture: no ",00"
    return full.rightJustified(shown.size());
}

}  // namespace printing
