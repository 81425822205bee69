#pragma once
// The built-in official figures of 2025 and 2026 and their addition to
// HTABLAS at start-up when a year has no record at all (deleted ones count).
#include "payroll/RecordValues.h"

#include <QString>
#include <QStringList>

namespace payroll {

// The years that have built-in figures, in the order they are added.
const QStringList& officialYears();

// The built-in record of a year (HTABLAS values in dictionary order), empty
// for a year without built-in figures.
Values officialTableValues(const QString& year);

// Adds the missing built-in years to the open HTABLAS under a file lock, never
// replacing anything; logs each year added. A failure stops the remaining
// years and is shown in a stop box titled "Tablas oficiales". The record
// pointer and the deleted-record setting are put back. Answers success.
bool QZTABLASOFICIALES();

}  // namespace payroll
