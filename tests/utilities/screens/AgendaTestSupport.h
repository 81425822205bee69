#pragma once
// The agenda on a temporary data folder with a fixed day (Wednesday
// 20-05-2026), a fixed tick count and a double-click time of 500 ms, and
// helpers that click the calendar's days as the mouse does.
#include "tests/utilities/NotesTestSupport.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTableView>
#include <QTest>

#include <functional>

#include "kit/Dialog.h"
#include "kit/ResourceLibrary.h"
#include "utilities/screens/AgendaCalendar.h"
#include "utilities/screens/AgendaDialog.h"
#include "utilities/screens/NoteDialog.h"

namespace notes_tests {

inline const Date kToday(2026, 5, 20);
inline constexpr std::uint32_t kStartTick = 100000;

class AgendaScreens : public NotesFolder {
protected:
    void SetUp() override {
        NotesFolder::SetUp();
        runtime::Clock::setFixedNow(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        runtime::Clock::setFixedTick(kStartTick);
        doubleClickTime_ = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(500);
        ASSERT_NE(kit::ResourceLibrary::load(QStringLiteral(NODIRA_BINARY_DIR "/QZ.DLL")), 0u);
    }
    void TearDown() override {
        kit::Dialog::setHook(nullptr);
        kit::ResourceLibrary::unload();
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(doubleClickTime_);
        NotesFolder::TearDown();
    }
    int doubleClickTime_ = 400;
};

// The agenda's calendar control in a running agenda dialog.
inline utilities::QzAgendaCalendar& calendarOf(kit::Dialog& dialog) {
    auto* widget = dialog.findChild<QCalendarWidget*>();
    EXPECT_NE(widget, nullptr);
    auto* calendar = kit::Control::attached<utilities::QzAgendaCalendar>(widget);
    EXPECT_NE(calendar, nullptr);
    return *calendar;
}

// The centre of the cell that shows `date` (greyed days included), in the day grid's coordinates.
inline QPoint dayPoint(utilities::QzAgendaCalendar& calendar, const QDate& date) {
    auto* grid = static_cast<QTableView*>(calendar.dayGrid()->parentWidget());
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            const QPoint centre = grid->visualRect(grid->model()->index(row, column)).center();
            if (calendar.dateAt(centre) == date) return centre;
        }
    ADD_FAILURE() << "no cell shows " << date.toString(Qt::ISODate).toStdString();
    return {};
}

// A press and a release on the day, as a click of the mouse.
inline void clickDay(utilities::QzAgendaCalendar& calendar, const Date& day) {
    QTest::mouseClick(calendar.dayGrid(), Qt::LeftButton, {}, dayPoint(calendar, day.toQDate()));
}

// Where the day's cell lies in the calendar's own coordinates (as the trace gives x and y).
inline QPoint calendarPoint(utilities::QzAgendaCalendar& calendar, const Date& day) {
    return calendar.dayGrid()->mapTo(calendar.calendar(), dayPoint(calendar, day.toQDate()));
}

// The button of a dialog with this caption (text or bitmap button).
inline QAbstractButton* buttonOf(QWidget& dialog, const QString& caption) {
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->text().trimmed() == caption) return button;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

inline QPlainTextEdit* noteEdit(kit::Dialog& dialog) {
    return dialog.findChild<QPlainTextEdit*>();
}

// Runs the agenda; `body` acts inside its loop and the agenda is closed after
// it. Every note dialog opened meanwhile goes to `onNote` (none given: it is
// closed at once); each one's title is kept in order.
class AgendaRun {
public:
    using NoteAction = std::function<void(kit::Dialog&)>;
    explicit AgendaRun(std::function<void(kit::Dialog&, utilities::QzAgendaCalendar&)> body,
                       NoteAction onNote = {})
        : body_(std::move(body)), onNote_(std::move(onNote)) {}

    void run() {
        kit::Dialog::setHook([this](kit::Dialog& dialog) {
            if (dialog.windowTitle() == QStringLiteral("Agenda - F10")) {
                agendaOpened = true;
                body_(dialog, calendarOf(dialog));
                dialog.end(false);
                return;
            }
            noteTitles << dialog.windowTitle();
            if (onNote_)
                onNote_(dialog);
            else
                dialog.end(false);
        });
        utilities::QZCALENDARIO();
        kit::Dialog::setHook(nullptr);
    }

    bool agendaOpened = false;
    QStringList noteTitles;

private:
    std::function<void(kit::Dialog&, utilities::QzAgendaCalendar&)> body_;
    NoteAction onNote_;
};

}  // namespace notes_tests
