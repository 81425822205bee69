#pragma once
// Month calendar: one selectable day, day marks shown in bold (asked per visible
// month), no week numbers, today's date set apart, and the raw mouse events of the
// day grid with the date under the pointer (for controls that pair their own
// clicks into double clicks).
#include <QCalendarWidget>
#include <QPointer>

#include <optional>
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

    struct Click {
        enum class Kind { Press, Release, DoubleClick } kind;
        QPoint position;            // in the day grid's coordinates
        std::optional<QDate> date;  // the day under the pointer, greyed days included
        bool otherMonth = false;    // a greyed day of the previous or next month
    };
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
    QPointer<QWidget> grid_;  // the day grid's viewport
    std::function<std::vector<int>(int, int)> marks_;
    std::function<void(const Click&)> onRawClick_;
    std::function<void()> onSelect_;
    std::vector<QDate> marked_;
};

}  // namespace kit
