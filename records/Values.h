#pragma once
// The record values and the data dictionary every form works on.
#include "payroll/RecordValues.h"

namespace records {

using payroll::Dictionary;
using payroll::FieldDef;
using payroll::Values;

}  // namespace records
