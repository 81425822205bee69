#include "runtime/FieldValue.h"

#include "dbf/Status.h"
#include "runtime/Cp1252.h"
#include "runtime/RuntimeError.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace runtime {
namespace {

QString fieldName(const dbf::FieldInfo& field) {
    return QString::fromStdString(field.name);
}

[[noreturn]] void fail(const QString& description, int genCode, int subCode, const dbf::FieldInfo& field,
                       const QString& fileName) {
    throw RuntimeError(description, genCode, subCode, 0, fileName, fieldName(field), QStringLiteral("DBFCDX"))
        .raisedHere();
}

[[noreturn]] void failType(const dbf::FieldInfo& field, const QString& fileName) {
    fail(QStringLiteral("Error de tipo de datos"), kEgDataType, dbf::EDBF_DATATYPE, field, fileName);
}

[[noreturn]] void failWidth(const dbf::FieldInfo& field, const QString& fileName) {
    fail(QStringLiteral("Error de anchura de datos"), kEgDataWidth, dbf::EDBF_DATAWIDTH, field, fileName);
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

// The Windows-1252 bytes of text padded with blanks to width, written into
// the width chars at to. Every character is checked (a character outside the
// code page is refused even past the width); characters past the width must be
// blanks, which are dropped. A refused text may leave part of it at to.
TextFit writeText(const QString& text, size_t width, char* to) {
    const size_t size = size_t(text.size());
    const size_t kept = std::min(size, width);
    const QChar* in = text.constData();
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
    std::fill(to + kept, to + width, ' ');
    return TextFit::Fits;
}

void raiseUnlessFits(TextFit fit, const dbf::FieldInfo& field, const QString& fileName) {
    if (fit == TextFit::NotCp1252)
        fail(QStringLiteral("Carácter no admitido en el campo"), kEgArg, 0, field, fileName);
    if (fit == TextFit::TooWide) failWidth(field, fileName);
}

// 10^0 to 10^18.
constexpr std::int64_t kPow10[19] = {1,
                                     10,
                                     100,
                                     1000,
                                     10000,
                                     100000,
                                     1000000,
                                     10000000,
                                     100000000,
                                     1000000000,
                                     10000000000,
                                     100000000000,
                                     1000000000000,
                                     10000000000000,
                                     100000000000000,
                                     1000000000000000,
                                     10000000000000000,
                                     100000000000000000,
                                     1000000000000000000};

// The text of m / 10^decimals as Decimal::toFieldBytes writes it (every
// decimal, a 0 before the point of a fraction, '-' in front of a negative),
// right-aligned in the width chars at to; false, writing nothing, when wider.
bool writeScaled(std::int64_t m, int decimals, char* to, size_t width) {
    char buf[32];  // 19 digits or 18 decimals and a 0, the point, the sign
    char* const end = buf + sizeof buf;
    char* p = end;
    const bool negative = m < 0;
    std::uint64_t u = negative ? 0 - static_cast<std::uint64_t>(m) : static_cast<std::uint64_t>(m);
    int written = 0;
    do {
        *--p = char('0' + u % 10);
        u /= 10;
        if (++written == decimals) *--p = '.';
    } while (u > 0);
    if (decimals > 0 && written < decimals) {  // leading zeros of the fraction and the point
        while (written < decimals) {
            *--p = '0';
            ++written;
        }
        *--p = '.';
    }
    if (decimals > 0 && *p == '.') *--p = '0';
    if (negative) *--p = '-';
    const size_t length = size_t(end - p);
    if (length > width) return false;
    std::fill(to, to + (width - length), ' ');
    std::copy(p, end, to + (width - length));
    return true;
}

// A numeric field's bytes at to (field.width chars). Numbers whose rounded,
// scaled mantissa fits 64 bits (every amount the program stores) are written
// here; larger ones go through Decimal's own formatting and its errors.
void writeNumber(const dbf::FieldInfo& field, const Decimal& number, const QString& fileName, char* to) {
    const int decimals = std::clamp(int(field.decimals), 0, Decimal::kMaxScale);
    const Decimal r = number.round(decimals);
    const int up = decimals - r.scale();
    const __int128 mantissa = r.mantissa();
    std::int64_t scaled = 0;
    if (up >= 0 && up <= 18 && mantissa >= -__int128(INT64_MAX) && mantissa <= __int128(INT64_MAX) &&
        !__builtin_mul_overflow(static_cast<std::int64_t>(mantissa), kPow10[up], &scaled) &&
        scaled != INT64_MIN) {
        if (!writeScaled(scaled, decimals, to, field.width)) failWidth(field, fileName);
        return;
    }
    std::string bytes;
    if (!number.toFieldBytes(field.width, field.decimals, &bytes)) failWidth(field, fileName);
    std::copy(bytes.begin(), bytes.end(), to);  // exactly field.width bytes
}

// DTOS as bytes: "YYYYMMDD", 8 blanks for the empty date.
std::string dtosBytes(const Date& date) {
    if (date.isEmpty()) return std::string(8, ' ');
    // The three parts from one calendar reckoning (QDate's, on the same day
    // numbers) rather than one each from year(), month() and day().
    int parts[3];
    date.toQDate().getDate(&parts[0], &parts[1], &parts[2]);
    if (parts[0] < 1 || parts[0] > 9999)
        return date.toDtos().toStdString();  // never stored; as DTOS writes it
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

bool fieldTextEquals(std::string_view bytes, const QString& text) {
    // Equal without trailing blanks is equal over the shorter length with only
    // blanks past it; only the byte 0x20 reads as a blank. The loops have no
    // early exit so that they run in bulk over the (mostly blank) fields.
    const size_t size = size_t(text.size());
    const size_t common = std::min(bytes.size(), size);
    const QChar* in = text.constData();
    bool nonBlankPast = false;
    for (size_t i = common; i < bytes.size(); ++i) nonBlankPast |= bytes[i] != ' ';
    for (size_t i = common; i < size; ++i) nonBlankPast |= in[i].unicode() != u' ';
    if (nonBlankPast) return false;
    // Without a byte of 0x80-0x9F the bytes read as Latin-1, which Qt compares in bulk.
    bool anyHigh = false;
    for (size_t i = 0; i < common; ++i) anyHigh |= (static_cast<unsigned char>(bytes[i]) & 0xE0) == 0x80;
    if (!anyHigh) return QStringView(in, qsizetype(common)) == QLatin1String(bytes.data(), qsizetype(common));
    for (size_t i = 0; i < common; ++i)
        if (cp1252ToUnicode(static_cast<unsigned char>(bytes[i])) != in[i].unicode()) return false;
    return true;
}

std::string fieldBytes(const dbf::FieldInfo& field, const Value& value, const QString& fileName) {
    switch (field.type) {
        case 'C': {
            if (!value.isCharacter()) failType(field, fileName);
            std::string bytes(field.width, ' ');
            raiseUnlessFits(writeText(value.text(), field.width, bytes.data()), field, fileName);
            return bytes;
        }
        case 'N': {
            if (!value.isNumeric()) failType(field, fileName);
            std::string bytes(field.width, ' ');
            writeNumber(field, value.number(), fileName, bytes.data());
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

bool writeFieldBytes(const dbf::FieldInfo& field, const Value& value, const QString& fileName, char* to) {
    switch (field.type) {
        case 'C':
            if (!value.isCharacter()) failType(field, fileName);
            raiseUnlessFits(writeText(value.text(), field.width, to), field, fileName);
            return true;
        case 'N':
            if (!value.isNumeric()) failType(field, fileName);
            writeNumber(field, value.number(), fileName, to);
            return true;
        default: {
            // Dates and logicals are a few bytes; only their width may differ.
            const std::string bytes = fieldBytes(field, value, fileName);
            if (bytes.size() != field.width) return false;
            std::copy(bytes.begin(), bytes.end(), to);
            return true;
        }
    }
}

}  // namespace runtime
