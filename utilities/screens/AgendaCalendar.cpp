#include "utilities/screens/AgendaCalendar.h"

#include <QGuiApplication>
#include <QStyleHints>

#include "runtime/Clock.h"
#include "utilities/DialogTrace.h"

namespace utilities {

using runtime::Date;

namespace {

std::uint32_t hitCode(const kit::MonthCalendar::Hit& hit, const QDate& firstShown) {
    using Part = kit::MonthCalendar::Part;
    switch (hit.part) {
        case Part::Title:
            return mcht::kTitle;
        case Part::TitleMonth:
            return mcht::kTitleMonth;
        case Part::TitleYear:
            return mcht::kTitleYear;
        case Part::PreviousMonth:
            return mcht::kTitleButtonPrev;
        case Part::NextMonth:
            return mcht::kTitleButtonNext;
        case Part::DayNames:
            return mcht::kCalendarDay;
        case Part::GridOffDays:
            return mcht::kCalendar;
        case Part::Day:
            if (!hit.otherMonth || !hit.date) return mcht::kCalendarDate;
            return *hit.date < firstShown ? mcht::kCalendarDatePrev : mcht::kCalendarDateNext;
        case Part::Nowhere:
            break;
    }
    return mcht::kNowhere;
}

}  // namespace

QzAgendaCalendar& QzAgendaCalendar::create(kit::Form& form, const QRect& rect, int id) {
    return kit::createControl<QzAgendaCalendar, QCalendarWidget>(form, rect, id);
}

QzAgendaCalendar::QzAgendaCalendar(QCalendarWidget* calendar) : kit::MonthCalendar(calendar) {
    // A letter per day name: the short names do not all fit a seventh of the width.
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    setSelected(runtime::Clock::today());
    onRawClick([this](const Click& click) { HandleEvent(click); });
    setMarks([this](int year, int month) { return marksOf(year, month); });
}

void QzAgendaCalendar::HandleEvent(const Click& click) {
    if (click.button != Qt::LeftButton) return;
    switch (click.kind) {
        case Click::Kind::Press:
        case Click::Kind::DoubleClick:
            clicks_.buttonDown();
            break;
        case Click::Kind::Release:
            QZDIALOGTRAZA(QStringLiteral("Agenda: mensaje UP"));
            LButtonUp(click.calendarPosition.y(), click.calendarPosition.x());
            break;
    }
}

void QzAgendaCalendar::LButtonUp(int row, int column) {
    AgendaClickState::Release release;
    release.now = runtime::Clock::tickMs();
    release.hit = QZAGENDAHITDAY(*this, row, column);
    release.doubleClickTime = QZAGENDADBLTIME();
    release.handle = handle();
    const auto selectDay = [this](const Date& day) {
        setSelected(day.toQDate());
        return date();
    };
    std::function<void()> action;
    if (action_) action = [this] { action_(*this); };
    clicks_.buttonUp(release, selectDay, action);
}

Date QzAgendaCalendar::firstFullDay() const {
    return Date(calendar()->yearShown(), calendar()->monthShown(), 1);
}

Date QzAgendaCalendar::lastFullDay() const {
    const Date first = firstFullDay();
    return Date(first.year(), first.month(), first.daysInMonth());
}

void QzAgendaCalendar::sendMarks() {
    sending_ = true;
    refresh();
    sending_ = false;
}

std::vector<int> QzAgendaCalendar::marksOf(int year, int month) {
    if (dayStates_ && !sending_) dayStates_(*this);
    const Date first = firstFullDay();
    const int row = (year * 12 + month) - (first.year() * 12 + first.month());
    if (row < 0 || row >= int(marks_.size())) return {};
    return markedDays(marks_[size_t(row)]);
}

CalendarHit QZAGENDAHITDAY(const QzAgendaCalendar& calendar, int row, int column) {
    const kit::MonthCalendar::Hit hit = calendar.hitTest(QPoint(column, row));
    const QDate firstShown(calendar.calendar()->yearShown(), calendar.calendar()->monthShown(), 1);
    CalendarHit result;
    result.code = hitCode(hit, firstShown);
    result.day = dayOfHit(result.code, hit.date ? Date::fromQDate(*hit.date) : Date());
    result.x = column;
    result.y = row;
    return result;
}

int QZAGENDADBLTIME() {
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

}  // namespace utilities
