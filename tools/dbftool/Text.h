#pragma once
// Text helpers of dbftool: Windows-1252 to UTF-8, field values as text, errors.
#include <string>
#include <string_view>

#include "dbf/DbfFile.h"
#include "dbf/Status.h"

namespace dbftool {

std::string toUtf8(std::string_view cp1252);
std::string hex(std::string_view bytes);
// A field as readable text: C as UTF-8 without trailing blanks, N trimmed,
// D as stored, L as T/F, another type as "<another type>".
std::string fieldText(const dbf::FieldInfo& field, std::string_view raw);
std::string describe(const dbf::Status& s);

}  // namespace dbftool
