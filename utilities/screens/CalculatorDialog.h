#pragma once
// The desk calculator's dialog (template "CALCULADORA"): digit and operator buttons, the entry
// and result displays and the paper roll, over the run's one calculator object.
#include <QString>

#include <optional>

#include "runtime/Decimal.h"
#include "utilities/Calculator.h"

class QWidget;

namespace kit {
class Dialog;
}

namespace utilities {

// F9 and the menu item: the run's calculator (made at the first opening) in a dialog over the
// current window. Answers the accumulator when the dialog closes.
runtime::Decimal QZCALCULADORAORIGINAL();

// Runs the calculator's dialog over `parent` and answers its accumulator when it closes. A
// picture given is kept as the calculator's output picture; `clear` runs the clear-all action
// as soon as the dialog opens. Without the template a stop box says so.
runtime::Decimal calculadora(QzTCalc& calculator, QWidget* parent, const std::optional<QString>& picture = {},
                             bool clear = false);

// The calculator's keys: the key's Windows virtual-key number, read as the character with that
// code and upper-cased, clicks every enabled button of the dialog whose mark is that character
// (digits, the space bar for the sign, R, S, and whatever other key happens to carry a mark's
// code). True when the character is the mark of a button, so the key goes no further.
bool TCalc_Teclas(int virtualKey, kit::Dialog& dialog);

}  // namespace utilities
