#pragma once
// The effective rates beside the rates on the first page of the rate-table
// form: read-only labels recomputed whenever a rate or reduction changes.
#include "payroll/RecordValues.h"

#include <QFont>

#include <vector>

namespace kit {
class Control;
class Form;
class Get;
}  // namespace kit

namespace payroll {

// Binds the label `id` of the page to the effective rate of `row` (1..7,
// QZTABEFECTIVO) shown with QZRTIPOVALOR, recomputed on every refresh, in
// `font`, and appends it to `refreshables`.
void QZTABSAY(kit::Form& page, std::vector<kit::Control*>& refreshables, const Values& rateTable,
              const Dictionary& dict, int row, int id, const QFont& font);

// Makes the edit control, on every change and when it loses the focus, write
// its text into the record values and refresh every control of the list
// (which must outlive the control). Leaving the field is never refused.
void QZTABCHANGE(kit::Get& get, const std::vector<kit::Control*>& refreshables);

}  // namespace payroll
