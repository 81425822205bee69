#include "utilities/Calculator.h"

#include <cassert>

#include "kit/services/MessageBox.h"
#include "runtime/Picture.h"
#include "runtime/RuntimeError.h"

namespace utilities {

using runtime::Decimal;

namespace {

const QString kDivisionByZero = QStringLiteral("No se puede dividir entre cero");
const QString kTooLarge = QStringLiteral("El número es demasiado grande para la calculadora");

}  // namespace

QString formatted(const Decimal& value, const QString& picture) {
    try {
        return runtime::transform(runtime::Value(value), picture);
    } catch (const runtime::RuntimeError&) {
        // Too long to be rounded to the picture's decimals: far too large for it as well, so it
        // shows as any value too large does, in asterisks.
        static const Decimal tooLarge =
            Decimal::fromString(QStringLiteral("1000000000000000000000000000000"));
        return runtime::transform(runtime::Value(tooLarge), picture);
    }
}

std::optional<Decimal> calculated(const Decimal& left, QChar op, const Decimal& right) {
    try {
        switch (op.unicode()) {
            case u'+':
                return left + right;
            case u'-':
                return left - right;
            case u'*':
                return left * right;
            case u'/':
                assert(!right.isZero() && "division by zero is refused before");
                return left / right;
            default:
                assert(false && "not an operator of the calculator");
                return left;
        }
    } catch (const runtime::RuntimeError&) {
        // Beyond the exact range of the numbers (about 38 digits): said, never wrapped.
        kit::MsgStop(kTooLarge, kCalculatorTitle);
        return std::nullopt;
    }
}

QzTCalc::QzTCalc() {
    End();
}

void QzTCalc::End() {
    aRolloCalc = {{QStringLiteral("C"), QStringLiteral(" ")}};
    clearResult();
    cUltima.clear();
    cUltimaop.clear();
}

void QzTCalc::setResult(const Decimal& value) {
    nResult_ = value;
    empty_ = false;
}

void QzTCalc::clearResult() {
    nResult_ = Decimal();
    empty_ = true;
}

void QzTCalc::nCalculadigual(const Decimal& amount) {
    if (cUltimaop.size() != 1 || !QStringLiteral("+-*/").contains(cUltimaop)) return;
    const QChar op = cUltimaop.front();
    if (op == u'/' && amount.isZero()) {
        kit::MsgStop(kDivisionByZero, kCalculatorTitle);
        return;
    }
    if (const std::optional<Decimal> value = calculated(nResult(), op, amount)) setResult(*value);
}

}  // namespace utilities
