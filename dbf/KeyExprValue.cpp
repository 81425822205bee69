// Values as the index stores them: ordered doubles, Julian days, STR() text.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dbf/KeyExpr.h"

namespace dbf {

// Returns 0 for an impossible date, so 0 can stand for "no date". The year is counted from March,
// which puts the leap day last and lets one formula cover the month lengths. For 2000-01-01 the
// month becomes 10 of 1999, and 693960 + 36159 + 306 + 1 + 1721119 gives 2451545.
long julianFromYmd(int year, int month, int day) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 0 || year > 9999 || month < 1 || month > 12 || day < 1) return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int maxDay = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day > maxDay) return 0;
    if (month > 2) {
        month -= 3;
    } else {
        month += 9;
        --year;
    }
    long factor = year / 100;
    year %= 100;
    return ((146097 * factor) >> 2) + ((1461L * year) >> 2) + (153L * month + 2) / 5 + day + 1721119;
}

// Inverse of julianFromYmd() in integer arithmetic: it peels off 400-year cycles, then years, then
// months. The divisions truncate on purpose, so their order must not change. 2451545 gives w 68, x
// 99 and v 11, hence 2000-01-01.
void ymdFromJulian(long julian, int* year, int* month, int* day) {
    if (julian < 1721426 || julian > 5373484) {  // 0001-01-01 .. 9999-12-31
        *year = *month = *day = 0;
        return;
    }
    long j = julian + 68569;
    long w = (j * 4) / 146097;
    j -= ((146097 * w) + 3) / 4;
    long x = 4000 * (j + 1) / 1461001;
    j -= ((1461 * x) / 4) - 31;
    long v = 80 * j / 2447;
    long u = v / 11;
    *year = int(x + u + (w - 49) * 100);
    *month = int(v + 2 - (u * 12));
    *day = int(j - (2447 * v / 80));
}

// Makes plain byte comparison agree with numeric order. Non-negative values get the sign bit set,
// and negative ones have all bits inverted so that larger magnitudes sort lower: 1.0 starts BF F0,
// -1.0 starts 40 0F. The high byte comes first.
std::string encodeDouble(double value) {
    if (value == 0) value = 0;  // -0 becomes +0
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    if (std::signbit(value))
        bits = ~bits;
    else
        bits ^= 0x8000000000000000ull;
    std::string out(8, '\0');
    for (int i = 0; i < 8; ++i) out[i] = char(bits >> (56 - 8 * i));
    return out;
}

double decodeDouble(std::string_view b) {
    if (b.size() < 8) return 0;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | uint8_t(b[i]);
    // A set top bit marks a value that was not negative, the reverse of the usual sign bit.
    if (bits & 0x8000000000000000ull)
        bits ^= 0x8000000000000000ull;
    else
        bits = ~bits;
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

std::string formatNumber(double value, int width, int decimals) {
    if (width < 1) width = 10;
    if (decimals < 0) decimals = 0;
    if (decimals > 15) decimals = 15;
    double scale = decimals == 0 ? 1.0 : std::pow(10.0, decimals);
    // Rounds halves away from zero before printing; "%.0f" alone would turn 2.5 into 2, not 3.
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0) rounded = 0;
    // Whole numbers below 1e15 convert exactly to an integer, whose digits are
    // what "%.0f" prints: no need for snprintf on this (the usual) path.
    if (decimals == 0 && std::fabs(rounded) < 1e15) {
        char digits[24];
        char* end = digits + sizeof digits;
        char* p = end;
        long long whole = static_cast<long long>(rounded);
        unsigned long long u = whole < 0 ? 0ull - static_cast<unsigned long long>(whole) : whole;
        do {
            *--p = char('0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (whole < 0) *--p = '-';
        const int n = int(end - p);
        // Text that does not fit becomes a full width of asterisks, never a cut number: 12345 in
        // width 3 gives "***".
        if (n > width) return std::string(size_t(width), '*');
        std::string out(size_t(width - n), ' ');
        out.append(p, size_t(n));
        return out;
    }
    // Large enough for the 1e300 limit below: about 300 digits, a sign, a point and 15 decimals.
    char buf[400];
    int n = std::isfinite(rounded) && std::fabs(rounded) < 1e300
                ? std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded)
                : -1;
    if (n < 0 || n > width) return std::string(size_t(width), '*');
    return std::string(size_t(width - n), ' ') + std::string(buf, size_t(n));
}

std::string encodeKey(const Value& value, int keyLen) {
    // A negative length would turn into a huge size_t in the calls below.
    if (keyLen < 0) keyLen = 0;
    switch (value.type) {
        case KeyType::Character: {
            std::string k = value.text.substr(0, size_t(keyLen));
            // Cuts or pads with blanks to exactly keyLen, so "AB" at length 4 becomes "AB" and two
            // blanks.
            k.resize(size_t(keyLen), ' ');
            return k;
        }
        case KeyType::Numeric:
            if (keyLen == 4) {  // foreign 4-byte numeric keys: int32 + 2^31, big-endian
                double v = std::trunc(value.number);
                v = v < -2147483648.0 ? -2147483648.0 : (v > 2147483647.0 ? 2147483647.0 : v);
                // The offset makes unsigned byte order match signed order: -1 becomes 7F FF FF FF
                // and 0 becomes 80 00 00 00. The clamp above must come first, as converting an
                // out-of-range double is undefined.
                uint32_t u = uint32_t(int64_t(v) + 0x80000000ll);
                return std::string{char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
            }
            [[fallthrough]];
        case KeyType::Date: {
            std::string k = encodeDouble(value.number);
            // A length below 8 drops the least significant bytes, and a longer one adds zero
            // bytes.
            k.resize(size_t(keyLen), '\0');
            return k;
        }
        case KeyType::Logical: {
            std::string k(value.logical ? "T" : "F");
            k.resize(size_t(keyLen), '\0');
            return k;
        }
    }
    return std::string(size_t(keyLen), ' ');
}

}  // namespace dbf
