#pragma once
// Record values (aVal): one runtime::Value per field of a table, in data
// dictionary order. The payroll rules read and write them by field name.
#include "datastore/DataDictionary.h"
#include "runtime/Value.h"

#include <QString>

#include <vector>

namespace payroll {

// The data dictionary's vocabulary, which every payroll rule speaks.
using datastore::Dictionary;
using datastore::FieldDef;

using Values = std::vector<runtime::Value>;

// The data dictionary of a main table (QZDEF), built once and kept.
const Dictionary& dictionary(const QString& table);

// 1-based position of a field by name, case ignored (as QZPOS), 0 when absent.
int fieldPos(const Dictionary& dict, const QString& name);

// The definition of a field by name (case ignored), or null.
const FieldDef* fieldDef(const Dictionary& dict, const QString& name);

// The value of a field; nil when the dictionary or the values lack it.
runtime::Value valueOf(const Dictionary& dict, const Values& values, const QString& name);
// Writes a field's value; a name the dictionary lacks is a programming error
// and raises a runtime error naming it.
void setValue(const Dictionary& dict, Values& values, const QString& name, const runtime::Value& value);
void setValue(const Dictionary& dict, Values& values, const QString& name, runtime::Value&& value);

// Typed reads: a nil value reads as 0, false, the empty date or an empty text;
// a value of another kind raises the runtime's type error.
runtime::Decimal numberOf(const Dictionary& dict, const Values& values, const QString& name);
bool flagOf(const Dictionary& dict, const Values& values, const QString& name);
runtime::Date dateOf(const Dictionary& dict, const Values& values, const QString& name);
QString textOf(const Dictionary& dict, const Values& values, const QString& name);

// The empty value of every field, in dictionary order.
Values emptyValues(const Dictionary& dict);

// A field name whose place in the kept dictionary of `table` is found once,
// for the names the rules read and write on every payslip (the kept
// dictionaries never change). With any other dictionary the name is looked up
// as usual, so a key answers exactly as its name would.
class FieldKey {
public:
    FieldKey(const QString& table, const QString& name);
    const QString& name() const { return name_; }
    int posIn(const Dictionary& dict) const { return &dict == dict_ ? pos_ : fieldPos(dict, name_); }

private:
    QString name_;
    const Dictionary* dict_;
    int pos_;
};

// The reads and writes above, by key.
runtime::Value valueOf(const Dictionary& dict, const Values& values, const FieldKey& key);
void setValue(const Dictionary& dict, Values& values, const FieldKey& key, runtime::Value&& value);
runtime::Decimal numberOf(const Dictionary& dict, const Values& values, const FieldKey& key);
bool flagOf(const Dictionary& dict, const Values& values, const FieldKey& key);
runtime::Date dateOf(const Dictionary& dict, const Values& values, const FieldKey& key);
QString textOf(const Dictionary& dict, const Values& values, const FieldKey& key);

// Whether a value can be stored in the field without losing anything: a
// number within the field's width once rounded to its decimals, a text no
// longer than the width (trailing blanks aside). Other kinds always fit.
bool fitsField(const FieldDef& field, const runtime::Value& value);

// The refusal text for the first value that does not fit its field, in
// dictionary order: "El valor no cabe en el campo <field>: <value>." (numbers
// with a decimal comma); empty when every value fits.
QString firstMisfit(const Dictionary& dict, const Values& values);

// The current record of a table's work area (alias = table name) as values in
// data-dictionary order, each read by field name; a field the table lacks
// gives nil. At end of file every field reads as its empty value.
Values QZREGISTRO(const QString& table);

}  // namespace payroll
