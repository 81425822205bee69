#pragma once
// The desk calculator's object: the accumulator and the paper roll, which live for the whole
// run (one object, kept in the module state), so a new opening finds the last calculation.
#include <QString>

#include <optional>
#include <vector>

#include "runtime/Decimal.h"

namespace utilities {

// One line of the paper roll: the value as shown (the output picture, a blank or a letter) and
// its mark: "+", "-", "x", "/", "=", " ", "C", "R" or empty.
struct RollLine {
    QString value;
    QString mark;
    friend bool operator==(const RollLine&, const RollLine&) = default;
};

// The picture of the displays and the roll: a point between thousands, a comma before the two
// decimals and a trailing blank; a value too large shows as asterisks.
inline const QString kOutputPicture = QStringLiteral("@E 999,999,999,999.99 ");
inline const QString kCalculatorTitle = QStringLiteral("Calculadora");

// A value as the roll and the displays show it.
QString formatted(const runtime::Decimal& value, const QString& picture);

class QzTCalc {
public:
    QzTCalc();  // New: the roll {"C", " "}, an empty accumulator, no last key or operator
    // Back to the state of a new object.
    void End();

    // Applies the last operator to the accumulator and `amount` for "=": "+" adds, "-"
    // subtracts, "*" multiplies, "/" divides (a zero amount shows the stop box and leaves the
    // accumulator alone); any other operator leaves it alone.
    void nCalculadigual(const runtime::Decimal& amount);

    // The accumulator has an explicit empty state (new object, new calculation, clear-all):
    // empty, it counts as 0 in sums and shows as 0, but the first operator loads the amount
    // instead of applying itself to it. A running result of 0 is a number like any other.
    bool isEmpty() const { return empty_; }
    // The accumulator (0 while empty).
    runtime::Decimal nResult() const { return empty_ ? runtime::Decimal() : nResult_; }
    void setResult(const runtime::Decimal& value);
    void clearResult();

    std::vector<RollLine> aRolloCalc;  // the paper roll
    QString cUltima;                   // last entry key: "0".."9", ".", "signo", "CE"
    QString cUltimaop;                 // last operator: "+", "-", "*", "/", "=", "R" or empty
    QString cPatronSalida;             // output picture of the displays and the roll

private:
    runtime::Decimal nResult_;
    bool empty_ = true;
};

// The result of an operation of the accumulator, or nothing when it does not fit (a stop box
// said so).
std::optional<runtime::Decimal> calculated(const runtime::Decimal& left, QChar op,
                                           const runtime::Decimal& right);

}  // namespace utilities
