#pragma once
// Bytes as upper-case hexadecimal, two digits a byte: how keys and raw fields are written where
// a person reads them (the table tool's listings, the expected key orders of the tests).
#include <string>
#include <string_view>

namespace dbf {

inline std::string hexText(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace dbf
