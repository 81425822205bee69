#include "printing/PrintItems.h"

#include "runtime/Picture.h"
#include "runtime/Value.h"

namespace printing {

void QZRO(PrintPage& page, QChar kind, double x, double y, double width, double height, const QString& text,
          double size, QChar align) {
    page.push_back(PrintItem{kind, x, y, width, height, text, size, align});
}

namespace {

// "-1234567,89" grouped by thousands with points.
QString grouped(const runtime::Decimal& rounded) {
    QString digits = rounded.abs().toString(2);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString integer = digits.left(point);
    const QString decimals = digits.mid(point + 1);
    for (qsizetype at = integer.size() - 3; at > 0; at -= 3) integer.insert(at, QLatin1Char('.'));
    return (rounded.isNegative() ? QStringLiteral("-") : QString()) + integer + QLatin1Char(',') + decimals;
}

}  // namespace

QString QZRNUM(const runtime::Decimal& value) {
    const QString shown =
        runtime::transform(runtime::Value(value), QStringLiteral("@E 999,999.99")).trimmed();
    if (!shown.contains(QLatin1Char('*'))) return shown;
    return grouped(value.round2());
}

}  // namespace printing
