#pragma once

// The data dictionary of the four main tables (HEMPRESA, HTRABAJA, HNOMINA,
// HTABLAS): every field in physical order with type, width, decimals and
// caption, and every index tag with its key expression, plus the structure of
// the notes table HNOTAS. Pure data: opening and indexing tables is done
// elsewhere from these lists.

#include "runtime/Value.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace datastore {

// One field of a table. type is 'C', 'N', 'D' or 'L'. An empty caption marks
// an internal field: no labelled control, never imported or copied.
struct FieldDef {
    QString name;
    char type = 'C';
    int width = 0;
    int decimals = 0;
    QString caption;

    bool operator==(const FieldDef&) const = default;
};

using Dictionary = std::vector<FieldDef>;

// One field of a table structure: what a table is created with and what an
// existing table must match exactly (names compared without case).
struct StructureField {
    QString name;
    char type = 'C';
    int width = 0;
    int decimals = 0;

    bool operator==(const StructureField&) const = default;
};

using Structure = std::vector<StructureField>;

// One index tag: its name and the key expression text stored in the index file.
struct TagDef {
    QString name;
    QString expression;

    bool operator==(const TagDef&) const = default;
};

// Appends one field definition to the list.
void QZA(Dictionary& list, const QString& name, char type, int width, int decimals, const QString& caption);

// The data dictionary of the table named (upper-cased before comparing); an
// empty list for any other name, "HNOTAS" included.
Dictionary QZDEF(const QString& table);

// The structure of the table named: the dictionary without captions, or the
// notes structure for "HNOTAS" (any case); empty for any other name.
Structure QZESTR(const QString& table);

// The structure of the notes table HNOTAS: FECHA and TEXTO1 to TEXTO8.
Structure QZNOTAESTR();

// 1-based position of the first field whose name equals `field` when both are
// upper-cased (whole names only), or 0 when there is none.
int QZPOS(const Dictionary& list, const QString& field);
int QZPOS(const Structure& list, const QString& field);

// The empty value of a field: blanks of its width for 'C', 0 for 'N', the
// empty date for 'D', false for any other type.
runtime::Value QZVACIO(const FieldDef& field);

// The index tags of a main table (name compared exactly, upper case) in the
// order they are created in "<table>.CDX"; empty for any other name.
std::vector<TagDef> indexTagDefs(const QString& table);

// The four main tables in the order table preparation handles them.
const QStringList& mainTables();

}  // namespace datastore
