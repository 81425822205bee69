#pragma once
// Month calendar: one selectable day, day marks shown in bold (asked per visible
// month), no week numbers, today's date set apart, and the raw mouse events of the
// day grid and of the title band with the part and the date under the pointer (for
// controls that pair their own clicks into double clicks).
#include <QCalendarWidget>
#include <QPointer>

#include <optional>
#include <tuple>
#include <vector>

#include "kit/controls/Control.h"

namespace kit {

class MonthCalendar : public Control {
public:
    static MonthCalendar& of(Form& form, int id);
    static MonthCalendar& create(Form& form, const QRect& rect, int id = 0);
    explicit MonthCalendar(QCalendarWidget* calendar);

    // Days of (year, month) to show in bold; asked again when the month shown changes.
    MonthCalendar& setMarks(std::function<std::vector<int>(int year, int month)> marks);
    // Asks for the marks of the month shown again.
    void refresh() override;
    QDate selected() const { return calendar_->selectedDate(); }
    void setSelected(const QDate& date);
    MonthCalendar& onSelect(std::function<void()> action);

    // The parts of the calendar a point can be on.
    enum class Part {
        Nowhere,        // the calendar's frame, or outside it
        Title,          // the title band off its buttons
        TitleMonth,     // the month's name
        TitleYear,      // the year (or its editor)
        PreviousMonth,  // the arrow to the month before
        NextMonth,      // the arrow to the month after
        DayNames,       // the row of day names
        Day,            // a day, greyed days of the neighbouring months included
        GridOffDays,    // the day grid off its days
    };
    struct Hit {
        Part part = Part::Nowhere;
        std::optional<QDate> date;  // the day there (only for Part::Day)
        bool otherMonth = false;    // a greyed day of the previous or next month
    };
    // What is at a point in the calendar's own coordinates.
    Hit hitTest(const QPoint& calendarPosition) const;

    struct Click {
        enum class Kind { Press, Release, DoubleClick } kind;
        QPoint position;            // in the day grid's coordinates
        std::optional<QDate> date;  // the day under the pointer, greyed days included
        bool otherMonth = false;    // a greyed day of the previous or next month
        QPoint calendarPosition;    // in the calendar's own coordinates
        Part part = Part::Nowhere;  // what is under the pointer (a release after a drag: where it ended)
        Qt::MouseButton button = Qt::LeftButton;
    };
    // Mouse presses, releases and double clicks of the day grid and of the title band.
    MonthCalendar& onRawClick(std::function<void(const Click&)> handler);
    // The day shown at a point of the day grid.
    std::optional<QDate> dateAt(const QPoint& position, bool* otherMonth = nullptr) const;
    // The day grid itself (Qt's internal view of the calendar).
    QWidget* dayGrid() const;

    QCalendarWidget* calendar() const { return calendar_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCalendarWidget* calendar_;
    QPointer<QWidget> grid_;   // the day grid's viewport
    QPointer<QWidget> title_;  // the title band (Qt's navigation bar)
    // The last mouse event of the title band reported: an event a button of the
    // band ignores reaches the band too, and is reported once.
    std::tuple<int, quint64, QPointF> lastTitleEvent_{};
    std::function<std::vector<int>(int, int)> marks_;
    std::function<void(const Click&)> onRawClick_;
    std::function<void()> onSelect_;
    std::vector<QDate> marked_;
};

}  // namespace kit
