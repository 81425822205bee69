#include "utilities/CalculatorSession.h"

#include <cassert>

namespace utilities {

using runtime::Decimal;

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

std::optional<Decimal> leadingNumber(const QString& text) {
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+')) ++end;
    qsizetype digits = 0;
    while (end < text.size() && isDigit(text[end])) ++end, ++digits;
    if (end < text.size() && text[end] == u'.') {
        ++end;
        while (end < text.size() && isDigit(text[end])) ++end, ++digits;
    }
    if (digits == 0) return Decimal();
    return Decimal::parse(QStringView(text).left(end));
}

CalculatorSession::CalculatorSession(QzTCalc& calculator) : calc_(calculator) {
    if (calc_.cPatronSalida.isEmpty()) calc_.cPatronSalida = kOutputPicture;
    entryDisplay_ = QStringLiteral("0");
    resultDisplay_ = calc_.nResult().toString();
    toLastLine();
}

void CalculatorSession::newCalculationStep() {
    if (calc_.cUltimaop != u'=') return;
    calc_.cUltimaop.clear();
    calc_.clearResult();
    calc_.aRolloCalc.push_back({QStringLiteral(" "), QStringLiteral(" ")});
    toLastLine();
}

void CalculatorSession::typeCharacter(QChar c) {
    const QString text = entryText_ + c;
    const std::optional<Decimal> value = leadingNumber(text);
    if (!value) return;  // longer than a number can be: the key is not taken
    entryText_ = text;
    entryValue_ = *value;
    entryDisplay_ = entryText_;
}

void CalculatorSession::digit(int digit) {
    assert(digit >= 0 && digit <= 9);
    calc_.cUltima = QString::number(digit);
    newCalculationStep();
    // No leading zeros: a 0 counts only after another digit or the decimal point.
    if (digit == 0 && entryValue_.isZero() && !entryText_.contains(u'.')) {
        entryDisplay_ = entryText_.isEmpty() ? QStringLiteral("0") : entryText_;
        return;
    }
    typeCharacter(QChar(u'0' + digit));
}

void CalculatorSession::decimalPoint() {
    if (!decimalPointEnabled()) return;
    calc_.cUltima = QStringLiteral(".");
    newCalculationStep();
    typeCharacter(u'.');
}

void CalculatorSession::changeSign() {
    calc_.cUltima = QStringLiteral("signo");
    newCalculationStep();
    entryValue_ = -entryValue_;
    entryText_ = entryValue_.toString(entryValue_.scale());
    entryDisplay_ = entryText_;
}

void CalculatorSession::deleteLastDigit() {
    calc_.cUltima = QStringLiteral("CE");
    newCalculationStep();
    if (entryValue_.isZero()) return;
    entryText_.chop(1);
    entryValue_ = leadingNumber(entryText_).value_or(Decimal());
    entryDisplay_ = entryText_;
}

void CalculatorSession::appendRoll(const Decimal& value, const QString& mark) {
    calc_.aRolloCalc.push_back({shown(value), mark});
}

void CalculatorSession::clearEntry() {
    entryValue_ = Decimal();
    entryText_.clear();
    entryDisplay_.clear();
}

void CalculatorSession::addOrSubtract(QChar op) {
    const QString mark(op);
    if (!entryValue_.isZero()) {
        repeatOperand_ = entryValue_;
        appendRoll(entryValue_, mark);
    } else {
        // No new amount: the last amount added or subtracted goes in again.
        if (const std::optional<Decimal> value = calculated(calc_.nResult(), op, repeatOperand_))
            calc_.setResult(*value);
        appendRoll(calc_.cUltimaop == u'=' ? calc_.nResult() : repeatOperand_, mark);
    }
    toLastLine();
    if (calc_.isEmpty())
        calc_.setResult(entryValue_);  // the first operator loads the amount
    else if (const std::optional<Decimal> value = calculated(calc_.nResult(), op, entryValue_))
        calc_.setResult(*value);
    calc_.cUltimaop = mark;
    resultDisplay_ = shown(calc_.nResult());
    clearEntry();
}

void CalculatorSession::multiplyOrDivide(QChar op) {
    const QString mark = op == u'*' ? QStringLiteral("x") : QStringLiteral("/");
    const bool showAccumulator = entryValue_.isZero() && !calc_.nResult().isZero();
    appendRoll(showAccumulator ? calc_.nResult() : entryValue_, mark);
    toLastLine();
    if (calc_.isEmpty()) {
        calc_.setResult(entryValue_);
    } else if (!entryValue_.isZero()) {  // a zero amount leaves the accumulator: no division by zero
        if (const std::optional<Decimal> value = calculated(calc_.nResult(), op, entryValue_))
            calc_.setResult(*value);
    }
    calc_.cUltimaop = QString(op);
    resultDisplay_ = formatted(calc_.nResult(), kOutputPicture);
    clearEntry();
}

void CalculatorSession::result() {
    if (!entryValue_.isZero()) {
        const bool operatorBefore =
            calc_.cUltimaop.size() == 1 && QStringLiteral("+-*/").contains(calc_.cUltimaop);
        appendRoll(entryValue_, operatorBefore ? QStringLiteral(" ") : calc_.cUltimaop);
    }
    calc_.nCalculadigual(entryValue_);
    // The result is a number from here on, also when nothing was applied to the empty accumulator.
    calc_.setResult(calc_.nResult());
    appendRoll(calc_.nResult(), QStringLiteral("="));
    toLastLine();
    calc_.cUltimaop = QStringLiteral("=");
    resultDisplay_ = shown(calc_.nResult());
    clearEntry();
    repeatOperand_ = Decimal();
}

void CalculatorSession::clearAll() {
    calc_.aRolloCalc = {{QStringLiteral(" "), QStringLiteral("C")}};
    rollRow_ = 1;
    calc_.clearResult();
    calc_.cUltimaop = QStringLiteral("R");
    resultDisplay_ = QStringLiteral("0");
    clearEntry();
}

}  // namespace utilities
