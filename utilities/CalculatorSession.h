#pragma once
// One opening of the desk calculator: the entry being typed, the repeat operand and the roll's
// current row, over the run's calculator object. Each key of the dialog is one call here; the
// dialog then shows the two displays, the roll at its current row and the decimal point's state.
#include <QString>

#include "runtime/Decimal.h"
#include "utilities/Calculator.h"

namespace utilities {

class CalculatorSession {
public:
    // Opening: the entry display shows 0 and the result display the accumulator as plain
    // number text; the roll stands on its last line.
    explicit CalculatorSession(QzTCalc& calculator);

    // Entry keys.
    void digit(int digit);  // 0 to 9
    void decimalPoint();    // nothing while the entry has a fractional part
    void changeSign();
    void deleteLastDigit();
    // Operators.
    void add() { addOrSubtract(u'+'); }
    void subtract() { addOrSubtract(u'-'); }
    void multiply() { multiplyOrDivide(u'*'); }
    void divide() { multiplyOrDivide(u'/'); }
    void result();
    void clearAll();

    const QString& entryDisplay() const { return entryDisplay_; }
    const QString& resultDisplay() const { return resultDisplay_; }
    // The decimal point is enabled only while the entry value is a whole number.
    bool decimalPointEnabled() const { return entryValue_.truncate() == entryValue_; }
    // The roll's current row, from 1 (top) to the roll's length.
    int rollRow() const { return rollRow_; }
    const runtime::Decimal& entryValue() const { return entryValue_; }
    const QString& entryText() const { return entryText_; }
    const runtime::Decimal& repeatOperand() const { return repeatOperand_; }
    QzTCalc& calculator() const { return calc_; }

private:
    void newCalculationStep();
    void typeCharacter(QChar c);
    void addOrSubtract(QChar op);
    void multiplyOrDivide(QChar op);
    void appendRoll(const runtime::Decimal& value, const QString& mark);
    void toLastLine() { rollRow_ = int(calc_.aRolloCalc.size()); }
    void clearEntry();
    QString shown(const runtime::Decimal& value) const { return formatted(value, calc_.cPatronSalida); }

    QzTCalc& calc_;
    runtime::Decimal entryValue_;
    QString entryText_;
    runtime::Decimal repeatOperand_;
    int rollRow_ = 1;
    QString entryDisplay_;
    QString resultDisplay_;
};

// The number the entry text starts with ("-12", ".5", "5." and "5..3" give -12, 0.5, 5 and 5):
// an optional sign, digits and a decimal point with digits; 0 when it starts with none, nothing
// when it is too long to be held exactly.
std::optional<runtime::Decimal> leadingNumber(const QString& text);

}  // namespace utilities
