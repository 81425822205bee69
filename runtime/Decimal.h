#pragma once
// Exact decimal numbers for money and rates: a 128-bit integer mantissa and a
// count of decimals (scale). Sums, differences and products are exact; a
// division is rounded to a stated number of decimals. No binary floating point
// is used anywhere, so 1.005 rounds to 1.01 and 2.675 to 2.68 as written.
// Arithmetic that leaves the 128-bit range throws RuntimeError (numeric
// overflow); it never wraps.
#include <QString>
#include <QStringView>

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// Integer types that stand for numbers (not bool, not characters).
template <typename T>
concept WholeNumber =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, wchar_t> &&
    !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

class Decimal {
public:
    // Most decimals a value keeps; products and quotients beyond it are rounded
    // half away from zero to this many decimals.
    static constexpr int kMaxScale = 18;

    constexpr Decimal() = default;
    // Any integer (not bool) converts implicitly: Decimal(100), d * 2.
    template <WholeNumber T>
    constexpr Decimal(T value) : mantissa_(value) {}  // NOLINT: implicit by design
    Decimal(double) = delete;                         // no binary floating point, not even on the way in

    // mantissa / 10^scale; scale 0..kMaxScale (throws RuntimeError otherwise).
    // Inline, as every operation makes its result with it.
    static Decimal fromScaled(__int128 mantissa, int scale) {
        if (scale < 0 || scale > kMaxScale) throwBadScale();
        Decimal d;
        d.mantissa_ = mantissa;
        d.scale_ = scale;
        return d;
    }

    // "123.45", "-0.5", "+7", ".5", "12." with blanks around allowed; at most
    // kMaxScale decimals. nullopt for anything else (also an empty text).
    static std::optional<Decimal> parse(QStringView text);
    // As parse, but a text that is not a number throws RuntimeError (argument error).
    static Decimal fromString(QStringView text);

    Decimal operator-() const;
    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator*(const Decimal& other) const;
    // Exact quotient when it has at most kMaxScale decimals, else rounded to
    // kMaxScale; division by zero throws RuntimeError (zero divisor).
    Decimal operator/(const Decimal& other) const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }

    // Quotient rounded half away from zero to `decimals` decimals (0..kMaxScale);
    // division by zero throws RuntimeError.
    Decimal div(const Decimal& divisor, int decimals) const;

    // Rounded half away from zero to n decimals (n >= 0) on the exact value.
    // A value with no more decimals than that is itself (checked inline: most
    // values read and rounded already have their field's decimals).
    Decimal round(int decimals) const { return decimals >= scale_ ? *this : roundedTo(decimals); }
    Decimal round2() const { return round(2); }
    // Cut to n decimals toward zero (INT() for n = 0).
    Decimal truncate(int decimals = 0) const;
    Decimal abs() const;

    bool isZero() const { return mantissa_ == 0; }
    bool isNegative() const { return mantissa_ < 0; }
    int sign() const { return mantissa_ < 0 ? -1 : (mantissa_ > 0 ? 1 : 0); }

    // Integer part (toward zero); throws RuntimeError when it exceeds 64 bits.
    std::int64_t toInt64() const;

    // Shortest exact text: no trailing zeros after the point, "0" for zero,
    // '-' in front of negatives ("-0.5", "1234.5", "7").
    QString toString() const;
    // Rounded half away from zero to n decimals, '.' as the point ("1.50",
    // "-0.05", "3"); a value rounding to zero has no sign.
    QString toString(int decimals) const;

    // DBF numeric field text of width w and d decimals: rounded half away from
    // zero to d decimals, right-aligned in w characters (0 in 5.2 is " 0.00",
    // -1.5 is "-1.50"). Returns false (and leaves *out alone) when the text does
    // not fit in w characters: an overflow is never truncated.
    bool toFieldText(int width, int decimals, QString* out) const;
    // As toFieldText, the same characters as bytes (they are all ASCII).
    bool toFieldBytes(int width, int decimals, std::string* out) const;
    // Whether toFieldText would succeed, without making the text.
    bool fitsFieldText(int width, int decimals) const;
    // STR(n, w, d): as toFieldText, but a number that does not fit gives w asterisks.
    QString toStr(int width, int decimals) const;
    // Reads a numeric field's text: blanks (or nothing) are 0, otherwise a
    // number with blanks around it. Returns false for anything else.
    static bool fromFieldText(QStringView text, Decimal* out);
    // As fromFieldText for a text of ASCII bytes (blanks trimmed as trimmed()
    // trims them in ASCII).
    static bool fromFieldBytes(std::string_view ascii, Decimal* out);

    // Raw parts (mantissa / 10^scale); not normalized.
    __int128 mantissa() const { return mantissa_; }
    int scale() const { return scale_; }
    // Same value with trailing zero decimals removed.
    Decimal normalized() const;

    friend bool operator==(const Decimal& a, const Decimal& b) { return a.compare(b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) { return a.compare(b) <=> 0; }

private:
    [[noreturn]] static void throwBadScale();
    Decimal roundedTo(int decimals) const;
    int compare(const Decimal& other) const;

    __int128 mantissa_ = 0;
    int scale_ = 0;
};

// a / b, or 0 when b is zero (the guard the program's formulas use), rounded to
// `decimals` decimals when given, else as operator/.
Decimal safeDiv(const Decimal& a, const Decimal& b);
Decimal safeDiv(const Decimal& a, const Decimal& b, int decimals);

namespace literals {
// 7.275_dec: an exact decimal written in code (parsed from its digits, never via double).
Decimal operator""_dec(const char* digits);
}  // namespace literals

}  // namespace runtime
