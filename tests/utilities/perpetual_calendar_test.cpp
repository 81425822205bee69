// The perpetual calendar's rules: the grid from Monday, the long date text, moves and the look
// of the day buttons at opening and after a move.
#include <gtest/gtest.h>

#include "tests/support/Printers.h"

#include "utilities/ModuleState.h"
#include "utilities/PerpetualCalendar.h"

using namespace utilities;
using runtime::Date;

namespace {

TEST(PerpetualCalendarTest, TheGridStartsOnTheMondayOnOrBeforeTheFirst) {
    EXPECT_EQ(firstGridDay(2026, 3), Date(2026, 2, 23));  // 1 March 2026 is a Sunday
    EXPECT_EQ(firstGridDay(2026, 6), Date(2026, 6, 1));   // 1 June 2026 is a Monday
    EXPECT_EQ(firstGridDay(2027, 2), Date(2027, 2, 1));
    const std::vector<DayLook> march = openingDays(Date(2026, 3, 15), Date(2026, 3, 15));
    ASSERT_EQ(march.size(), 42u);
    EXPECT_EQ(march[6].date, Date(2026, 3, 1));  // the last column of the first row
    EXPECT_EQ(march[6].caption, QStringLiteral(" 1"));
    EXPECT_EQ(march[5].colour, DayColour::Grey);
    EXPECT_EQ(march[41].date, Date(2026, 4, 5));
    for (size_t i = 1; i < march.size(); ++i) EXPECT_EQ(march[i].date - march[i - 1].date, 1);
}

TEST(PerpetualCalendarTest, LongDateText) {
    resetModuleState();
    EXPECT_EQ(QZCALCDDATETOSTRING(Date(2026, 1, 5)), QStringLiteral("Lunes ,  5 Enero 2.026"));
    EXPECT_EQ(QZCALCDDATETOSTRING(Date(2026, 9, 30)), QStringLiteral(u"Miércoles , 30 Septiembre 2.026"));
    EXPECT_EQ(QZCALCDDATETOSTRING(Date(2028, 1, 1)), QStringLiteral(u"Sábado ,  1 Enero 2.028"));
    EXPECT_EQ(QZCALCDDATETOSTRING(Date()), QString());
    EXPECT_EQ(moduleState().CalendarMonthNames.size(), 12);
    EXPECT_EQ(moduleState().CalendarDayNames.front(), QStringLiteral("Domingo"));
    EXPECT_EQ(QZCALCTTOD(QStringLiteral("01/05/2026"), QStringLiteral("@D")), Date(2026, 5, 1));
    EXPECT_EQ(QZCALCTTOD(QStringLiteral("29/02/2027"), QStringLiteral("@D")), Date());
}

TEST(PerpetualCalendarTest, MovesOfMonthAndYear) {
    struct Case {
        Date selected;
        CalendarMove move;
        int month, year;
        Date today, want;
    };
    const Date today(2026, 3, 18);
    const Case cases[] = {
        {Date(2027, 6, 10), CalendarMove::MonthChosen, 3, 0, today,
         Date(2027, 3, 18)},  // today's month: its day
        {Date(2027, 6, 10), CalendarMove::MonthChosen, 8, 0, today,
         Date(2027, 8, 1)},  // another month: the 1st
        {Date(2026, 3, 18), CalendarMove::PreviousYear, 0, 0, today, Date(2025, 3, 18)},
        {Date(2026, 3, 18), CalendarMove::NextYear, 0, 0, today, Date(2027, 3, 18)},
        {Date(2026, 3, 18), CalendarMove::YearTyped, 0, 1999, today, Date(1999, 3, 18)},
        {Date(2026, 3, 18), CalendarMove::YearTyped, 0, 0, today,
         Date(2026, 3, 18)},  // year 0 keeps the year
        // 29 February into a year that has none takes the 28th.
        {Date(2028, 2, 29), CalendarMove::NextYear, 0, 0, today, Date(2029, 2, 28)},
        {Date(2028, 2, 29), CalendarMove::YearTyped, 0, 2031, today, Date(2031, 2, 28)},
        {Date(2028, 2, 29), CalendarMove::YearTyped, 0, 2032, today, Date(2032, 2, 29)},
        {Date(2027, 5, 1), CalendarMove::MonthChosen, 2, 0, Date(2028, 2, 29), Date(2027, 2, 28)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected.toText().toStdString() + " move " + std::to_string(int(c.move)));
        EXPECT_EQ(movedDate(c.selected, c.move, c.month, c.year, c.today), c.want);
    }
}

TEST(PerpetualCalendarTest, DayLooksAtOpeningAndAfterAMove) {
    const Date today(2026, 3, 18);
    // At opening today and the opening date are blue; only the opening date is pressed.
    const std::vector<DayLook> opening = openingDays(Date(2026, 3, 10), today);
    const auto find = [](const std::vector<DayLook>& days, const Date& date) {
        for (const DayLook& day : days)
            if (day.date == date) return day;
        ADD_FAILURE() << date.toText().toStdString() << " not in the grid";
        return DayLook{};
    };
    EXPECT_EQ(find(opening, today).colour, DayColour::Blue);
    EXPECT_EQ(find(opening, today).toolTip, QStringLiteral("Hoje"));
    EXPECT_FALSE(find(opening, today).pressed);
    EXPECT_EQ(find(opening, Date(2026, 3, 10)).colour, DayColour::Blue);
    EXPECT_TRUE(find(opening, Date(2026, 3, 10)).pressed);
    EXPECT_EQ(find(opening, Date(2026, 3, 10)).toolTip, QStringLiteral("Selecionada"));
    EXPECT_EQ(find(opening, Date(2026, 3, 11)).colour, DayColour::Black);
    EXPECT_EQ(find(opening, Date(2026, 3, 11)).toolTip, QStringLiteral("11-03-2026"));
    EXPECT_EQ(find(opening, Date(2026, 2, 28)).colour, DayColour::Grey);
    // After a move today is red and its tooltip its date.
    const std::vector<DayLook> moved = movedDays(Date(2026, 3, 10), today);
    EXPECT_EQ(find(moved, today).colour, DayColour::Red);
    EXPECT_EQ(find(moved, today).toolTip, QStringLiteral("18-03-2026"));
    EXPECT_EQ(find(moved, Date(2026, 3, 10)).colour, DayColour::Blue);
    EXPECT_TRUE(find(moved, Date(2026, 3, 10)).pressed);
    // February 2027: 28 black days but the selected one, 14 grey days of March.
    const std::vector<DayLook> february = movedDays(Date(2027, 2, 14), today);
    int black = 0, grey = 0, blue = 0;
    for (const DayLook& day : february) {
        black += day.colour == DayColour::Black;
        grey += day.colour == DayColour::Grey && day.date.month() == 3;
        blue += day.colour == DayColour::Blue && day.pressed && day.date == Date(2027, 2, 14);
    }
    EXPECT_EQ(black, 27);
    EXPECT_EQ(grey, 14);
    EXPECT_EQ(blue, 1);
}

}  // namespace
