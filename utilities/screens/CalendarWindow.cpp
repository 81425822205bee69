#include "utilities/screens/CalendarWindow.h"

#include <QFontMetricsF>
#include <QObject>

#include <array>
#include <cassert>

#include "kit/Dialog.h"
#include "kit/Fonts.h"
#include "kit/controls/Button.h"
#include "kit/controls/Choice.h"
#include "kit/controls/Get.h"
#include "kit/controls/Say.h"
#include "runtime/Clock.h"
#include "utilities/ModuleState.h"

namespace utilities {

using runtime::Date;
using runtime::Value;

constexpr int kGridRows = 6, kGridColumns = 7;

// The calendar's state and controls; a child of its dialog, so it goes with it.
class CalendarWindow : public QObject {
public:
    CalendarWindow(kit::Dialog& dialog, const Date& opening);

    void move(CalendarMove move, int month, int year);
    Date selected() const { return selected_; }

private:
    void build();
    void showDays(const std::vector<DayLook>& days);
    void dayClicked(size_t index);

    kit::Dialog& dialog_;
    Date selected_;
    int month_;   // bound to the month box (1 to 12)
    Value year_;  // bound to the year edit
    kit::ComboBox* monthBox_ = nullptr;
    kit::Get* yearEdit_ = nullptr;
    kit::Say* dateLabel_ = nullptr;
    std::array<kit::Button*, kGridRows * kGridColumns> days_{};
    std::array<Date, kGridRows * kGridColumns> dates_{};
};

namespace {

QColor colourOf(DayColour colour) {
    switch (colour) {
        case DayColour::Blue:
            return {0, 0, 255};
        case DayColour::Red:
            return {255, 0, 0};
        case DayColour::Grey:
            return {128, 128, 128};
        case DayColour::Black:
            break;
    }
    return {0, 0, 0};
}

Date today() {
    return Date::fromQDate(runtime::Clock::today());
}

const QString kWeekdayHeader = QStringLiteral(" L     M      X      J      V      S      D");
constexpr int kWindowWidth = 190, kWindowHeight = 230;
constexpr int kDayWidth = 24, kDayHeight = 22, kFirstRowTop = 70, kRowStep = 26;
constexpr int kFirstColumnCentre = 18, kColumnStep = 26, kHeaderTop = 50, kHeaderHeight = 16;

// The centre of each letter of the weekday header in that font, from the text's left.
std::array<qreal, 7> letterCentres(const QFont& font) {
    const QFontMetricsF metrics(font);
    std::array<qreal, 7> centres{};
    size_t letter = 0;
    for (qsizetype i = 0; i < kWeekdayHeader.size() && letter < centres.size(); ++i)
        if (kWeekdayHeader[i] != u' ')
            centres[letter++] = metrics.horizontalAdvance(kWeekdayHeader.left(i)) +
                                metrics.horizontalAdvance(kWeekdayHeader[i]) / 2;
    return centres;
}

// The weekday header over the day grid: its text is fixed, so the font is made smaller when
// its letters spread wider than the seven columns, and the label is placed so that each letter
// stands over its column.
struct HeaderLayout {
    QFont font;
    QRect rect;
};

HeaderLayout headerLayout(QFont font) {
    const std::array<qreal, 7> natural = letterCentres(font);
    const qreal scale = qMin(1.0, 6 * kColumnStep / (natural[6] - natural[0]));
    if (font.pixelSize() > 0)
        font.setPixelSize(qMax(8, int(font.pixelSize() * scale)));
    else
        font.setPointSizeF(qMax(6.0, font.pointSizeF() * scale));
    const std::array<qreal, 7> centres = letterCentres(font);
    qreal offset = 0;
    for (size_t i = 0; i < centres.size(); ++i)
        offset += kFirstColumnCentre + int(i) * kColumnStep - centres[i];
    const int left = qRound(offset / qreal(centres.size()));
    return {font, QRect(left, kHeaderTop, kWindowWidth - left, kHeaderHeight)};
}

QRect dayPlace(int row, int column) {
    return {kFirstColumnCentre + column * kColumnStep - kDayWidth / 2, kFirstRowTop + row * kRowStep,
            kDayWidth, kDayHeight};
}

}  // namespace

CalendarWindow::CalendarWindow(kit::Dialog& dialog, const Date& opening)
    : QObject(&dialog), dialog_(dialog), selected_(opening), month_(opening.month()), year_(opening.year()) {
    build();
    showDays(openingDays(opening, today()));
}

void CalendarWindow::build() {
    monthBox_ =
        &kit::ComboBox::create(dialog_, {4, 4, 98, 22}, moduleState().CalendarMonthNames, kCalendarMonthId);
    monthBox_->bind(kit::Binding<int>::to(month_));
    monthBox_->setToolTip(QStringLiteral("Selecione Mes"));
    monthBox_->onChange([this] { QZCALCMOVECALENDAR(*this, CalendarMove::MonthChosen, month_); });

    yearEdit_ = &kit::Get::create(dialog_, {108, 4, 76, 22}, kCalendarYearId);
    yearEdit_->setPicture(QStringLiteral("9999")).bind(kit::Binding<Value>::to(year_), 4, 0);
    yearEdit_->widget()->setObjectName(QStringLiteral("YEAR"));
    yearEdit_->setToolTip(QStringLiteral(u"Seleccione año"));
    yearEdit_->setSpin([this] { QZCALCMOVECALENDAR(*this, CalendarMove::NextYear); },
                       [this] { QZCALCMOVECALENDAR(*this, CalendarMove::PreviousYear); });
    yearEdit_->setValid([this] {
        return QZCALCMOVECALENDAR(*this, CalendarMove::YearTyped, 0, int(year_.number().toInt64()));
    });

    dateLabel_ = &kit::Say::create(dialog_, {0, 30, 190, 18}, {}, kCalendarDateId);
    dateLabel_->widget()->setObjectName(QStringLiteral("DATE"));
    dateLabel_->setAlignment(Qt::AlignCenter).setColors(QColor(0, 0, 255));
    dateLabel_->setText(QZCALCDDATETOSTRING(selected_).trimmed());

    const HeaderLayout header = headerLayout(dialog_.font());
    kit::Say& weekdays = kit::Say::create(dialog_, header.rect, kWeekdayHeader, kCalendarHeaderId);
    weekdays.setColors(QColor(255, 0, 0));
    weekdays.setFont(header.font);

    // Six rows of seven days, row by row (the grid's rows 2 to 7, under the header).
    for (int row = 0; row < kGridRows; ++row)
        for (int column = 0; column < kGridColumns; ++column) {
            const size_t index = size_t(row * kGridColumns + column);
            const QRect place = dayPlace(row, column);
            kit::Button& day = kit::Button::create(dialog_, place, {}, kCalendarFirstDayId + int(index));
            day.setFlat(true).onClick([this, index] { dayClicked(index); });
            days_[index] = &day;
        }
}

void CalendarWindow::showDays(const std::vector<DayLook>& days) {
    assert(days.size() == days_.size());
    for (size_t i = 0; i < days.size(); ++i) {
        kit::Button& button = *days_[i];
        dates_[i] = days[i].date;
        button.setCaption(days[i].caption);
        button.setColors(colourOf(days[i].colour));
        button.setPressedLook(days[i].pressed);
        button.setToolTip(days[i].toolTip);
    }
}

void CalendarWindow::move(CalendarMove move, int month, int year) {
    for (kit::Button* day : days_) day->setPressedLook(false);
    selected_ = movedDate(selected_, move, month, year, today());
    dateLabel_->setText(QZCALCDDATETOSTRING(selected_).trimmed());
    month_ = selected_.month();
    year_ = Value(selected_.year());
    showDays(movedDays(selected_, today()));
    monthBox_->refresh();
    yearEdit_->refresh();
    dialog_.update();
}

void CalendarWindow::dayClicked(size_t index) {
    selected_ = dates_[index];
    dialog_.end();
}

void QZCALCCALENDARIO(const Date& date, const QString& title) {
    const Date opening = date.isEmpty() ? today() : date;
    setCalendarNames();
    kit::DialogPtr dialog = kit::Dialog::inCode(title, QSize(kWindowWidth, kWindowHeight));
    dialog->setDialogFont(kit::fontByPixels(QStringLiteral("Ms Sans Serif"), 12));
    new CalendarWindow(*dialog, opening);
    dialog.release()->showModeless();
}

bool QZCALCMOVECALENDAR(CalendarWindow& calendar, CalendarMove move, int month, int year) {
    calendar.move(move, month, year);
    return true;
}

CalendarWindow* calendarOf(kit::Dialog& dialog) {
    for (QObject* child : dialog.children())
        if (auto* calendar = dynamic_cast<CalendarWindow*>(child)) return calendar;
    return nullptr;
}

Date selectedDate(const CalendarWindow& calendar) {
    return calendar.selected();
}

}  // namespace utilities
