#include "runtime/Decimal.h"

#include "runtime/RuntimeError.h"

#include <string>

namespace runtime {
namespace {

using Int = __int128;

constexpr int kMaxPow = 38;  // 10^38 < 2^127

Int pow10(int n) {
    Int p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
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
    return checkedMul(m, pow10(by), operation);
}

// num / den rounded half away from zero; den != 0.
Int divRound(Int num, Int den) {
    if (den == -1) return checkedMul(num, -1, "/");  // the one quotient that can overflow
    Int q = num / den;
    Int r = num % den;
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
    do {
        *--p = char('0' + int(u % 10));
        u /= 10;
        ++written;
        if (scale > 0 && written == scale) *--p = '.';
    } while (u > 0);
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

Decimal Decimal::fromScaled(__int128 mantissa, int scale) {
    if (scale < 0 || scale > kMaxScale)
        throw RuntimeError(QStringLiteral("Argumento erróneo"), kEgArg, 0, 0, {}, QStringLiteral("Decimal"),
                           QStringLiteral("BASE"));
    Decimal d;
    d.mantissa_ = mantissa;
    d.scale_ = scale;
    return d;
}

namespace {

bool isAsciiSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The grammar of parse over any run of characters that is already trimmed.
template <class Char>
std::optional<Decimal> parseTrimmed(const Char* text, qsizetype size) {
    qsizetype i = 0;
    bool negative = false;
    if (i < size && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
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
        if (c < u'0' || c > u'9') return std::nullopt;
        if (point && ++scale > Decimal::kMaxScale) return std::nullopt;
        if (__builtin_mul_overflow(m, Int(10), &m) || __builtin_add_overflow(m, Int(c - u'0'), &m))
            return std::nullopt;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return Decimal::fromScaled(negative ? -m : m, scale);
}

}  // namespace

std::optional<Decimal> Decimal::parse(QStringView text) {
    text = text.trimmed();
    return parseTrimmed(text.utf16(), text.size());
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
    const auto d = parseTrimmed(ascii.data() + from, qsizetype(to - from));
    if (!d) return false;
    *out = *d;
    return true;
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
    const Int m = checkedMul(a.mantissa_, b.mantissa_, "*");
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

Decimal Decimal::round(int decimals) const {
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
    Decimal d = *this;
    while (d.scale_ > 0 && d.mantissa_ % 10 == 0) {
        d.mantissa_ /= 10;
        --d.scale_;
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

// The text of toString(decimals) at the end of buf; answers where it starts.
const char* fieldDigits(const Decimal& d, int decimals, char (&buf)[kTextRoom]) {
    if (decimals < 0) decimals = 0;
    if (decimals > Decimal::kMaxScale) decimals = Decimal::kMaxScale;
    const Decimal r = d.round(decimals);
    return formatInto(scaleUp(r.mantissa(), decimals - r.scale(), "STR"), decimals, buf + kTextRoom);
}

}  // namespace

bool Decimal::toFieldBytes(int width, int decimals, std::string* out) const {
    char buf[kTextRoom];
    const char* start = fieldDigits(*this, decimals, buf);
    const int length = int(buf + kTextRoom - start);
    if (length > width) return false;
    out->assign(size_t(width - length), ' ');
    out->append(start, size_t(length));
    return true;
}

bool Decimal::fitsFieldText(int width, int decimals) const {
    char buf[kTextRoom];
    return int(buf + kTextRoom - fieldDigits(*this, decimals, buf)) <= width;
}

QString Decimal::toStr(int width, int decimals) const {
    QString text;
    if (!toFieldText(width, decimals, &text))
        text = QString(qMax(width, 0), u'*');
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
