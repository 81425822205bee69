#pragma once
// The one-letter codes of worker cards and payslips (Contrato I/T/F, Jornada
// C/P, Modo M/H): validity, the key rule of their edit controls and the
// check of a worker card on saving.
#include "payroll/RecordValues.h"

#include <QString>

namespace payroll {

// Allowed letters by upper-case field name: "CONTRATO" "ITF", "JORNADA" "CP",
// any other "MH".
QString codeLetters(const QString& fieldUpper);

// True for a text of exactly one upper-case character among the field's letters.
bool QZCODIGO(const runtime::Value& value, const QString& fieldUpper);

// The key filter on Windows virtual-key numbers: true lets the key through,
// false swallows it. F9/F10, control and non-ASCII codes, End, Home, the
// arrows, Insert and Delete always pass; a letter passes when its upper case
// is one of `letters`.
bool QZLETRATECLA(int virtualKey, const QString& letters);

// Contrato, Jornada and Modo of a worker card, in that order; the first that
// fails shows "Revise <field>: use solo las letras mayúsculas indicadas."
// (stop, "Trabajadora") and answers false.
bool QZCODIGOS(const Values& card, const Dictionary& dict);

}  // namespace payroll
