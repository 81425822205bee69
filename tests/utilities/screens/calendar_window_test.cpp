// The perpetual calendar as the user sees it: the month grid, the colours and tooltips of the
// day buttons, moves by the month box and the year edit, and the click on a day.
#include "tests/utilities/screens/UtilitiesScreensSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QToolButton>

#include "kit/DialogDriver.h"
#include "utilities/screens/CalendarWindow.h"

using namespace utilities;
using runtime::Date;

namespace utilities_tests {
namespace {

const QColor kBlack(0, 0, 0), kGrey(128, 128, 128), kBlue(0, 0, 255), kRed(255, 0, 0);

class CalendarWindowTest : public UtilitiesScreensTest {
protected:
    void SetUp() override {
        UtilitiesScreensTest::SetUp();
        runtime::Clock::setFixedToday(QDate(2026, 3, 18));
        onDialog(kCalendarTitle, [this](kit::Dialog& dialog) { calendar_ = &dialog; });
    }
    void TearDown() override {
        if (calendar_) calendar_->end();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UtilitiesScreensTest::TearDown();
    }
    // Opens a calendar and answers its window (the calendar returns at once).
    kit::Dialog& open(const Date& date) {
        QZCALCCALENDARIO(date);
        kit::DialogDriver::settle();
        EXPECT_TRUE(calendar_);
        return *calendar_;
    }
    QAbstractButton* day(int index) const {
        return calendar_->widgetAs<QAbstractButton>(kCalendarFirstDayId + index);
    }
    QColor colour(int index) const { return day(index)->palette().color(QPalette::ButtonText); }
    void chooseMonth(int month) {
        calendar_->widgetAs<QComboBox>(kCalendarMonthId)->setCurrentIndex(month - 1);
        kit::DialogDriver::settle();
    }
    void spin(bool up) {
        for (QToolButton* arrow : calendar_->widget(kCalendarYearId)->findChildren<QToolButton*>())
            if (arrow->arrowType() == (up ? Qt::UpArrow : Qt::DownArrow)) arrow->click();
        kit::DialogDriver::settle();
    }
    QString text(int id) const { return kit::DialogDriver(*calendar_).text(id); }

    QPointer<kit::Dialog> calendar_;
};

TEST_F(CalendarWindowTest, OpeningShowsTheMonthFromMondayWithTodayAndTheDateInBlue) {
    kit::Dialog& calendar = open(Date(2026, 3, 15));
    EXPECT_EQ(calendar.windowTitle(), QStringLiteral("Calendario Perpetuo"));
    EXPECT_FALSE(calendar.isModal());
    EXPECT_EQ(text(kCalendarDateId), QStringLiteral("Domingo , 15 Marzo 2.026"));
    EXPECT_EQ(text(kCalendarHeaderId), QStringLiteral(" L     M      X      J      V      S      D"));
    EXPECT_EQ(text(kCalendarMonthId), QStringLiteral("Marzo"));
    EXPECT_EQ(text(kCalendarYearId).trimmed(), QStringLiteral("2026"));
    // March 2026 starts on Monday 23 February; the 1st is the last of the first row.
    EXPECT_EQ(day(0)->text(), QStringLiteral("23"));
    EXPECT_EQ(colour(0), kGrey);
    EXPECT_EQ(day(0)->toolTip(), QStringLiteral("23-02-2026"));
    EXPECT_EQ(day(6)->text(), QStringLiteral(" 1"));
    EXPECT_EQ(colour(6), kBlack);
    EXPECT_EQ(colour(20), kBlue);  // the 15th: the opening date
    EXPECT_TRUE(day(20)->isChecked());
    EXPECT_EQ(day(20)->toolTip(), QStringLiteral("Selecionada"));
    EXPECT_EQ(colour(23), kBlue);  // the 18th: today
    EXPECT_FALSE(day(23)->isChecked());
    EXPECT_EQ(day(23)->toolTip(), QStringLiteral("Hoje"));
    EXPECT_EQ(selectedDate(*calendarOf(calendar)), Date(2026, 3, 15));
}

TEST_F(CalendarWindowTest, MovesByMonthAndYear) {
    open(Date(2026, 3, 15));
    spin(false);
    spin(true);  // back in March 2026 by moves: today red, "Hoje" only at opening
    EXPECT_EQ(colour(23), kRed);
    EXPECT_EQ(day(23)->toolTip(), QStringLiteral("18-03-2026"));
    EXPECT_EQ(colour(20), kBlue);
    chooseMonth(6);  // another month: its 1st; June 2026 starts on a Monday
    EXPECT_EQ(text(kCalendarDateId), QStringLiteral("Lunes ,  1 Junio 2.026"));
    EXPECT_EQ(day(0)->text(), QStringLiteral(" 1"));
    EXPECT_EQ(colour(0), kBlue);
    EXPECT_TRUE(day(0)->isChecked());
    EXPECT_FALSE(day(20)->isChecked());  // the pressed look went with the move

    chooseMonth(3);  // today's month: today's day, red after a move, its tooltip its date
    EXPECT_EQ(selectedDate(*calendarOf(*calendar_)), Date(2026, 3, 18));
    EXPECT_EQ(colour(23), kRed);
    EXPECT_TRUE(day(23)->isChecked());
    EXPECT_EQ(day(23)->toolTip(), QStringLiteral("Selecionada"));
    EXPECT_EQ(colour(20), kBlack);
    EXPECT_EQ(day(20)->toolTip(), QStringLiteral("15-03-2026"));
    chooseMonth(4);  // April's grid starts on Monday 30 March
    EXPECT_EQ(colour(0), kGrey);
    EXPECT_EQ(colour(2), kBlue);

    spin(true);  // next year keeps day and month
    EXPECT_EQ(text(kCalendarYearId).trimmed(), QStringLiteral("2027"));
    chooseMonth(2);  // February 2027: the 28 days black but the selected 1st, 14 grey days of March
    EXPECT_EQ(text(kCalendarDateId), QStringLiteral("Lunes ,  1 Febrero 2.027"));
    EXPECT_EQ(colour(0), kBlue);
    EXPECT_TRUE(day(0)->isChecked());
    for (int i = 1; i < 28; ++i) EXPECT_EQ(colour(i), kBlack) << i;
    for (int i = 28; i < 42; ++i) EXPECT_EQ(colour(i), kGrey) << i;

    kit::DialogDriver driver(*calendar_);
    driver.typeInto(kCalendarYearId, QStringLiteral("0"));
    driver.focus(kCalendarMonthId);  // leaving the edit moves to the typed year; 0 keeps it
    EXPECT_EQ(text(kCalendarDateId), QStringLiteral("Lunes ,  1 Febrero 2.027"));
    EXPECT_EQ(text(kCalendarYearId).trimmed(), QStringLiteral("2027"));
    driver.typeInto(kCalendarYearId, QStringLiteral("2028"));
    driver.focus(kCalendarMonthId);
    EXPECT_EQ(text(kCalendarDateId), QStringLiteral("Martes ,  1 Febrero 2.028"));
    spin(false);
    EXPECT_EQ(text(kCalendarYearId).trimmed(), QStringLiteral("2027"));
}

TEST_F(CalendarWindowTest, TheTwentyNinthOfFebruaryBecomesTheTwentyEighth) {
    open(Date(2028, 2, 29));
    spin(true);
    EXPECT_EQ(text(kCalendarDateId), QStringLiteral(u"Miércoles , 28 Febrero 2.029"));
    calendar_->end();
    runtime::Clock::setFixedToday(QDate(2028, 2, 29));
    open(Date(2027, 5, 10));
    chooseMonth(2);  // today's month on the 29th, in a year without one
    EXPECT_EQ(selectedDate(*calendarOf(*calendar_)), Date(2027, 2, 28));
}

TEST_F(CalendarWindowTest, ClickingADaySelectsItAndCloses) {
    open(Date(2026, 3, 15));
    CalendarWindow* window = calendarOf(*calendar_);
    day(9)->click();  // the click's action runs now; the window goes at the next pass of the loop
    EXPECT_EQ(selectedDate(*window), Date(2026, 3, 4));
    kit::DialogDriver::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(calendar_);
}

}  // namespace
}  // namespace utilities_tests
