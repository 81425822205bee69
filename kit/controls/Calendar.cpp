#include "kit/controls/Calendar.h"

#include <cassert>

#include <QMouseEvent>
#include <QTableView>
#include <QTextCharFormat>

#include "kit/services/ErrorHandler.h"
#include "runtime/Clock.h"

namespace kit {

namespace {
// Qt's day grid and title band inside QCalendarWidget, found by the object
// names Qt gives them (not public API, but stable across Qt 5 and 6, and the
// names style sheets use); this is the one place that relies on them.
QTableView* gridOf(const QCalendarWidget* calendar) {
    return calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
}
QWidget* titleOf(const QCalendarWidget* calendar) {
    return calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
}

// The part of the title band a widget of it is (or lies in).
MonthCalendar::Part titlePart(const QWidget* widget, const QWidget* title) {
    for (const QWidget* w = widget; w && w != title; w = w->parentWidget()) {
        const QString name = w->objectName();
        if (name == u"qt_calendar_prevmonth") return MonthCalendar::Part::PreviousMonth;
        if (name == u"qt_calendar_nextmonth") return MonthCalendar::Part::NextMonth;
        if (name == u"qt_calendar_monthbutton") return MonthCalendar::Part::TitleMonth;
        if (name == u"qt_calendar_yearbutton" || name == u"qt_calendar_yearedit")
            return MonthCalendar::Part::TitleYear;
    }
    return MonthCalendar::Part::Title;
}
}  // namespace

MonthCalendar::MonthCalendar(QCalendarWidget* calendar) : Control(calendar), calendar_(calendar) {
    // The program speaks Spanish: month and day names, and weeks from Monday.
    calendar_->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setSelectionMode(QCalendarWidget::SingleSelection);
    QTextCharFormat today;
    today.setForeground(QColor(200, 0, 0));
    today.setFontUnderline(true);
    calendar_->setDateTextFormat(runtime::Clock::today(), today);
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, [this] { refresh(); });
    connect(calendar_, &QCalendarWidget::selectionChanged, this, [this] {
        if (onSelect_) guarded(onSelect_);
    });
    if (QTableView* grid = gridOf(calendar_)) {
        grid_ = grid->viewport();
        grid_->installEventFilter(this);
    }
    if ((title_ = titleOf(calendar_))) {
        title_->installEventFilter(this);
        // Its buttons and the year's editor; not the month menu, a window of its own.
        for (QWidget* part : title_->findChildren<QWidget*>())
            if (!part->isWindow()) part->installEventFilter(this);
    }
}

MonthCalendar& MonthCalendar::of(Form& form, int id) {
    return bindControl<MonthCalendar, QCalendarWidget>(form, id);
}

MonthCalendar& MonthCalendar::create(Form& form, const QRect& rect, int id) {
    return createControl<MonthCalendar, QCalendarWidget>(form, rect, id);
}

MonthCalendar& MonthCalendar::setMarks(std::function<std::vector<int>(int, int)> marks) {
    marks_ = std::move(marks);
    refresh();
    return *this;
}

void MonthCalendar::refresh() {
    for (const QDate& date : marked_) {
        QTextCharFormat format = calendar_->dateTextFormat(date);
        format.setFontWeight(QFont::Normal);
        calendar_->setDateTextFormat(date, format);
    }
    marked_.clear();
    if (!marks_) return;
    const int year = calendar_->yearShown(), month = calendar_->monthShown();
    const std::vector<int> days = guardedOr(std::vector<int>{}, [&] { return marks_(year, month); });
    for (int day : days) {
        const QDate date(year, month, day);
        if (!date.isValid()) continue;
        QTextCharFormat format = calendar_->dateTextFormat(date);
        format.setFontWeight(QFont::Bold);
        calendar_->setDateTextFormat(date, format);
        marked_.push_back(date);
    }
}

void MonthCalendar::setSelected(const QDate& date) {
    // Blocks selectionChanged, so setting the date from code does not run onSelect_.
    // currentPageChanged is blocked with it, which is why refresh() is called by hand below.
    const QSignalBlocker quiet(calendar_);
    calendar_->setSelectedDate(date);
    calendar_->setCurrentPage(date.year(), date.month());
    refresh();
}

MonthCalendar& MonthCalendar::onSelect(std::function<void()> action) {
    onSelect_ = std::move(action);
    return *this;
}

MonthCalendar& MonthCalendar::onRawClick(std::function<void(const Click&)> handler) {
    onRawClick_ = std::move(handler);
    return *this;
}

QWidget* MonthCalendar::dayGrid() const {
    return grid_;
}

std::optional<QDate> MonthCalendar::dateAt(const QPoint& position, bool* otherMonth) const {
    QTableView* grid = gridOf(calendar_);
    if (!grid) return std::nullopt;
    const QModelIndex index = grid->indexAt(position);
    bool ok = false;
    const int day = index.data(Qt::DisplayRole).toInt(&ok);
    if (!index.isValid() || !ok || day < 1) return std::nullopt;  // the day-name header
    const QDate first(calendar_->yearShown(), calendar_->monthShown(), 1);
    // The weeks run on from the cell of the 1st of the month shown: the first
    // "1" in reading order, as the greyed days before it are the previous
    // month's last ones. The number and the row alone do not tell the month
    // (a 12 in the third week is this month's, in the sixth the next one's).
    const QAbstractItemModel& model = *grid->model();
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column) {
            if (model.index(row, column).data(Qt::DisplayRole).toInt() != 1) continue;
            const QDate date = first.addDays((index.row() - row) * 7 + (index.column() - column));
            assert(date.day() == day);
            if (otherMonth) *otherMonth = date.month() != first.month();
            return date;
        }
    return std::nullopt;
}

MonthCalendar::Hit MonthCalendar::hitTest(const QPoint& calendarPosition) const {
    Hit hit;
    const QWidget* at = calendar_->childAt(calendarPosition);
    if (!at) return hit;
    if (grid_ && (at == grid_ || grid_->isAncestorOf(at))) {
        const QPoint position = grid_->mapFrom(calendar_, calendarPosition);
        if (const std::optional<QDate> date = dateAt(position, &hit.otherMonth)) {
            hit.part = Part::Day;
            hit.date = date;
            return hit;
        }
        QTableView* grid = gridOf(calendar_);
        hit.otherMonth = false;
        hit.part = grid && grid->indexAt(position).isValid() ? Part::DayNames : Part::GridOffDays;
        return hit;
    }
    if (title_ && (at == title_ || title_->isAncestorOf(at))) hit.part = titlePart(at, title_);
    return hit;
}

bool MonthCalendar::eventFilter(QObject* watched, QEvent* event) {
    Click::Kind kind;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            kind = Click::Kind::Press;
            break;
        case QEvent::MouseButtonRelease:
            kind = Click::Kind::Release;
            break;
        case QEvent::MouseButtonDblClick:
            kind = Click::Kind::DoubleClick;
            break;
        default:
            return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool inGrid = widget && widget == grid_;
    const bool inTitle = widget && title_ && (widget == title_ || title_->isAncestorOf(widget));
    if (!onRawClick_ || !(inGrid || inTitle)) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (inTitle) {
        // An event a button of the band ignored travels on to the band as a
        // copy with the same time and place: the button has reported it.
        const std::tuple<int, quint64, QPointF> seen{int(event->type()), mouse->timestamp(),
                                                     mouse->globalPosition()};
        if (seen == lastTitleEvent_) return false;
        lastTitleEvent_ = seen;
    }

    const QPoint calendarPosition = widget->mapTo(calendar_, mouse->position().toPoint());
    const Hit hit = hitTest(calendarPosition);
    Click click{kind,
                grid_ ? grid_->mapFrom(calendar_, calendarPosition) : calendarPosition,
                hit.date,
                hit.otherMonth,
                calendarPosition,
                hit.part,
                mouse->button()};
    guarded([&] { onRawClick_(click); });
    return false;
}

}  // namespace kit
