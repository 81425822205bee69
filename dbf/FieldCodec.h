#pragma once
// Field values as the runtime stores them in a record.
//   N: ASCII, right-aligned, '.' as the decimal point, exactly d decimals when
//      d > 0, '-' just before the first digit; rounded half away from zero at
//      the last decimal; a value that does not fit is '*' x width and an error.
//   D: "YYYYMMDD", the empty date 8 blanks.   L: 'T' / 'F' ('T','t','Y','y' read true).
#include <string>
#include <string_view>

#include "dbf/DbfFile.h"
#include "dbf/Status.h"

namespace dbf {

// decimalText is "[-]digits[.digits]" (blanks around it ignored; empty = 0).
// On overflow *out holds '*' x width and the result is EG_DATAWIDTH naming the field.
Status encodeNumeric(std::string_view decimalText, const FieldInfo& field, const std::string& fileName,
                     std::string* out);
// The numeric text of stored bytes, blanks trimmed; all blanks read as "0".
std::string numericText(std::string_view stored);

inline std::string encodeLogical(bool v) {
    return v ? "T" : "F";
}
inline bool decodeLogical(std::string_view stored) {
    return !stored.empty() && (stored[0] == 'T' || stored[0] == 't' || stored[0] == 'Y' || stored[0] == 'y');
}

// Fits raw bytes to a field of this table: C is blank-padded on the right, N
// right-aligned; anything longer than the width (blanks aside, for C) is an
// EG_DATAWIDTH error naming the field. D must be 8 bytes or empty (8 blanks).
Status fitFieldBytes(std::string_view bytes, const FieldInfo& field, const std::string& fileName,
                     std::string* out);

}  // namespace dbf
