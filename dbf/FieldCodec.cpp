#include "dbf/FieldCodec.h"

#include <cctype>

namespace dbf {

namespace {

Status widthError(const FieldInfo& f, const std::string& file) {
    return Status::fail(EG_DATAWIDTH, EDBF_DATAWIDTH, 0, file, f.name);
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

Status encodeNumeric(std::string_view text, const FieldInfo& f, const std::string& file, std::string* out) {
    text = trim(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Either part may stay empty: ".5" with one decimal gives "0.5", and a blank text or a lone
    // sign gives zero.
    std::string intPart, fracPart;
    bool point = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            (point ? fracPart : intPart) += c;
        } else {
            return Status::fail(EG_DATATYPE, EDBF_DATATYPE, 0, file, f.name);
        }
    }
    const size_t d = f.decimals;
    // Round half away from zero on the exact decimal digits; the leading '0'
    // takes a carry out of the highest digit.
    std::string digits = "0" + intPart + fracPart.substr(0, std::min(d, fracPart.size()));
    digits.append(d - std::min(d, fracPart.size()), '0');
    // With two decimals, 9.995 arrives here as 0999; the dropped 5 rounds up, the three nines turn
    // to 0 and the leading 0 becomes 1, so 1000 is split into 10 and 00.
    if (fracPart.size() > d && fracPart[d] >= '5') {
        size_t i = digits.size() - 1;
        while (digits[i] == '9') digits[i--] = '0';
        ++digits[i];
    }
    std::string ip = digits.substr(0, digits.size() - d);
    std::string fp = digits.substr(digits.size() - d);
    size_t nz = ip.find_first_not_of('0');
    ip = nz == std::string::npos ? "0" : ip.substr(nz);
    // Keeps the sign off a value that rounds to zero: -0.004 with two decimals is stored as 0.00.
    bool zero = ip == "0" && fp.find_first_not_of('0') == std::string::npos;
    std::string s;
    if (negative && !zero) s += '-';
    s += ip;
    if (d > 0) {
        s += '.';
        s += fp;
    }
    // Must come before the padding below, whose unsigned subtraction would wrap around for a
    // longer text.
    if (s.size() > f.width) {
        *out = std::string(f.width, '*');
        return widthError(f, file);
    }
    *out = std::string(f.width - s.size(), ' ') + s;
    return Status::ok();
}

std::string numericText(std::string_view stored) {
    std::string_view t = trim(stored);
    return t.empty() ? "0" : std::string(t);
}

Status fitFieldBytes(std::string_view bytes, const FieldInfo& f, const std::string& file, std::string* out) {
    if (!f.known()) return Status::fail(EG_DATATYPE, EDBF_DATATYPE, 0, file, f.name);
    if (f.type == 'C') {
        std::string_view v = bytes;
        while (v.size() > f.width && v.back() == ' ') v.remove_suffix(1);
        if (v.size() > f.width) return widthError(f, file);
        *out = std::string(v) + std::string(f.width - v.size(), ' ');
        return Status::ok();
    }
    if (bytes.size() > f.width) return widthError(f, file);
    if (f.type == 'D' && !bytes.empty() && bytes.size() != 8)
        return Status::fail(EG_DATATYPE, EDBF_DATATYPE, 0, file, f.name);
    // N right-aligned; D and L are full width or empty (blank).
    if (f.type == 'N')
        *out = std::string(f.width - bytes.size(), ' ') + std::string(bytes);
    else
        *out = std::string(bytes) + std::string(f.width - bytes.size(), ' ');
    return Status::ok();
}

}  // namespace dbf
