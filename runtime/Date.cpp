#include "runtime/Date.h"

#include <array>

namespace runtime {
namespace {

constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

// The calendar is QDate's proleptic Gregorian one, worked out directly for the
// years a date can have (1..9999): every payslip converts dates many times,
// and QDate goes through a calendar object for each conversion.
constexpr std::int64_t kJulianOf19700101 = 2440588;
// Days from 0000-03-01 to 1970-01-01: counting years from March puts the leap
// day at the end of the counted year.
constexpr std::int64_t kDaysFromMarchYear0 = 719468;

constexpr bool leapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr int monthLength(int year, int month) {
    constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : lengths[month - 1];
}

constexpr bool validDay(int year, int month, int day) {
    return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= monthLength(year, month);
}

// Julian day number of a valid day.
constexpr std::int64_t julianOf(int year, int month, int day) {
    const int y = month <= 2 ? year - 1 : year;  // >= 0
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return std::int64_t(era) * 146097 + dayOfEra - kDaysFromMarchYear0 + kJulianOf19700101;
}

constexpr std::int64_t kFirstJulian = julianOf(kFirstYear, 1, 1);
constexpr std::int64_t kLastJulian = julianOf(kLastYear, 12, 31);
static_assert(kFirstJulian == 1721426 && kLastJulian == 5373484);

struct Parts {
    int year;
    int month;
    int day;
};

// The year, month and day of a Julian day number between kFirstJulian and kLastJulian.
Parts partsOf(std::int64_t julian) {
    const std::int64_t z = julian - kJulianOf19700101 + kDaysFromMarchYear0;  // > 0
    const int era = static_cast<int>(z / 146097);
    const int dayOfEra = static_cast<int>(z - std::int64_t(era) * 146097);
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int mp = (5 * dayOfYear + 2) / 153;
    const int day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const int month = mp < 10 ? mp + 3 : mp - 9;
    const int year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

}  // namespace

Date::Date(int year, int month, int day) {
    if (validDay(year, month, day)) julian_ = julianOf(year, month, day);
}

Date Date::fromQDate(const QDate& date) {
    return date.isValid() ? fromJulianDay(date.toJulianDay()) : Date();
}

Date Date::fromJulianDay(std::int64_t day) {
    Date out;
    if (day >= kFirstJulian && day <= kLastJulian) out.julian_ = day;
    return out;
}

QDate Date::toQDate() const {
    return isEmpty() ? QDate() : QDate::fromJulianDay(julian_);
}

int Date::year() const {
    return isEmpty() ? 0 : partsOf(julian_).year;
}

int Date::month() const {
    return isEmpty() ? 0 : partsOf(julian_).month;
}

int Date::day() const {
    return isEmpty() ? 0 : partsOf(julian_).day;
}

int Date::dayOfWeek() const {
    // Julian day 0 was a Monday, so Sunday is the day after a multiple of 7 less one.
    return isEmpty() ? 0 : static_cast<int>((julian_ + 1) % 7) + 1;
}

int Date::daysInMonth() const {
    if (isEmpty()) return 0;
    const Parts p = partsOf(julian_);
    return monthLength(p.year, p.month);
}

int Date::daysInMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    if (year >= kFirstYear && year <= kLastYear) return monthLength(year, month);
    return QDate(year, month, 1).daysInMonth();  // Qt's rule for the years no date has
}

bool Date::isLeapYear(int year) {
    return year >= kFirstYear ? leapYear(year) : QDate::isLeapYear(year);
}

Date Date::addDays(std::int64_t days) const {
    return isEmpty() ? Date() : fromJulianDay(julian_ + days);
}

QString Date::toText() const {
    if (isEmpty()) return QStringLiteral("  -  -    ");
    const Parts d = partsOf(julian_);
    return QStringLiteral("%1-%2-%3")
        .arg(d.day, 2, 10, QLatin1Char('0'))
        .arg(d.month, 2, 10, QLatin1Char('0'))
        .arg(d.year, 4, 10, QLatin1Char('0'));
}

std::optional<Date> Date::parse(QStringView text) {
    std::array<int, 3> parts{};  // day, month, year
    int found = 0;
    qsizetype i = 0;
    bool anyDigit = false;
    while (i < text.size()) {
        if (text[i] < u'0' || text[i] > u'9') {
            const QChar c = text[i];
            if (c != u' ' && c != u'-' && c != u'/' && c != u'.') return std::nullopt;
            ++i;
            continue;
        }
        if (found == 3) return std::nullopt;
        int value = 0;
        int digits = 0;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
            if (++digits > 4)  // also keeps value far from int overflow
                return std::nullopt;
            value = value * 10 + (text[i].unicode() - '0');
            ++i;
        }
        parts[found++] = value;
        anyDigit = true;
    }
    if (!anyDigit) return Date();
    if (found != 3) return std::nullopt;
    int year = parts[2];
    if (year < 100) year += 2000;
    if (!validDay(year, parts[1], parts[0])) return std::nullopt;
    return Date(year, parts[1], parts[0]);
}

Date Date::fromText(QStringView text) {
    return parse(text).value_or(Date());
}

QString Date::toDtos() const {
    if (isEmpty()) return QString(8, u' ');
    // Every date has a year of four digits: written directly.
    const Parts d = partsOf(julian_);
    char16_t text[8];
    const int parts[3] = {d.year, d.month, d.day};
    const int widths[3] = {4, 2, 2};
    int at = 8;
    for (int k = 2; k >= 0; --k) {
        int n = parts[k];
        for (int w = 0; w < widths[k]; ++w, n /= 10) text[--at] = char16_t(u'0' + n % 10);
    }
    return QString(reinterpret_cast<const QChar*>(text), 8);
}

std::optional<Date> Date::parseDtos(QStringView text) {
    if (text.trimmed().isEmpty() && text.size() <= 8) return Date();
    if (text.size() != 8) return std::nullopt;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return std::nullopt;
    const int year = text.left(4).toInt();
    const int month = text.mid(4, 2).toInt();
    const int day = text.mid(6, 2).toInt();
    if (!validDay(year, month, day)) return std::nullopt;
    return Date(year, month, day);
}

Date Date::fromDtos(QStringView text) {
    return parseDtos(text).value_or(Date());
}

}  // namespace runtime
