#include "payroll/RateTable.h"

#include "kit/MessageBox.h"
#include "runtime/Database.h"
#include "runtime/Picture.h"

using payroll::numberOf;
using runtime::Decimal;

namespace {

const QString kTitle = QStringLiteral("Tabla del año");

const char* const kPercentages[] = {"TipoCC",   "TipoCCT", "TipoDeE",  "TipoDeT",   "TipoDeEE",
                                    "TipoDeTE", "TipoFoE", "TipoMEIE", "TipoMEIT",  "TipoProfE",
                                    "BenCC",    "BenDe",   "BenFo",    "ReduFamNum"};

bool refuse(const QString& text) {
    kit::MsgStop(text, kTitle);
    return false;
}

}  // namespace

bool QZTABLAVAL(const Values& rateTable) {
    const Dictionary& dict = payroll::dictionary(QStringLiteral("HTABLAS"));
    for (const char* name : kPercentages) {
        const Decimal v = numberOf(dict, rateTable, QString::fromLatin1(name));
        if (v.isNegative() || v > Decimal(100))
            return refuse(QStringLiteral("Porcentaje fuera de 0 a 100: ") + QString::fromLatin1(name));
    }
    for (int k = 1; k <= 8; ++k) {
        if (numberOf(dict, rateTable, QStringLiteral("L%1").arg(k)).isNegative() ||
            numberOf(dict, rateTable, QStringLiteral("B%1").arg(k)).isNegative())
            return refuse(QStringLiteral("Los límites y bases no pueden ser negativos."));
    }
    // A limit without base would make every pay of its bracket contribute on
    // nothing; limits out of order would hide the brackets after them.
    Decimal previous;
    for (int k = 1; k <= 8; ++k) {
        const Decimal limit = numberOf(dict, rateTable, QStringLiteral("L%1").arg(k));
        if (limit.isZero()) continue;
        if (numberOf(dict, rateTable, QStringLiteral("B%1").arg(k)).isZero())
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
