#include "payroll/RateTable.h"

#include "kit/services/MessageBox.h"
#include "runtime/Database.h"
#include "runtime/Picture.h"

#include <vector>

namespace payroll {

using runtime::Decimal;

namespace {

const QString kTitle = QStringLiteral("Tabla del año");

const char* const kPercentages[] = {"TipoCC",   "TipoCCT", "TipoDeE",  "TipoDeT",   "TipoDeEE",
                                    "TipoDeTE", "TipoFoE", "TipoMEIE", "TipoMEIT",  "TipoProfE",
                                    "BenCC",    "BenDe",   "BenFo",    "ReduFamNum"};

// "L1".."L8" or "B1".."B8".
std::vector<QString> numberedNames(char letter) {
    std::vector<QString> out;
    for (int k = 1; k <= 8; ++k) out.push_back(QString(QLatin1Char(letter)) + QString::number(k));
    return out;
}

bool refuse(const QString& text) {
    kit::MsgStop(text, kTitle);
    return false;
}

}  // namespace

bool QZTABLAVAL(const Values& rateTable) {
    const Dictionary& dict = payroll::dictionary(QStringLiteral("HTABLAS"));
    // The names, made once: every payslip calculation validates its table.
    static const std::vector<QString> percentages = [] {
        std::vector<QString> out;
        for (const char* name : kPercentages) out.push_back(QString::fromLatin1(name));
        return out;
    }();
    static const std::vector<QString> limits = numberedNames('L');
    static const std::vector<QString> bases = numberedNames('B');
    for (const QString& name : percentages) {
        const Decimal v = numberOf(dict, rateTable, name);
        if (v.isNegative() || v > Decimal(100))
            return refuse(QStringLiteral("Porcentaje fuera de 0 a 100: ") + name);
    }
    for (size_t i = 0; i < 8; ++i) {
        if (numberOf(dict, rateTable, limits[i]).isNegative() ||
            numberOf(dict, rateTable, bases[i]).isNegative())
            return refuse(QStringLiteral("Los límites y bases no pueden ser negativos."));
    }
    // A limit without base would make every pay of its bracket contribute on
    // nothing; limits out of order would hide the brackets after them.
    Decimal previous;
    for (int k = 1; k <= 8; ++k) {
        const Decimal limit = numberOf(dict, rateTable, limits[size_t(k - 1)]);
        if (limit.isZero()) continue;
        if (numberOf(dict, rateTable, bases[size_t(k - 1)]).isZero())
            return refuse(
                QStringLiteral("Tramo %1: indique la base de cotización de un tramo con límite.").arg(k));
        if (!previous.isZero() && limit <= previous)
            return refuse(QStringLiteral("Tramo %1: los límites de los tramos deben ser crecientes.").arg(k));
        previous = limit;
    }
    // What the table cannot store (a percentage of 100 in a 5,2 field) is
    // refused by name rather than cut on saving.
    const QString misfit = payroll::firstMisfit(dict, rateTable);
    if (!misfit.isEmpty()) return refuse(misfit);
    return true;
}

Decimal QZTABEFECTIVO(const Values& rateTable, const Dictionary& dict, int row) {
    struct Row {
        const char* rate;
        const char* reduction;  // null: none
    };
    static const Row rows[] = {{"TipoCC", "BenCC"},     {"TipoMEIE", nullptr}, {"TipoDeE", "BenDe"},
                               {"TipoDeEE", "BenDe"},   {"TipoFoE", "BenFo"},  {"TipoProfE", nullptr},
                               {"TipoCC", "ReduFamNum"}};
    if (row < 1 || row > 7) return {};
    // A field being typed that does not read as a number counts as 0.
    auto number = [&](const char* name) {
        const runtime::Value v = payroll::valueOf(dict, rateTable, QString::fromLatin1(name));
        return v.isNumeric() ? v.number() : Decimal();
    };
    const Row& r = rows[row - 1];
    const Decimal rate = number(r.rate);
    if (!r.reduction) return rate.round2();
    const Decimal reduction = number(r.reduction);
    // rate x (1 - reduction / 100) = rate x (100 - reduction) / 100, exactly.
    return (rate * (Decimal(100) - reduction)).div(Decimal(100), 2);
}

QString QZRTIPOVALOR(const Decimal& number) {
    return runtime::transform(runtime::Value(number), QStringLiteral("@E 99.99")).trimmed();
}

runtime::Value QZTAB(const QString& field) {
    runtime::WorkArea& area = runtime::Database::require(QStringLiteral("HTABLAS"));
    if (area.fieldPos(field) == 0) return runtime::Value(0);
    return area.fieldGet(field);
}

}  // namespace payroll
