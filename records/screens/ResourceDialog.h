#pragma once
// The record form's dialog on the resource library's templates: the main
// template of the table with its tabbed folder of page templates, every control
// bound by ID to the record values through the control factory, the payslip's
// read-only amounts, the worker's radio groups with the salary-mode rule and
// the rate table's effective rates.
#include "records/Values.h"
#include "records/screens/ControlMap.h"
#include "records/screens/RecordForm.h"
#include "records/screens/TableLook.h"

#include <QFont>
#include <QString>

#include <array>
#include <functional>

namespace kit {
class Form;
class Get;
}  // namespace kit

namespace records {

// Shows the form; true when the user accepted (radio choices written, a payslip
// recalculated and QZVALIDA passed). Fills `controls`; changes `values`.
bool QZDLGRES(const QString& table, const Dictionary& dict, Values& values, Controls& controls, bool isNew,
              const QString& title, const TableLook& look, const std::function<void()>& importAction,
              int docPosition);

// Creates the control of the field at 1-based `position` with ID `id` on `page`
// and stores it in `controls`; position 0 creates nothing.
void QZREDCTL(kit::Form& page, Values& values, Controls& controls, const Dictionary& dict, int position,
              int id, BindKind kind, const std::function<void()>& importAction, const QFont& bold);

// The text of a payslip value as its read-only texts show it ("DEDUCIR" is
// TotTra plus ImpIRPF; rates and benefits "--" while not stored).
QString QZNOMDATO(const Values& values, const Dictionary& dict, const QString& field);

// Binds the read-only text `id` of `page` to QZNOMDATO of `field` and appends it to `texts`.
void QZNOMSAY(kit::Form& page, Controls& texts, const Values& values, const Dictionary& dict,
              const QString& field, int id, const QFont& font);

// The salary mode: position 1 (by the hour) enables PrecioHora and HorasMes and
// disables SalarioFij; position 2 (monthly) the other way round.
void QZTRAMODO(const Controls& controls, const Dictionary& dict, int modePosition);

// The positions of the worker's five radio groups, in this order.
enum WorkerRadio { kContrato, kJornada, kModo, kProrrata, kFamNum };
using RadioPositions = std::array<int, 5>;

// The positions the values give (a letter outside the list gives 1; true is 1).
RadioPositions workerRadioPositions(const Dictionary& dict, const Values& values);

// Writes the radio positions into Contrato, Jornada, Modo, Prorrata and FamNum.
bool QZTRARADSYNC(payroll::Values& values, const Dictionary& dict, const RadioPositions& positions);

// The tooltip of the bracket-8 edits of the rate table.
extern const QString kBracket8Tip;
// The tooltip of the document edits.
extern const QString kDocumentTip;

}  // namespace records
