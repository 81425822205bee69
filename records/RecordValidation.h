#pragma once
// The checks of a record form when the user accepts, and the numbering of new
// employers and workers.
#include "records/Values.h"

#include <QString>

namespace records {

// True when the definitions are the payslip table's (they hold AnMesNum).
bool QZESNOMINA(const Dictionary& dict);

// The number field of a table: "NumCliente" for HEMPRESA, "NumTrabaja" for
// HTRABAJA, "" for any other (name compared in upper case).
QString QZCAMPONUM(const QString& table);

// The next record number: the highest in the number tag plus 1 (1 for an empty
// table), with leading zeros to 4 digits. After 9999 the answer has 5 digits,
// which no number field can hold (see numberExhausted).
QString QZSIGNUM(const QString& table);

// True when a number from QZSIGNUM does not fit the 4-digit number fields.
bool numberExhausted(const QString& number);

// The checks on Accept, in order; the first failure shows its message and
// answers false. May rewrite the document field into its stored form and, for
// a rate table, sets BenTabOK.
bool QZVALIDA(const QString& table, const Dictionary& dict, Values& values, bool isNew);

// Every value fits its field (numbers within width and decimals, texts within
// width); otherwise a stop box naming the first field that does not fit.
bool QZVALANCHOS(const Dictionary& dict, const Values& values);

// Texts of the checks this program adds to the form.
inline const QString kNumbersExhausted =
    QStringLiteral("No se puede dar de alta: el número 9999 ya está en uso y el campo solo admite 4 cifras.");
inline const QString kLeavingBeforeRegistration =
    QStringLiteral("La fecha de baja no puede ser anterior a la fecha de alta.");
// The message for a value that does not fit its field.
QString valueTooWideText(const FieldDef& field);

}  // namespace records
