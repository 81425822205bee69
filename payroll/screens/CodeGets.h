#pragma once
// The key filter of the edit controls of the one-letter code fields.
#include <QString>

namespace kit {
class Get;
}

namespace payroll {

// Installs QZLETRATECLA with the field's letters as the control's key filter.
void QZLETRAGET(kit::Get& get, const QString& fieldUpper);

}  // namespace payroll
