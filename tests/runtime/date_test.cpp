/*
 * Covers a date's text forms, arithmetic, order and parts, with the empty date as a value of its
 * own throughout. Reading comes in two strengths: the parse functions tell a blank date from text
 * that is no date, while the from functions give the empty date for both. What is written for a
 * date, empty or not, must read back as the same date. Impossible parts passed to the constructor
 * also end up as the empty date.
 */
#include "runtime/Date.h"

#include <gtest/gtest.h>

using runtime::Date;

namespace {

TEST(DateText, ReadsDayMonthYear) {
    struct Case {
        const char* text;
        int year, month, day;  // year 0: the empty date; -1: not a date
    };
    // A two-digit year is taken as 2000 plus its value, with no pivot into the 1900s: 99 gives
    // 2099 and 00 gives 2000. A year in the 1900s therefore needs all four digits.
    const Case cases[] = {
        {"01-05-2026", 2026, 5, 1},
        {"1-5-26", 2026, 5, 1},
        {"31-12-99", 2099, 12, 31},
        {"01-01-00", 2000, 1, 1},
        {"15-06-1999", 1999, 6, 15},
        {"01/05/2026", 2026, 5, 1},
        {"29-02-2024", 2024, 2, 29},
        {"29-02-2000", 2000, 2, 29},
        {"29-02-2025", -1, 0, 0},
        {"29-02-1900", -1, 0, 0},
        {"31-04-2026", -1, 0, 0},
        {"00-01-2026", -1, 0, 0},
        {"01-13-2026", -1, 0, 0},
        {"  -  -    ", 0, 0, 0},
        {"", 0, 0, 0},
        {"   ", 0, 0, 0},
        {"01-05", -1, 0, 0},
        {"01-05-2026-1", -1, 0, 0},
        {"1a-05-2026", -1, 0, 0},
        {"01-05-20261", -1, 0, 0},
    };
    for (const auto& c : cases) {
        // The optional is empty only for text that is no date; blank text gives a value that holds
        // the empty date.
        const auto parsed = Date::parse(QString::fromLatin1(c.text));
        if (c.year < 0) {
            EXPECT_FALSE(parsed.has_value()) << c.text;
            EXPECT_TRUE(Date::fromText(QString::fromLatin1(c.text)).isEmpty()) << c.text;
            // There is no value to look at in a refused case, so the checks below must be skipped.
            continue;
        }
        // This has to be an ASSERT, since the lines below dereference the optional.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        if (c.year == 0) {
            EXPECT_TRUE(parsed->isEmpty()) << c.text;
        } else {
            EXPECT_EQ(*parsed, Date(c.year, c.month, c.day)) << c.text;
        }
    }
}

TEST(DateText, WritesDdMmYyyyAndDtos) {
    struct Case {
        Date date;
        const char* text;
        const char* dtos;
    };
    // Both forms have a fixed width, 10 and 8 characters. Year 812 is padded to 0812, and the
    // empty date becomes blanks of the same width, with the two dashes kept in the first form.
    const Case cases[] = {
        {Date(2026, 5, 1), "01-05-2026", "20260501"},
        {Date(2099, 12, 31), "31-12-2099", "20991231"},
        {Date(812, 3, 9), "09-03-0812", "08120309"},
        {Date(), "  -  -    ", "        "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.date.toText(), QString::fromLatin1(c.text));
        EXPECT_EQ(c.date.toDtos(), QString::fromLatin1(c.dtos));
        EXPECT_EQ(Date::fromDtos(QString::fromLatin1(c.dtos)), c.date) << c.dtos;
        EXPECT_EQ(Date::fromText(QString::fromLatin1(c.text)), c.date) << c.text;
    }
}

TEST(DateText, DtosRefusesWhatIsNotADate) {
    // In turn: one digit short, one too many, dashes in place of the day, 29 February in a common
    // year, month 13, and year 0.
    for (const char* text : {"2026051", "202605011", "2026-05-", "20250229", "20261301", "00000101"}) {
        EXPECT_FALSE(Date::parseDtos(QString::fromLatin1(text)).has_value()) << text;
        EXPECT_TRUE(Date::fromDtos(QString::fromLatin1(text)).isEmpty()) << text;
    }
    EXPECT_TRUE(Date::parseDtos(u"")->isEmpty());
}

TEST(DateInvalidParts, GiveTheEmptyDate) {
    EXPECT_TRUE(Date(2025, 2, 29).isEmpty());
    EXPECT_TRUE(Date(2026, 0, 1).isEmpty());
    EXPECT_TRUE(Date(0, 1, 1).isEmpty());
    EXPECT_TRUE(Date::fromQDate(QDate()).isEmpty());
}

TEST(DateArithmetic, DaysAcrossMonthsYearsAndLeapDays) {
    struct Case {
        Date from;
        int days;
        Date to;
    };
    const Case cases[] = {
        {Date(2024, 2, 28), 1, Date(2024, 2, 29)}, {Date(2025, 2, 28), 1, Date(2025, 3, 1)},
        {Date(2026, 12, 31), 1, Date(2027, 1, 1)}, {Date(2026, 3, 1), -1, Date(2026, 2, 28)},
        {Date(2024, 1, 1), 366, Date(2025, 1, 1)}, {Date(2000, 3, 1), -1, Date(2000, 2, 29)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.from + c.days, c.to) << c.from.toText().toStdString();
        // Subtracting two dates undoes the addition, sign included: 28-02-2026 minus 01-03-2026 is
        // -1.
        EXPECT_EQ(c.to - c.from, c.days) << c.from.toText().toStdString();
    }
    // Adding days to the empty date leaves it empty, so a missing date never turns into a real
    // one.
    EXPECT_TRUE((Date() + 5).isEmpty());
    // The empty date sorts before 1-1-1, the first day Date can hold, and so before every real
    // date.
    EXPECT_LT(Date(), Date(1, 1, 1));
    EXPECT_LT(Date(2026, 1, 31), Date(2026, 2, 1));
}

TEST(DateParts, YearMonthDayWeekdayAndMonthLength) {
    const Date d(2026, 5, 1);  // a Friday
    EXPECT_EQ(d.year(), 2026);
    EXPECT_EQ(d.month(), 5);
    EXPECT_EQ(d.day(), 1);
    // Weekdays run from Sunday as 1 to Saturday as 7, which makes Friday 6. The value 0 is left
    // for the empty date.
    EXPECT_EQ(d.dayOfWeek(), 6);
    EXPECT_EQ(Date(2026, 5, 3).dayOfWeek(), 1);  // Sunday
    EXPECT_EQ(Date(2026, 5, 2).dayOfWeek(), 7);  // Saturday
    EXPECT_EQ(Date().dayOfWeek(), 0);
    EXPECT_EQ(Date().year(), 0);

    struct MonthCase {
        int year, month, days;
    };
    const MonthCase months[] = {{2024, 2, 29}, {2025, 2, 28},  {2000, 2, 29}, {1900, 2, 28},
                                {2026, 4, 30}, {2026, 12, 31}, {2026, 13, 0}, {2026, 0, 0}};
    for (const auto& m : months)
        EXPECT_EQ(Date::daysInMonth(m.year, m.month), m.days) << m.year << "-" << m.month;
    EXPECT_EQ(Date(2024, 2, 10).daysInMonth(), 29);
    EXPECT_EQ(Date().daysInMonth(), 0);
}

}  // namespace
