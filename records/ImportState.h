#pragma once
// The import of personal data from the sibling program's tables, as the record
// forms see it: the text of the last failed import, whether one failure has
// already been shown in this run, and the import itself, which the subsystem
// that reads the sibling tables installs (until then nothing is imported).
#include "payroll/RecordValues.h"

#include <QString>

#include <functional>

// The message of the last failed import, empty when there is none.
extern QString ImportError;
// True once the record form has shown an import error; never cleared in a run.
extern bool ImportErrorShown;

// QZIMPORTA (table, record values, sibling table, document field): true when a
// matching sibling record was found and its fields copied into the values.
using SiblingImport = std::function<bool(const QString& table, Values& values, const QString& siblingTable,
                                         const QString& field)>;

// The installed import; by default it finds nothing and sets no error.
SiblingImport& siblingImport();

// Runs the installed import.
bool QZIMPORTA(const QString& table, Values& values, const QString& siblingTable, const QString& field);
