#pragma once
// The import of one employer or worker from the sibling program's tables EMPRESAS and TRABAJA
// into the values of a new record, when its document is typed in the record form. The sibling
// tables are only read: opened shared and read-only without their indexes, scanned in physical
// order, closed again. Every step is logged in "qz_import.log"; a failed import leaves its message
// in the records' ImportError, which the form shows once per run.
#include <QString>

#include <source_location>

#include "payroll/RecordValues.h"

namespace backup {

// QZIMPORTA: the table ("HEMPRESA" or "HTRABAJA"), its record values, the sibling table
// ("EMPRESAS" or "TRABAJA", also the alias of its work area) and the document field ("Nif" or
// "DniTra"). True when a sibling record with the same document key was found and its fields copied
// into the values. `caller` is where the record form asked (written in the detail of a failure).
bool QZIMPORTA(const QString& table, payroll::Values& values, const QString& siblingTable,
               const QString& field, const std::source_location& caller = std::source_location::current());

// Completes the street number of the values from the current record of the sibling work area
// `alias`: the staircase, floor and door joined after a comma, when the whole fits the field.
void QZNUMDOM(const QString& table, const payroll::Dictionary& dict, payroll::Values& values,
              const QString& alias);

}  // namespace backup
