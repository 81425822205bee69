// The payslip dialog's read-only amounts, worked out each time they are shown.
#include "kit/controls/Say.h"
#include "records/RecordValidation.h"
#include "records/screens/ResourceDialog.h"
#include "runtime/Picture.h"

namespace records {

using payroll::flagOf;
using payroll::numberOf;

QString QZNOMDATO(const Values& values, const Dictionary& dict, const QString& field) {
    const QString upper = field.toUpper();
    static const QStringList benefits = {"BENIMPCC", "BENIMPDE", "BENIMPFO", "BENTOTAL", "EMPNETO"};
    if (benefits.contains(upper) && !flagOf(dict, values, QStringLiteral("BenOK")))
        return QStringLiteral("--");
    if (upper.startsWith(QLatin1String("TIPO"))) {
        if (!flagOf(dict, values, QStringLiteral("TiposOK"))) return QStringLiteral("--");
        return runtime::transform(numberOf(dict, values, field), QStringLiteral("@E 99.99")).trimmed();
    }
    const runtime::Decimal amount = upper == QLatin1String("DEDUCIR")
                                        ? numberOf(dict, values, QStringLiteral("TotTra")) +
                                              numberOf(dict, values, QStringLiteral("ImpIRPF"))
                                        : numberOf(dict, values, field);
    return runtime::transform(amount, QStringLiteral("@E 999,999.99")).trimmed();
}

void QZNOMSAY(kit::Form& page, Controls& texts, const Values& values, const Dictionary& dict,
              const QString& field, int id, const QFont& font) {
    kit::Say& say = kit::Say::of(page, id);
    say.setBlock([&values, &dict, field] { return QZNOMDATO(values, dict, field); });
    say.setFont(font);
    texts.push_back(&say);
}

}  // namespace records
