#pragma once
// A field description for conversion tests: a type, width and decimals under
// a fixed name.
#include "dbf/DbfFile.h"

inline dbf::FieldInfo fieldInfoFor(char type, int width, int decimals = 0) {
    dbf::FieldInfo f;
    f.name = "CAMPO";
    f.type = type;
    f.width = uint16_t(width);
    f.decimals = uint8_t(decimals);
    return f;
}
