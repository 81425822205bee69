#include "kit/controls/Calendar.h"

#include <QMouseEvent>
#include <QTableView>
#include <QTextCharFormat>

#include "kit/services/ErrorHandler.h"

namespace kit {

namespace {
// Qt's day grid inside QCalendarWidget: not public API, but stable across Qt 5
// and 6; this is the one place that relies on it.
QTableView* gridOf(const QCalendarWidget* calendar) {
    return calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
}
}  // namespace

MonthCalendar::MonthCalendar(QCalendarWidget* calendar) : Control(calendar), calendar_(calendar) {
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setSelectionMode(QCalendarWidget::SingleSelection);
    QTextCharFormat today;
    today.setForeground(QColor(200, 0, 0));
    today.setFontUnderline(true);
    calendar_->setDateTextFormat(QDate::currentDate(), today);
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, [this] { refresh(); });
    connect(calendar_, &QCalendarWidget::selectionChanged, this, [this] {
        if (onSelect_) guarded(onSelect_);
    });
    if (QTableView* grid = gridOf(calendar_)) {
        grid_ = grid->viewport();
        grid_->installEventFilter(this);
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
    // Six rows of weeks: a high number near the top is the month before, a low
    // one near the bottom the month after.
    const int rows = grid->model()->rowCount();
    QDate date;
    bool other = false;
    if (day > 20 && index.row() < rows / 2) {
        const QDate before = first.addMonths(-1);
        date = QDate(before.year(), before.month(), day);
        other = true;
    } else if (day < 15 && index.row() >= rows / 2) {
        const QDate after = first.addMonths(1);
        date = QDate(after.year(), after.month(), day);
        other = true;
    } else {
        date = QDate(first.year(), first.month(), day);
    }
    if (otherMonth) *otherMonth = other;
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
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
    if (!onRawClick_ || watched != grid_) return false;
    const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
    Click click{kind, position, std::nullopt, false};
    click.date = dateAt(position, &click.otherMonth);
    guarded([&] { onRawClick_(click); });
    return false;
}

}  // namespace kit
