#include "runtime/FieldValue.h"

#include "runtime/Cp1252.h"
#include "runtime/RuntimeError.h"

#include <algorithm>
#include <iterator>

namespace runtime {
namespace {

QString fieldName(const dbf::FieldInfo& field) { return QString::fromStdString(field.name); }

[[noreturn]] void fail(const QString& description, int genCode, int subCode, const dbf::FieldInfo& field,
                       const QString& fileName) {
    throw RuntimeError(description, genCode, subCode, 0, fileName, fieldName(field), QStringLiteral("DBFCDX"))
        .raisedHere();
}

constexpr int kDataWidthSub = 1021;  // EDBF_DATAWIDTH
constexpr int kDataTypeSub = 1020;   // EDBF_DATATYPE

[[noreturn]] void failType(const dbf::FieldInfo& field, const QString& fileName) {
    fail(QStringLiteral("Error de tipo de datos"), kEgDataType, kDataTypeSub, field, fileName);
}

[[noreturn]] void failWidth(const dbf::FieldInfo& field, const QString& fileName) {
    fail(QStringLiteral("Error de anchura de datos"), kEgDataWidth, kDataWidthSub, field, fileName);
}

bool hasNonAscii(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
}

// The Unicode text of bytes (at most std::size(room) of them) written into room.
template <size_t N>
QStringView widenCp1252(std::string_view bytes, char16_t (&room)[N]) {
    for (size_t i = 0; i < bytes.size(); ++i) room[i] = cp1252ToUnicode(static_cast<unsigned char>(bytes[i]));
    return QStringView(room, qsizetype(bytes.size()));
}

enum class TextFit { Fits, NotCp1252, TooWide };

// The Windows-1252 bytes of text padded with blanks to width. Every character
// is checked (a character outside the code page is refused even past the
// width); characters past the width must be blanks, which are dropped.
TextFit textBytes(const QString& text, size_t width, std::string* out) {
    const size_t size = size_t(text.size());
    const size_t kept = std::min(size, width);
    const QChar* in = text.constData();
    std::string bytes(width, ' ');
    char* to = bytes.data();
    for (size_t i = 0; i < kept; ++i) {
        const int b = cp1252ByteOf(in[i]);
        if (b < 0) return TextFit::NotCp1252;
        to[i] = static_cast<char>(b);
    }
    bool tooWide = false;
    for (size_t i = kept; i < size; ++i) {
        const int b = cp1252ByteOf(in[i]);
        if (b < 0) return TextFit::NotCp1252;
        tooWide |= b != ' ';
    }
    if (tooWide) return TextFit::TooWide;
    *out = std::move(bytes);
    return TextFit::Fits;
}

// DTOS as bytes: "YYYYMMDD", 8 blanks for the empty date.
std::string dtosBytes(const Date& date) {
    if (date.isEmpty()) return std::string(8, ' ');
    const int parts[3] = {date.year(), date.month(), date.day()};
    if (parts[0] < 1 || parts[0] > 9999) return date.toDtos().toStdString();  // never stored; as DTOS writes it
    char text[8];
    const int widths[3] = {4, 2, 2};
    int at = 8;
    for (int k = 2; k >= 0; --k) {
        int n = parts[k];
        for (int w = 0; w < widths[k]; ++w, n /= 10) text[--at] = char('0' + n % 10);
    }
    return std::string(text, 8);
}

// The date of a date field's bytes: "YYYYMMDD" (a day that does not exist is
// the empty date, as Date builds it), blanks for the empty date; anything else
// is the empty date too.
Date dateOfField(std::string_view bytes) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (bytes.size() == 8 && std::all_of(bytes.begin(), bytes.end(), digit)) {
        const auto number = [&](size_t from, size_t count) {
            int n = 0;
            for (size_t i = from; i < from + count; ++i) n = n * 10 + (bytes[i] - '0');
            return n;
        };
        return Date(number(0, 4), number(4, 2), number(6, 2));
    }
    // Not plain digits: the general reading, widened on the stack rather than into a new text.
    char16_t widened[16];
    const auto date = bytes.size() <= std::size(widened) ? Date::parseDtos(widenCp1252(bytes, widened))
                                                         : Date::parseDtos(fromCp1252(bytes));
    return date ? *date : Date();
}

}  // namespace

Value valueFromField(const dbf::FieldInfo& field, std::string_view bytes) {
    switch (field.type) {
    case 'C':
        return Value(fromCp1252(bytes));
    case 'N': {
        // A numeric field holds ASCII, read as bytes; a text with other bytes can
        // only be a number through the Unicode blanks the text form trims.
        Decimal number;
        const bool read = Decimal::fromFieldBytes(bytes, &number) ||
                          (hasNonAscii(bytes) && Decimal::fromFieldText(fromCp1252(bytes), &number));
        if (!read) number = Decimal(0);
        return Value(number.round(field.decimals));
    }
    case 'D':
        return Value(dateOfField(bytes));
    case 'L': {
        const char c = bytes.empty() ? ' ' : bytes[0];
        return Value(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    default:
        return Value();
    }
}

std::string fieldBytes(const dbf::FieldInfo& field, const Value& value, const QString& fileName) {
    switch (field.type) {
    case 'C': {
        if (!value.isCharacter()) failType(field, fileName);
        std::string bytes;
        const TextFit fit = textBytes(value.text(), field.width, &bytes);
        if (fit == TextFit::NotCp1252)
            fail(QStringLiteral("Carácter no admitido en el campo"), kEgArg, 0, field, fileName);
        if (fit == TextFit::TooWide) failWidth(field, fileName);
        return bytes;
    }
    case 'N': {
        if (!value.isNumeric()) failType(field, fileName);
        std::string bytes;
        if (!value.number().toFieldBytes(field.width, field.decimals, &bytes)) failWidth(field, fileName);
        return bytes;
    }
    case 'D': {
        if (!value.isDate()) failType(field, fileName);
        return dtosBytes(value.date());
    }
    case 'L': {
        if (!value.isLogical()) failType(field, fileName);
        return value.logical() ? "T" : "F";
    }
    default:
        failType(field, fileName);
    }
}

}  // namespace runtime
