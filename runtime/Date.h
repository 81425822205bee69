#pragma once
// Calendar dates as the program's runtime kept them: a date or the empty date
// (a value of its own, not an error). Text is dd-mm-yyyy; a two-digit year
// means 2000-2099. Day numbers are Julian day numbers, the empty date being 0,
// so an empty date sorts before every date.
#include <QDate>
#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

namespace runtime {

class Date {
public:
    Date() = default;  // the empty date
    // The given day, or the empty date when it does not exist (30-02-2025).
    Date(int year, int month, int day);
    static Date fromQDate(const QDate& date);     // invalid/null -> empty
    static Date fromJulianDay(std::int64_t day);  // 0 -> empty

    bool isEmpty() const { return julian_ == 0; }
    QDate toQDate() const;  // null QDate when empty
    std::int64_t julianDay() const { return julian_; }

    // Parts of the date; 0 for the empty date.
    int year() const;
    int month() const;
    int day() const;
    // Day of the week as the runtime counts it: 1 Sunday ... 7 Saturday; 0 when empty.
    int dayOfWeek() const;
    // Days of this date's month (0 when empty), and of any month.
    int daysInMonth() const;
    static int daysInMonth(int year, int month);
    static bool isLeapYear(int year);

    // Day arithmetic; the empty date stays empty.
    Date addDays(std::int64_t days) const;
    // Days from `other` to this date (this - other); an empty date counts as day 0
    // as in the original runtime, so check isEmpty() first.
    std::int64_t operator-(const Date& other) const { return julian_ - other.julian_; }
    Date operator+(std::int64_t days) const { return addDays(days); }
    Date operator-(std::int64_t days) const { return addDays(-days); }

    // "dd-mm-yyyy"; the empty date gives "  -  -    ".
    QString toText() const;
    // Reads day, month and year in that order, runs of up to 4 digits separated
    // by blanks, '-', '/' or '.' ("1-5-26", "01/05/2026", "01-05-2026"); a year below
    // 100 is 2000 + year. A blank text or "  -  -    " is the empty date.
    // nullopt when the text is not a date.
    static std::optional<Date> parse(QStringView text);
    // As parse, but a text that is not a date gives the empty date (CTOD).
    static Date fromText(QStringView text);

    // "YYYYMMDD", 8 blanks when empty (DTOS).
    QString toDtos() const;
    // Reads "YYYYMMDD"; 8 blanks (or an empty text) is the empty date; nullopt
    // for anything else.
    static std::optional<Date> parseDtos(QStringView text);
    // As parseDtos, but anything that is not a date gives the empty date (STOD).
    static Date fromDtos(QStringView text);

    friend bool operator==(const Date&, const Date&) = default;
    friend std::strong_ordering operator<=>(const Date& a, const Date& b) { return a.julian_ <=> b.julian_; }

private:
    std::int64_t julian_ = 0;
};

}  // namespace runtime
