#pragma once
// Conversion between a field's stored bytes and a runtime Value, as the
// original runtime read and wrote them. Writing never truncates: a value that
// does not fit its field is a runtime error naming the field.
#include <string>
#include <string_view>

#include "dbf/DbfFile.h"
#include "runtime/Value.h"

namespace runtime {

// The value of a field's raw bytes: C text (Windows-1252, trailing blanks
// kept), N number with the field's decimals (blanks read 0), D date (blanks are
// the empty date), L logical ('T', 't', 'Y', 'y' are true). Other types give nil.
Value valueFromField(const dbf::FieldInfo& field, std::string_view bytes);

// Whether the text of a C field's bytes equals text, trailing blanks of both
// aside: the comparison of valueFromField's text made on the bytes in place.
bool fieldTextEquals(std::string_view bytes, const QString& text);

// The bytes that store value in field. Throws RuntimeError: EG_DATATYPE for a
// value of another kind, EG_DATAWIDTH for one that does not fit (a text longer
// than the field, unless the excess is blanks; a number too wide), and an
// argument error for a character outside Windows-1252. fileName names the table.
std::string fieldBytes(const dbf::FieldInfo& field, const Value& value, const QString& fileName);

// As fieldBytes, written straight into the field.width chars at to (a record
// buffer). Answers false, writing nothing, when the bytes would not be
// field.width long (a date or logical field of another width, a type without
// a stored form): the caller then fits fieldBytes' answer. Throws as fieldBytes
// does; after a throw the chars at to may hold part of the field.
bool writeFieldBytes(const dbf::FieldInfo& field, const Value& value, const QString& fileName, char* to);

}  // namespace runtime
