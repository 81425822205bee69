#pragma once
// The small calculations of the check-digit calculator: the letter of a DNI or NIE, the control
// digits of an affiliation number and of a contribution account code, the days between two
// dates, the control digits of a Spanish bank account and its IBAN. None refuses its input: a
// wrong or incomplete entry gives what its text yields.
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

#include "runtime/Date.h"

namespace utilities {

// The check letter of the text's leading digits; a text beginning with X, Y or Z (blanks at its
// ends aside) is a NIE, whose series letter counts as 0, 1 or 2. K, L and M documents have no
// leading digits and give the letter of 0, "T", as a blank text does.
QString documentLetter(const QString& text);

// The two control digits of an affiliation number (province, number of up to 8 digits) or of a
// contribution account code (province, number of up to 7 digits); two blanks without a number.
QString affiliationControl(const QString& province, const QString& number);
QString accountControl(const QString& province, const QString& number);

// The days between two dates, both counted, or the date a number of days from the other:
// with a day count and one date, the missing date is completed; with both dates the count
// becomes the days from one to the other, in either order.
void completeDates(runtime::Date& first, runtime::Date& second, std::int64_t& days);

// The two control digits of a Spanish bank account: bank and branch codes give the first, the
// account number the second. Separators ("-", ".", "/", blanks) are left out.
QString bankControl(const QString& bank, const QString& branch, const QString& account);

// The IBAN of a complete account in its six groups: "ES" and the check digits, bank, branch, the
// control digits and the account's first two digits, then its digits 3-6 and 7-10. Nothing
// while the bank or branch code or the account number is incomplete.
std::optional<std::array<QString, 6>> ibanGroups(const QString& bank, const QString& branch,
                                                 const QString& control, const QString& account);

// The remainder of the decimal number the digits write, divided by `modulus`, exact for any
// length (the IBAN's number has 26 digits).
int QZCALCMODSTRING(const QString& digits, int modulus);

// Appends one line to the dialog trace "qz_dialogos.log"; a file that cannot be written costs the line.
void QZCALCTRAZA(const QString& text);

}  // namespace utilities
