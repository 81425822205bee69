#pragma once
// Creation of a main table's index tags from the data dictionary.
#include <QString>

#include <vector>

#include "datastore/DataDictionary.h"
#include "dbf/DbfFile.h"

namespace datastore {

// Creates every tag of the table named, in dictionary order, for the table open
// in the selected work area under its own name; into indexFile + ".CDX" (a path
// without extension) or, when indexFile is empty, the production index
// "<table>.CDX". A name other than the four main tables creates nothing. Errors
// of the database layer are raised to the caller's error trap. Returns true.
bool QZINDEXTAGS(const QString& table, const QString& indexFile = {});
// The same into the index file named with its extension (empty: the production index).
void createTagsInFile(const QString& table, const QString& fileName);

// Creates the whole index file of a table that has none: opens "<table>.DBF"
// exclusively under its own name, creates its tags under a temporary name,
// renames that file to "<table>.CDX" and closes the table. A refused
// opening shows "No puedo abrir <table>.DBF en exclusiva para crear los índices."
// (title "Error") and answers false.
[[nodiscard]] bool QZINDICES(const QString& table);

// The dictionary structure in the driver's terms (upper-case names).
std::vector<dbf::FieldDefinition> driverStructure(const Structure& structure);

}  // namespace datastore
