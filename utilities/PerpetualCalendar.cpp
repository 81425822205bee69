#include "utilities/PerpetualCalendar.h"

#include <cassert>
#include <functional>

#include "runtime/Picture.h"
#include "utilities/ModuleState.h"

namespace utilities {

using runtime::Date;

namespace {

constexpr int kGridDays = 42;

QString dayCaption(const Date& date) {
    return QStringLiteral("%1").arg(date.day(), 2);
}

// The valid date of that day, month and year; a day beyond the month's last (29 February of a
// year that is not a leap year) takes the last.
Date validDate(int year, int month, int day) {
    return Date(year, month, qMin(day, Date::daysInMonth(year, month)));
}

std::vector<DayLook> gridOf(const Date& shown,
                            const std::function<DayLook(const Date&, bool inMonth)>& look) {
    std::vector<DayLook> days;
    days.reserve(kGridDays);
    const Date first = firstGridDay(shown.year(), shown.month());
    for (int i = 0; i < kGridDays; ++i) {
        const Date day = first + i;
        days.push_back(look(day, day.month() == shown.month()));
    }
    return days;
}

}  // namespace

void setCalendarNames() {
    moduleState().CalendarMonthNames = {
        QStringLiteral("Enero"),   QStringLiteral("Febrero"),   QStringLiteral("Marzo"),
        QStringLiteral("Abril"),   QStringLiteral("Mayo"),      QStringLiteral("Junio"),
        QStringLiteral("Julio"),   QStringLiteral("Agosto"),    QStringLiteral("Septiembre"),
        QStringLiteral("Octubre"), QStringLiteral("Noviembre"), QStringLiteral("Diciembre")};
    moduleState().CalendarDayNames = {QStringLiteral("Domingo"), QStringLiteral("Lunes"),
                                      QStringLiteral("Martes"),  QStringLiteral(u"Miércoles"),
                                      QStringLiteral("Jueves"),  QStringLiteral("Viernes"),
                                      QStringLiteral(u"Sábado")};
}

QString QZCALCDDATETOSTRING(const Date& date) {
    if (date.isEmpty()) return {};
    if (moduleState().CalendarMonthNames.isEmpty()) setCalendarNames();
    const ModuleState& names = moduleState();
    return names.CalendarDayNames.at(date.dayOfWeek() - 1) + QStringLiteral(" , ") + dayCaption(date) + u' ' +
           names.CalendarMonthNames.at(date.month() - 1) + u' ' +
           runtime::transform(runtime::Value(date.year()), QStringLiteral("@E 9,999"));
}

Date QZCALCTTOD(const QString& text, const QString& picture) {
    return Date::fromText(runtime::transform(runtime::Value(text), picture));
}

Date firstGridDay(int year, int month) {
    const Date first(year, month, 1);
    assert(!first.isEmpty());
    // dayOfWeek: 1 Sunday ... 7 Saturday; Monday is 2.
    return first - ((first.dayOfWeek() + 5) % 7);
}

Date movedDate(const Date& selected, CalendarMove move, int month, int year, const Date& today) {
    int day = selected.day();
    int newMonth = selected.month();
    int newYear = selected.year();
    switch (move) {
        case CalendarMove::MonthChosen:
            newMonth = month;
            day = month == today.month() ? today.day() : 1;
            break;
        case CalendarMove::PreviousYear:
            newYear = qMax(1, newYear - 1);
            break;
        case CalendarMove::NextYear:
            newYear = qMin(9999, newYear + 1);
            break;
        case CalendarMove::YearTyped:
            if (year >= 1 && year <= 9999) newYear = year;
            break;
    }
    // The text a day of the grid is read from (dd/mm/yyyy under "@D"), as the buttons' dates are.
    const Date date = QZCALCTTOD(QStringLiteral("%1/%2/%3")
                                     .arg(day, 2, 10, QLatin1Char('0'))
                                     .arg(newMonth, 2, 10, QLatin1Char('0'))
                                     .arg(newYear, 4, 10, QLatin1Char('0')),
                                 QStringLiteral("@D"));
    return date.isEmpty() ? validDate(newYear, newMonth, day) : date;
}

std::vector<DayLook> openingDays(const Date& opening, const Date& today) {
    return gridOf(opening, [&](const Date& day, bool inMonth) {
        DayLook look{day, dayCaption(day), DayColour::Grey, false, day.toText()};
        if (day == today || day == opening)
            look.colour = DayColour::Blue;
        else if (inMonth)
            look.colour = DayColour::Black;
        if (day == opening) {
            look.pressed = true;
            look.toolTip = QStringLiteral("Selecionada");
        } else if (day == today) {
            look.toolTip = QStringLiteral("Hoje");
        }
        return look;
    });
}

std::vector<DayLook> movedDays(const Date& selected, const Date& today) {
    return gridOf(selected, [&](const Date& day, bool inMonth) {
        DayLook look{day, dayCaption(day), DayColour::Grey, false, day.toText()};
        if (day == today)
            look.colour = DayColour::Red;
        else if (day == selected)
            look.colour = DayColour::Blue;
        else if (inMonth)
            look.colour = DayColour::Black;
        if (day == selected) {
            look.pressed = true;
            look.toolTip = QStringLiteral("Selecionada");
        }
        return look;
    });
}

}  // namespace utilities
