#include "tools/dbftool/Text.h"

#include "dbf/HexText.h"

#include <cstdint>

#include "dbf/FieldCodec.h"

namespace dbftool {

namespace {

// Unicode of the bytes 0x80..0x9F of Windows-1252 (0 where the code page has none).
const uint16_t k1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Three bytes are enough here, since the largest code point passed in is 0xFFFD. The euro sign
// 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string toUtf8(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        uint32_t cp = c;
        // Outside 0x80..0x9F the byte value already is the code point. A byte without a character,
        // such as 0x81, becomes U+FFFD.
        if (c >= 0x80 && c < 0xA0) cp = k1252High[c - 0x80] ? k1252High[c - 0x80] : 0xFFFD;
        appendUtf8(out, cp);
    }
    return out;
}

std::string hex(std::string_view bytes) {
    return dbf::hexText(bytes);
}

std::string fieldText(const dbf::FieldInfo& f, std::string_view raw) {
    switch (f.type) {
        case 'C': {
            while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
            return toUtf8(raw);
        }
        case 'N':
            return dbf::numericText(raw);
        case 'D':
            return raw.find_first_not_of(' ') == std::string_view::npos ? std::string() : std::string(raw);
        case 'L':
            return dbf::decodeLogical(raw) ? "T" : "F";
        default:
            return "<another type>";
    }
}

std::string describe(const dbf::Status& s) {
    std::string out = s.description;  // the driver's texts are UTF-8 already
    if (!s.operation.empty()) out += ": " + s.operation;
    out += " (file " + s.fileName + ", code " + std::to_string(s.genCode) + "/" + std::to_string(s.subCode);
    if (s.osCode) out += ", os " + std::to_string(s.osCode);
    out += ")";
    if (!s.detail.empty()) out += ": " + s.detail;
    return out;
}

}  // namespace dbftool
