// The dates work out the calendar themselves; these compare them with QDate,
// which the program's dates have always agreed with, day by day.
#include "runtime/Date.h"

#include <gtest/gtest.h>

#include <QDate>

using runtime::Date;

namespace {

// Every part of a date checked against the same day as QDate has it.
void expectSameAsQDate(const QDate& q) {
    // QDate is the reference here. The ASSERT below leaves only this helper, not the calling test,
    // so a caller that loops has to look for failures itself.
    const Date d(q.year(), q.month(), q.day());
    ASSERT_FALSE(d.isEmpty()) << q.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(d.julianDay(), q.toJulianDay());
    EXPECT_EQ(d.year(), q.year());
    EXPECT_EQ(d.month(), q.month());
    EXPECT_EQ(d.day(), q.day());
    // QDate counts Monday as 1 up to Sunday as 7, while Date starts the week on Sunday. For Sunday
    // 7 % 7 + 1 = 1, and for Saturday 6 % 7 + 1 = 7.
    EXPECT_EQ(d.dayOfWeek(), q.dayOfWeek() % 7 + 1);
    EXPECT_EQ(d.daysInMonth(), q.daysInMonth());
    EXPECT_EQ(d.toQDate(), q);
    EXPECT_EQ(Date::fromJulianDay(q.toJulianDay()), d);
    EXPECT_EQ(Date::fromQDate(q), d);
    EXPECT_EQ(d.toDtos(), q.toString(QStringLiteral("yyyyMMdd")));
    EXPECT_EQ(d.toText(), q.toString(QStringLiteral("dd-MM-yyyy")));
}

}  // namespace

TEST(DateCalendar, EveryDayFrom1899To2101AgreesWithQDate) {
    // The span takes in 1900 and 2100, which are not leap years, and 2000, which is.
    for (QDate q(1899, 1, 1); q <= QDate(2101, 12, 31); q = q.addDays(1)) {
        expectSameAsQDate(q);
        if (testing::Test::HasFailure()) break;  // one day's report is enough
    }
}

TEST(DateCalendar, EdgesOfTheDateRangeAndOfCenturiesAgreeWithQDate) {
    const QDate days[] = {{1, 1, 1},     {1, 2, 28},    {1, 3, 1},     {1, 12, 31},   {4, 2, 29},
                          {100, 2, 28},  {100, 3, 1},   {400, 2, 29},  {1582, 10, 4}, {1582, 10, 15},
                          {1600, 2, 29}, {1700, 2, 28}, {1700, 3, 1},  {1800, 3, 1},  {2400, 2, 29},
                          {2500, 3, 1},  {9999, 1, 1},  {9999, 2, 28}, {9999, 12, 31}};
    for (const QDate& q : days) expectSameAsQDate(q);
}

TEST(DateCalendar, DaysThatDoNotExistOrLieOutsideTheRangeAreEmpty) {
    struct Case {
        int year, month, day;
    };
    const Case cases[] = {{1900, 2, 29}, {2100, 2, 29}, {2023, 2, 29}, {2025, 4, 31},
                          {2025, 1, 0},  {2025, 1, 32}, {2025, 0, 1},  {2025, 13, 1},
                          {0, 1, 1},     {-1, 1, 1},    {10000, 1, 1}};
    for (const Case& c : cases)
        EXPECT_TRUE(Date(c.year, c.month, c.day).isEmpty()) << c.year << '-' << c.month << '-' << c.day;
    EXPECT_FALSE(Date(2000, 2, 29).isEmpty());
    EXPECT_FALSE(Date(2024, 2, 29).isEmpty());

    const Date first(1, 1, 1);
    const Date last(9999, 12, 31);
    EXPECT_TRUE(first.addDays(-1).isEmpty());
    EXPECT_TRUE(last.addDays(1).isEmpty());
    EXPECT_EQ(last.addDays(-1), Date(9999, 12, 30));
    for (std::int64_t day : {std::int64_t(0), std::int64_t(-5), first.julianDay() - 1, last.julianDay() + 1})
        EXPECT_TRUE(Date::fromJulianDay(day).isEmpty()) << day;
    EXPECT_TRUE(Date::fromQDate(QDate(0, 1, 1)).isEmpty());
    EXPECT_TRUE(Date::fromQDate(QDate(-44, 3, 15)).isEmpty());
    EXPECT_TRUE(Date::fromQDate(QDate(10000, 1, 1)).isEmpty());
}

TEST(DateCalendar, LeapYearsAndMonthLengthsAgreeWithQDateForAnyYear) {
    // With no year 0, QDate's year -1 comes right before year 1, which shifts the leap years
    // before it: -1, -5 and -401 are leap, -4 and -400 are not. The static functions have to
    // follow this, although a Date cannot hold such years.
    for (int year : {-401, -400, -5, -4, -1, 1, 4, 100, 400, 1900, 2000, 2024, 2100, 9999, 10000, 10400}) {
        EXPECT_EQ(Date::isLeapYear(year), QDate::isLeapYear(year)) << year;
        // Months 0 and 13 are included to pin the result 0 for a month that does not exist.
        for (int month = 0; month <= 13; ++month)
            EXPECT_EQ(Date::daysInMonth(year, month),
                      month >= 1 && month <= 12 ? QDate(year, month, 1).daysInMonth() : 0)
                << year << '-' << month;
    }
}
