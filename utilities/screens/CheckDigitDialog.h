#pragma once
// The check-digit calculator (template "OTROSCAL"), opened from the desk calculator: the letter
// of a DNI or NIE, the control digits of an affiliation number and of a contribution account
// code, days between dates and the bank account's control digits with its IBAN. Each result
// shows as the field that completes it is left; no field refuses its value.
#include <QString>

#include <array>

#include "runtime/Value.h"

class QWidget;

namespace kit {
class Get;
class Say;
}  // namespace kit

namespace utilities {

// Builds and runs the dialog over `parent` (the calculator's dialog), tracing its steps to
// "qz_dialogos.log". Without the template a stop box says so.
void QZCALCOTROSCAL(QWidget* parent);

// The label shows the check letter of the text (`mode` 1: a DNI, turned to a NIE by the text).
bool QZCALCVALIDANIF(const QString& text, kit::Say& letter, int mode);
// The label shows the two control digits of an affiliation number or account code.
bool QZCALCVALIDANAF(const QString& province, const QString& number, kit::Say& control);
bool QZCALCVALIDACCC(const QString& province, const QString& number, kit::Say& control);
// Completes the dates or the day count and shows the three values again in their edits.
bool QZCALCCALCUFECHAS(runtime::Value& first, runtime::Value& second, runtime::Value& days,
                       const std::array<kit::Get*, 3>& edits);
// The label shows the account's control digits and, for a complete account, the six IBAN
// labels its groups; otherwise they keep what they showed.
bool QZCALCDIGBANCO(const QString& bank, const QString& branch, const QString& account, kit::Say& control,
                    const std::array<kit::Say*, 6>& iban);

}  // namespace utilities
