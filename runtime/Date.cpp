#include "runtime/Date.h"

#include <array>

namespace runtime {
namespace {

constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

bool validDay(int year, int month, int day) {
    return year >= kFirstYear && year <= kLastYear && QDate::isValid(year, month, day);
}

}  // namespace

Date::Date(int year, int month, int day) {
    if (validDay(year, month, day)) julian_ = QDate(year, month, day).toJulianDay();
}

Date Date::fromQDate(const QDate& date) {
    return date.isValid() ? Date(date.year(), date.month(), date.day()) : Date();
}

Date Date::fromJulianDay(std::int64_t day) {
    return fromQDate(QDate::fromJulianDay(day));
}

QDate Date::toQDate() const {
    return isEmpty() ? QDate() : QDate::fromJulianDay(julian_);
}

int Date::year() const {
    return isEmpty() ? 0 : toQDate().year();
}

int Date::month() const {
    return isEmpty() ? 0 : toQDate().month();
}

int Date::day() const {
    return isEmpty() ? 0 : toQDate().day();
}

int Date::dayOfWeek() const {
    return isEmpty() ? 0 : toQDate().dayOfWeek() % 7 + 1;  // Qt: 1 Monday .. 7 Sunday
}

int Date::daysInMonth() const {
    return isEmpty() ? 0 : toQDate().daysInMonth();
}

int Date::daysInMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    return QDate(year, month, 1).daysInMonth();
}

bool Date::isLeapYear(int year) {
    return QDate::isLeapYear(year);
}

Date Date::addDays(std::int64_t days) const {
    return isEmpty() ? Date() : fromJulianDay(julian_ + days);
}

QString Date::toText() const {
    if (isEmpty()) return QStringLiteral("  -  -    ");
    const QDate d = toQDate();
    return QStringLiteral("%1-%2-%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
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
    const QDate d = toQDate();
    if (d.year() >= 1 && d.year() <= 9999) {  // every stored date: digits written directly
        char16_t text[8];
        const int parts[3] = {d.year(), d.month(), d.day()};
        const int widths[3] = {4, 2, 2};
        int at = 8;
        for (int k = 2; k >= 0; --k) {
            int n = parts[k];
            for (int w = 0; w < widths[k]; ++w, n /= 10) text[--at] = char16_t(u'0' + n % 10);
        }
        return QString(reinterpret_cast<const QChar*>(text), 8);
    }
    return QStringLiteral("%1%2%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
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
