#include "runtime/Decimal.h"

#include "runtime/RuntimeError.h"

#include <algorithm>
#include <array>
#include <string>

namespace runtime {
namespace {

using Int = __int128;

constexpr int kMaxPow = 38;  // 10^38 < 2^127

// 10^0 ... 10^38, looked up rather than multiplied out on every use.
constexpr auto kPowersOf10 = [] {
    std::array<Int, kMaxPow + 1> powers{};
    powers[0] = 1;
    for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();

Int pow10(int n) {
    return kPowersOf10[size_t(n)];
}  // n in 0..kMaxPow

// Most values (every amount and rate the program stores) fit 64 bits, where
// division is a single instruction instead of a call into the 128-bit helpers.
bool fitsInt64(Int m) {
    return m >= -Int(INT64_MAX) && m <= Int(INT64_MAX);
}

[[noreturn]] void throwOverflow(const char* operation) {
    throw RuntimeError(QStringLiteral("Desbordamiento numérico"), kEgNumOverflow, 0, 0, {},
                       QString::fromLatin1(operation), QStringLiteral("BASE"))
        .raisedHere();
}

Int checkedMul(Int a, Int b, const char* operation) {
    Int r;
    if (__builtin_mul_overflow(a, b, &r)) throwOverflow(operation);
    return r;
}

Int checkedAdd(Int a, Int b, const char* operation) {
    Int r;
    if (__builtin_add_overflow(a, b, &r)) throwOverflow(operation);
    return r;
}

Int scaleUp(Int m, int by, const char* operation) {
    if (by > kMaxPow) return m == 0 ? 0 : (throwOverflow(operation), 0);
    if (by <= 18 && fitsInt64(m)) return m * pow10(by);  // below 2^63 * 2^60: cannot overflow
    return checkedMul(m, pow10(by), operation);
}

// num / den rounded half away from zero; den != 0.
Int divRound(Int num, Int den) {
    if (fitsInt64(num) && fitsInt64(den)) {  // same rounding in 64 bits (no INT64_MIN, so no overflow)
        const std::int64_t n = std::int64_t(num), d = std::int64_t(den);
        std::int64_t q = n / d;
        const std::int64_t r = n % d;
        const std::int64_t absR = r < 0 ? -r : r;
        const std::int64_t absDen = d < 0 ? -d : d;
        if (absR >= absDen - absR) q += ((n < 0) != (d < 0)) ? -1 : 1;
        return q;
    }
    if (den == -1) return checkedMul(num, -1, "/");  // the one quotient that can overflow
    Int q = num / den;
    Int r = num - q * den;  // num % den without a second 128-bit division
    Int absR = r < 0 ? -r : r;
    Int absDen = den < 0 ? -den : den;
    if (absR >= absDen - absR)  // 2|r| >= |den| without overflow
        q += ((num < 0) != (den < 0)) ? -1 : 1;
    return q;
}

// Mantissa m with `scale` decimals reduced to `target` decimals, half away from zero.
Int reduceScale(Int m, int scale, int target) {
    if (scale <= target) return m;
    const int drop = scale - target;
    if (drop > kMaxPow) return 0;
    return divRound(m, pow10(drop));
}

// Writes the text of mantissa m with `scale` decimals, all of them written,
// into the end of buf (at least kTextRoom chars) and answers where it starts.
constexpr int kTextRoom = 48;  // 39 digits of 2^127, point, sign, leading zeros up to kMaxScale

char* formatInto(Int m, int scale, char* end) {
    const bool negative = m < 0;
    // Negated in unsigned arithmetic, which is defined for every value.
    unsigned __int128 u = static_cast<unsigned __int128>(m);
    if (negative) u = 0 - u;
    char* p = end;
    int written = 0;
    const auto put = [&](unsigned digit) {
        *--p = char('0' + digit);
        ++written;
        if (scale > 0 && written == scale) *--p = '.';
    };
    // 128-bit steps only for the digits above 64 bits; the rest in 64-bit arithmetic.
    for (; u > UINT64_MAX; u /= 10) put(unsigned(u % 10));
    std::uint64_t v = std::uint64_t(u);
    do {
        put(unsigned(v % 10));
        v /= 10;
    } while (v > 0);
    if (scale > 0 && written < scale) {  // leading zeros of the fraction, the point and a 0
        while (written < scale) {
            *--p = '0';
            ++written;
        }
        *--p = '.';
    }
    if (scale > 0 && *p == '.') *--p = '0';
    if (negative) *--p = '-';
    return p;
}

// Text of mantissa m with `scale` decimals, all of them written.
QString format(Int m, int scale) {
    char buf[kTextRoom];
    const char* start = formatInto(m, scale, buf + kTextRoom);
    return QString::fromLatin1(start, qsizetype(buf + kTextRoom - start));
}

}  // namespace

void Decimal::throwBadScale() {
    throw RuntimeError(QStringLiteral("Argumento erróneo"), kEgArg, 0, 0, {}, QStringLiteral("Decimal"),
                       QStringLiteral("BASE"));
}

namespace {

bool isAsciiSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The grammar of parse over any run of characters that is already trimmed.
// Writes *out only when the text is a number (and straight into it: no
// optional copied on the way out of every field read).
template <class Char>
bool parseTrimmed(const Char* text, qsizetype size, Decimal* out) {
    qsizetype i = 0;
    bool negative = false;
    if (i < size && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // The first 18 digits (below 10^18, so never overflowing) gather in 64 bits;
    // any further ones in checked 128-bit arithmetic.
    std::uint64_t small = 0;
    Int m = 0;
    int scale = 0;
    int digits = 0;
    bool point = false;
    for (; i < size; ++i) {
        const char16_t c = char16_t(text[i]);
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9') return false;
        if (point && ++scale > Decimal::kMaxScale) return false;
        const unsigned digit = unsigned(c - u'0');
        if (digits < 18) {
            small = small * 10 + digit;
        } else {
            if (digits == 18) m = Int(small);
            if (__builtin_mul_overflow(m, Int(10), &m) || __builtin_add_overflow(m, Int(digit), &m))
                return false;
        }
        ++digits;
    }
    if (digits <= 18) m = Int(small);
    if (digits == 0) return false;
    *out = Decimal::fromScaled(negative ? -m : m, scale);
    return true;
}

}  // namespace

std::optional<Decimal> Decimal::parse(QStringView text) {
    text = text.trimmed();
    Decimal d;
    if (!parseTrimmed(text.utf16(), text.size(), &d)) return std::nullopt;
    return d;
}

bool Decimal::fromFieldBytes(std::string_view ascii, Decimal* out) {
    size_t from = 0;
    size_t to = ascii.size();
    while (from < to && isAsciiSpace(static_cast<unsigned char>(ascii[from]))) ++from;
    while (to > from && isAsciiSpace(static_cast<unsigned char>(ascii[to - 1]))) --to;
    if (from == to) {
        *out = Decimal();
        return true;
    }
    return parseTrimmed(ascii.data() + from, qsizetype(to - from), out);
}

Decimal Decimal::fromString(QStringView text) {
    if (auto d = parse(text)) return *d;
    throw RuntimeError(QStringLiteral("Argumento erróneo"), kEgArg, 0, 0, {}, QStringLiteral("VAL"),
                       QStringLiteral("BASE"))
        .raisedHere();
}

Decimal Decimal::operator-() const {
    return fromScaled(checkedMul(mantissa_, -1, "-"), scale_);
}

Decimal Decimal::operator+(const Decimal& other) const {
    // The usual case, two amounts of the same decimals: nothing to align.
    if (scale_ == other.scale_) return fromScaled(checkedAdd(mantissa_, other.mantissa_, "+"), scale_);
    const int scale = std::max(scale_, other.scale_);
    const Int a = scaleUp(mantissa_, scale - scale_, "+");
    const Int b = scaleUp(other.mantissa_, scale - other.scale_, "+");
    return fromScaled(checkedAdd(a, b, "+"), scale);
}

Decimal Decimal::operator-(const Decimal& other) const {
    return *this + (-other);
}

Decimal Decimal::operator*(const Decimal& other) const {
    const Decimal a = normalized();
    const Decimal b = other.normalized();
    // Two 64-bit factors cannot overflow 128 bits.
    const Int m = fitsInt64(a.mantissa_) && fitsInt64(b.mantissa_)
                      ? a.mantissa_ * b.mantissa_
                      : checkedMul(a.mantissa_, b.mantissa_, "*");
    const int scale = a.scale_ + b.scale_;
    if (scale <= kMaxScale) return fromScaled(m, scale);
    return fromScaled(reduceScale(m, scale, kMaxScale), kMaxScale);
}

Decimal Decimal::operator/(const Decimal& other) const {
    return div(other, kMaxScale).normalized();
}

Decimal Decimal::div(const Decimal& divisor, int decimals) const {
    if (divisor.isZero())
        throw RuntimeError(QStringLiteral("División por cero"), kEgZeroDiv, 1340, 0, {}, QStringLiteral("/"),
                           QStringLiteral("BASE"))
            .raisedHere();
    if (decimals < 0 || decimals > kMaxScale) decimals = decimals < 0 ? 0 : kMaxScale;
    // (a / 10^sa) / (b / 10^sb) * 10^n = a * 10^(sb + n - sa) / b
    const Decimal a = normalized();
    const Decimal b = divisor.normalized();
    const int e = b.scale_ + decimals - a.scale_;
    Int num = a.mantissa_;
    Int den = b.mantissa_;
    if (e >= 0)
        num = scaleUp(num, e, "/");
    else
        den = scaleUp(den, -e, "/");
    return fromScaled(divRound(num, den), decimals);
}

Decimal Decimal::roundedTo(int decimals) const {
    if (decimals < 0) decimals = 0;
    if (decimals >= scale_) return *this;
    return fromScaled(reduceScale(mantissa_, scale_, decimals), decimals);
}

Decimal Decimal::truncate(int decimals) const {
    if (decimals < 0) decimals = 0;
    if (decimals >= scale_) return *this;
    return fromScaled(mantissa_ / pow10(scale_ - decimals), decimals);
}

Decimal Decimal::abs() const {
    return isNegative() ? -*this : *this;
}

std::int64_t Decimal::toInt64() const {
    const Int whole = truncate(0).mantissa_;
    if (whole > Int(INT64_MAX) || whole < Int(INT64_MIN)) throwOverflow("INT");
    return static_cast<std::int64_t>(whole);
}

Decimal Decimal::normalized() const {
    // No trailing zero to strip without decimals, nor after an odd last digit
    // (the low bit gives the parity for negative mantissas too).
    if (scale_ == 0 || (static_cast<std::uint64_t>(mantissa_) & 1) != 0) return *this;
    Decimal d = *this;
    // 128-bit steps only while the mantissa is beyond 64 bits, the rest in 64-bit arithmetic.
    while (d.scale_ > 0 && !fitsInt64(d.mantissa_) && d.mantissa_ % 10 == 0) {
        d.mantissa_ /= 10;
        --d.scale_;
    }
    if (fitsInt64(d.mantissa_)) {
        std::int64_t m = std::int64_t(d.mantissa_);
        while (d.scale_ > 0 && m % 10 == 0) {
            m /= 10;
            --d.scale_;
        }
        d.mantissa_ = m;
    }
    return d;
}

QString Decimal::toString() const {
    const Decimal d = normalized();
    return format(d.mantissa_, d.scale_);
}

QString Decimal::toString(int decimals) const {
    if (decimals < 0) decimals = 0;
    if (decimals > kMaxScale) decimals = kMaxScale;
    const Decimal r = round(decimals);
    return format(scaleUp(r.mantissa_, decimals - r.scale_, "STR"), decimals);
}

bool Decimal::toFieldText(int width, int decimals, QString* out) const {
    std::string bytes;
    if (!toFieldBytes(width, decimals, &bytes)) return false;
    *out = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    return true;
}

namespace {

// The mantissa of d rounded half away from zero to `decimals` decimals (limited
// to 0..kMaxScale, the limited count left in *decimals), every decimal kept.
Int fieldMantissa(const Decimal& d, int* decimals) {
    *decimals = std::clamp(*decimals, 0, Decimal::kMaxScale);
    const Decimal r = d.round(*decimals);
    return scaleUp(r.mantissa(), *decimals - r.scale(), "STR");
}

// Digits of |m| (1 for zero).
int digitCount(Int m) {
    const unsigned __int128 u =
        m < 0 ? 0 - static_cast<unsigned __int128>(m) : static_cast<unsigned __int128>(m);
    int digits = 1;
    while (digits <= kMaxPow && u >= static_cast<unsigned __int128>(pow10(digits))) ++digits;
    return digits;
}

}  // namespace

bool Decimal::toFieldBytes(int width, int decimals, std::string* out) const {
    const Int m = fieldMantissa(*this, &decimals);
    char buf[kTextRoom];
    const char* start = formatInto(m, decimals, buf + kTextRoom);
    const int length = int(buf + kTextRoom - start);
    if (length > width) return false;
    out->assign(size_t(width - length), ' ');
    out->append(start, size_t(length));
    return true;
}

bool Decimal::fitsFieldText(int width, int decimals) const {
    // The length formatInto would write, counted instead of written: the sign,
    // the digits, and with decimals all of them plus the point, "0." when the
    // number has no integer digits.
    const Int m = fieldMantissa(*this, &decimals);
    const int digits = digitCount(m);
    const int length = (decimals > 0 ? std::max(digits, decimals + 1) + 1 : digits) + (m < 0 ? 1 : 0);
    return length <= width;
}

QString Decimal::toStr(int width, int decimals) const {
    QString text;
    if (!toFieldText(width, decimals, &text)) text = QString(qMax(width, 0), u'*');
    return text;
}

bool Decimal::fromFieldText(QStringView text, Decimal* out) {
    if (text.trimmed().isEmpty()) {
        *out = Decimal();
        return true;
    }
    const auto d = parse(text);
    if (!d) return false;
    *out = *d;
    return true;
}

int Decimal::compare(const Decimal& other) const {
    if (fitsInt64(mantissa_) && fitsInt64(other.mantissa_)) {
        // The usual case: both brought to the larger scale (at most 18), which
        // stays below 2^63 * 10^18, far inside 128 bits.
        const int scale = std::max(scale_, other.scale_);
        const Int x = mantissa_ * pow10(scale - scale_);
        const Int y = other.mantissa_ * pow10(scale - other.scale_);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Compare without scaling into overflow: integer parts first, then fractions.
    const Decimal a = normalized();
    const Decimal b = other.normalized();
    const int scale = std::max(a.scale_, b.scale_);
    Int x, y;
    if (!__builtin_mul_overflow(a.mantissa_, pow10(scale - a.scale_), &x) &&
        !__builtin_mul_overflow(b.mantissa_, pow10(scale - b.scale_), &y))
        return x < y ? -1 : (x > y ? 1 : 0);
    // Scaling overflowed: the one with the larger integer part decides.
    const Int ia = a.mantissa_ / pow10(a.scale_);
    const Int ib = b.mantissa_ / pow10(b.scale_);
    if (ia != ib) return ia < ib ? -1 : 1;
    const Decimal fa = a - Decimal::fromScaled(ia, 0);
    const Decimal fb = b - Decimal::fromScaled(ib, 0);
    return fa.compare(fb);
}

Decimal safeDiv(const Decimal& a, const Decimal& b) {
    return b.isZero() ? Decimal() : a / b;
}

Decimal safeDiv(const Decimal& a, const Decimal& b, int decimals) {
    return b.isZero() ? Decimal() : a.div(b, decimals);
}

namespace literals {
Decimal operator""_dec(const char* digits) {
    return Decimal::fromString(QString::fromLatin1(digits));
}
}  // namespace literals

}  // namespace runtime
