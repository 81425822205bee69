#pragma once

// Identity documents (DNI, NIE, K/L/M NIF, CIF) and the two Social Security
// numbers the forms carry (affiliation number NAF, contribution account CCC).
// Plain functions without state; the callers show the error texts.

#include <QString>

namespace records {

// Upper case, without blanks, hyphens and dots anywhere: "12.345.678-z" -> "12345678Z".
QString QZNORM(const QString& text);

// True when the text is not empty and holds only the digits 0 to 9.
bool QZSOLODIG(const QString& text);

// The text without leading zeros, never shorter than one character ("000" -> "0").
QString QZSINCEROS(const QString& text);

// Check letter of a DNI/NIE/K-L-M number: "TRWAGMYFPDXBNJZSQVHLCKE"[n mod 23].
QString QZLETRANIF(quint64 number);

// The 10-character stored form of a document. `error` is emptied when the
// document is valid (or empty) and set to "DNI/NIE incorrecto" otherwise; an
// invalid document comes back as typed, padded or cut to 10 characters.
QString QZDOCFMT(const QString& document, QString& error);

// True when the normalised text is a valid CIF (organisation letter, 7 digits, control).
bool QZCHKCIF(const QString& normalised);

// The key used to match the same person or company across tables: DNI as 9
// digits, NIE and K/L/M as letter + "0" + 7 digits, no check letter; any
// other document its normalised text; empty for an empty document.
QString QZDOCKEY(const QString& document);

// The sibling program's NIE form "0X1234567L" turned into "X01234567L";
// any other text comes back unchanged.
QString QZNIEVELARNO(const QString& normalised);

// The two control digits of a contribution account code (province, 7-digit
// number), or two blanks when the number is empty.
QString QZCTRL97(const QString& province, const QString& number);

// The two control digits of an affiliation number (province, 8-digit number), by the same
// leading-zero rule one digit longer, or two blanks when the number is empty.
QString affiliationControl(const QString& province, const QString& number);

// Social Security affiliation number (12 digits). True when empty or valid;
// otherwise false and `error` = "Número de afiliación incorrecto".
bool QZCHKSS(const QString& affiliation, QString& error);

// Contribution account code (11 digits). True when empty or valid; otherwise
// false and `error` = "Incorrecto".
bool QZCHKCCC(const QString& account, QString& error);

}  // namespace records
