// The agenda's calendar under real mouse events on its days, title and arrows:
// its own double-click rule, the duplicate button-up, the state cleared off the
// days, the 32-bit tick wrap, the trace of each step and the bold noted days.
#include "tests/utilities/screens/AgendaTestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>

#include "kit/services/MessageScript.h"
#include "tests/support/HeldTable.h"

using namespace utilities;

namespace notes_tests {
namespace {

using AgendaCalendar = AgendaScreens;

QStringList agendaTrace() {
    QStringList lines;
    for (const QString& line : traceTexts())
        if (line.startsWith(QStringLiteral("Agenda: "))) lines << line;
    return lines;
}

QString hitLine(QzAgendaCalendar& calendar, std::uint32_t code, const QPoint& at, const Date& day) {
    return QStringLiteral("Agenda: hit=%1 x=%2 y=%3 hwnd=%4 dia=%5")
        .arg(code)
        .arg(at.x())
        .arg(at.y())
        .arg(calendar.handle())
        .arg(day.toDtos());
}

TEST_F(AgendaCalendar, TwoClicksOnADayWithinTheDoubleClickTimeOpenItsNoteOnceAndAThirdStartsANewPair) {
    QPoint at;
    quintptr handle = 0;
    AgendaRun agenda([&](kit::Dialog&, QzAgendaCalendar& calendar) {
        at = calendarPoint(calendar, kToday);
        handle = calendar.handle();
        clickDay(calendar, kToday);
        runtime::Clock::advanceMs(300);
        clickDay(calendar, kToday);  // opens the note
        runtime::Clock::advanceMs(100);
        clickDay(calendar, kToday);  // the first of a new pair
        runtime::Clock::advanceMs(100);
        clickDay(calendar, kToday);  // its second
        EXPECT_EQ(calendar.selected(), kToday.toQDate());
    });
    agenda.run();
    ASSERT_TRUE(agenda.agendaOpened);
    EXPECT_EQ(agenda.noteTitles, QStringList(2, QStringLiteral("Anotacion - 20-05-2026")));
    EXPECT_NE(handle, 0u);

    const QString hit = QStringLiteral("Agenda: hit=131073 x=%1 y=%2 hwnd=%3 dia=20260520")
                            .arg(at.x())
                            .arg(at.y())
                            .arg(handle);
    const QStringList expected = {
        "Agenda: mensaje DOWN",
        "Agenda: mensaje UP",
        hit,
        "Agenda: clic dia 20260520 ms=100000",
        "Agenda: mensaje DOWN",
        "Agenda: mensaje UP",
        hit,
        "Agenda: clic dia 20260520 ms=300",
        "Agenda: doble clic detectado 20260520",
        "Agenda: doble clic 20260520",
        "Agenda: mensaje DOWN",
        "Agenda: mensaje UP",
        hit,
        "Agenda: clic dia 20260520 ms=100",
        "Agenda: mensaje DOWN",
        "Agenda: mensaje UP",
        hit,
        "Agenda: clic dia 20260520 ms=100",
        "Agenda: doble clic detectado 20260520",
        "Agenda: doble clic 20260520",
    };
    EXPECT_EQ(agendaTrace(), expected);
    // The note dialog's own steps, between the agenda's.
    const QStringList all = traceTexts();
    const qsizetype detected = all.indexOf(QStringLiteral("Agenda: doble clic 20260520"));
    ASSERT_GE(detected, 0);
    EXPECT_EQ(all.mid(detected + 1, 6),
              (QStringList{"Nota: leer", "Nota: construir", "Nota: activar", "Nota: iniciada",
                           "Nota: cerrada", "Agenda: mensaje DOWN"}));
}

TEST_F(AgendaCalendar, ClicksOnTwoDaysWithinTheDoubleClickTimeSelectTheSecondAndOpenNothing) {
    AgendaRun agenda([&](kit::Dialog&, QzAgendaCalendar& calendar) {
        clickDay(calendar, kToday);
        runtime::Clock::advanceMs(100);
        clickDay(calendar, Date(2026, 5, 21));
        EXPECT_EQ(calendar.selected(), QDate(2026, 5, 21));
        EXPECT_EQ(calendar.clickState().lastDay(), Date(2026, 5, 21));
        EXPECT_EQ(calendar.clickState().lastTick(), kStartTick + 100);
    });
    agenda.run();
    EXPECT_TRUE(agenda.noteTitles.isEmpty());
    EXPECT_TRUE(agendaTrace().contains(QStringLiteral("Agenda: clic dia 20260521 ms=100")));
}

TEST_F(AgendaCalendar, AButtonUpDeliveredTwiceWithin30msIsTracedAsADuplicateAndChangesNothing) {
    AgendaRun agenda([&](kit::Dialog&, QzAgendaCalendar& calendar) {
        const QPoint day = dayPoint(calendar, kToday.toQDate());
        clickDay(calendar, kToday);
        runtime::Clock::advanceMs(10);
        QTest::mouseRelease(calendar.dayGrid(), Qt::LeftButton, {}, day);
        runtime::Clock::advanceMs(19);
        QTest::mouseRelease(calendar.dayGrid(), Qt::LeftButton, {}, day);  // 29 ms after the click
        EXPECT_EQ(calendar.clickState().lastTick(), kStartTick);
        runtime::Clock::advanceMs(1);
        QTest::mouseRelease(calendar.dayGrid(), Qt::LeftButton, {}, day);  // 30 ms: the second click
    });
    agenda.run();
    EXPECT_EQ(agenda.noteTitles, QStringList{QStringLiteral("Anotacion - 20-05-2026")});
    const QStringList trace = agendaTrace();
    EXPECT_EQ(trace.count(QStringLiteral("Agenda: UP duplicado ignorado")), 2);
    EXPECT_TRUE(trace.contains(QStringLiteral("Agenda: clic dia 20260520 ms=30")));
}

TEST_F(AgendaCalendar, AClickOnTheTitleTheArrowsOrTheDayNamesClearsTheState) {
    struct Target {
        const char* name;
        std::uint32_t code;
        std::function<std::pair<QWidget*, QPoint>(QzAgendaCalendar&)> where;
    };
    const Target targets[] = {
        {"the title", 0x10000u,
         [](QzAgendaCalendar& c) {
             // A point of the title band that none of its buttons covers.
             QWidget* title = c.calendar()->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
             for (int x = 0; x < title->width(); ++x)
                 if (!title->childAt(x, title->height() / 2))
                     return std::make_pair(title, QPoint(x, title->height() / 2));
             return std::make_pair(title, QPoint());
         }},
        {"the arrow to the month before", 0x2010003u,
         [](QzAgendaCalendar& c) {
             QWidget* arrow = c.calendar()->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"));
             return std::make_pair(arrow, arrow->rect().center());
         }},
        {"the arrow to the month after", 0x1010003u,
         [](QzAgendaCalendar& c) {
             QWidget* arrow = c.calendar()->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
             return std::make_pair(arrow, arrow->rect().center());
         }},
        {"the day names", 0x20002u,
         [](QzAgendaCalendar& c) {
             auto* grid = static_cast<QTableView*>(c.dayGrid()->parentWidget());
             return std::make_pair(c.dayGrid(), grid->visualRect(grid->model()->index(0, 2)).center());
         }},
    };
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        QFile::remove(QString::fromLatin1(kDialogTraceFile));
        runtime::Clock::setFixedTick(kStartTick);
        QString offDay;
        AgendaRun agenda([&](kit::Dialog&, QzAgendaCalendar& calendar) {
            clickDay(calendar, kToday);
            runtime::Clock::advanceMs(100);
            const auto [widget, point] = target.where(calendar);
            ASSERT_NE(widget, nullptr);
            QTest::mouseClick(widget, Qt::LeftButton, {}, point);
            offDay = hitLine(calendar, target.code, widget->mapTo(calendar.calendar(), point), Date());
            EXPECT_TRUE(calendar.clickState().lastDay().isEmpty());
            EXPECT_EQ(calendar.clickState().lastTick(), 0u);
            calendar.setSelected(kToday.toQDate());
            runtime::Clock::advanceMs(100);
            clickDay(calendar, kToday);  // a first click again
        });
        agenda.run();
        EXPECT_TRUE(agenda.noteTitles.isEmpty());
        const QStringList trace = agendaTrace();
        const qsizetype at = trace.indexOf(offDay);
        ASSERT_GE(at, 0) << trace.join(u'\n').toStdString();
        EXPECT_EQ(trace.value(at + 1), QStringLiteral("Agenda: UP fuera de dia"));
        EXPECT_EQ(trace.last(), QStringLiteral("Agenda: clic dia 20260520 ms=%1").arg(kStartTick + 200));
    }
}

TEST_F(AgendaCalendar, TwoClicksAcrossTheWrapOfThe32BitTickCountAreMeasuredAcrossIt) {
    runtime::Clock::setFixedTick(0xFFFFFF00u);
    AgendaRun agenda([&](kit::Dialog&, QzAgendaCalendar& calendar) {
        clickDay(calendar, kToday);
        runtime::Clock::advanceMs(300);  // the tick count is 44 now
        ASSERT_EQ(runtime::Clock::tickMs(), 44u);
        clickDay(calendar, kToday);
    });
    agenda.run();
    EXPECT_EQ(agenda.noteTitles, QStringList{QStringLiteral("Anotacion - 20-05-2026")});
    EXPECT_TRUE(agendaTrace().contains(QStringLiteral("Agenda: clic dia 20260520 ms=300")));
}

TEST_F(AgendaCalendar, ADoubleClickMessageIsAButtonDownAndOtherButtonsAreLeftAlone) {
    AgendaRun agenda([&](kit::Dialog&, QzAgendaCalendar& calendar) {
        const QPoint day = dayPoint(calendar, kToday.toQDate());
        QMouseEvent dbl(QEvent::MouseButtonDblClick, day, calendar.dayGrid()->mapToGlobal(day),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(calendar.dayGrid(), &dbl);
        EXPECT_TRUE(calendar.clickState().down());
        QTest::mouseRelease(calendar.dayGrid(), Qt::LeftButton, {}, day);
        EXPECT_FALSE(calendar.clickState().down());
        QTest::mouseClick(calendar.dayGrid(), Qt::RightButton, {}, day);
    });
    agenda.run();
    const QStringList trace = agendaTrace();
    ASSERT_EQ(trace.size(), 4);
    EXPECT_EQ(trace[0], QStringLiteral("Agenda: mensaje DOWN"));
    EXPECT_EQ(trace[1], QStringLiteral("Agenda: mensaje UP"));
}

TEST_F(AgendaCalendar, AGreyedDayOfTheMonthBeforeIsADayOfThatMonth) {
    QString line;
    AgendaRun agenda([&](kit::Dialog&, QzAgendaCalendar& calendar) {
        const Date greyed(2026, 4, 30);
        line = hitLine(calendar, 0x2020001u, calendarPoint(calendar, greyed), greyed);
        clickDay(calendar, greyed);
        EXPECT_EQ(calendar.selected(), greyed.toQDate());  // Qt's own handling goes on to April
        EXPECT_EQ(calendar.calendar()->monthShown(), 4);
    });
    agenda.run();
    EXPECT_TRUE(agendaTrace().contains(line));
}

TEST_F(AgendaCalendar, TheNotedDaysOfTheMonthShownAreBoldAndFollowAChangeOfMonthAndEverySave) {
    appendNote(Date(2026, 4, 30), QStringLiteral("abril"));
    appendNote(Date(2026, 5, 12), QStringLiteral("mayo"));
    appendNote(Date(2026, 6, 1), QStringLiteral("junio"));
    appendNote(Date(2026, 6, 3), QStringLiteral("junio"));
    const auto bold = [](QzAgendaCalendar& calendar, int month, int day) {
        return calendar.calendar()->dateTextFormat(QDate(2026, month, day)).fontWeight() == QFont::Bold;
    };
    AgendaRun agenda(
        [&](kit::Dialog& dialog, QzAgendaCalendar& calendar) {
            EXPECT_TRUE(bold(calendar, 5, 12));
            EXPECT_FALSE(bold(calendar, 4, 30));  // greyed days are never marked
            EXPECT_FALSE(bold(calendar, 6, 1));
            calendar.calendar()->showNextMonth();
            EXPECT_TRUE(bold(calendar, 6, 1));
            EXPECT_TRUE(bold(calendar, 6, 3));
            EXPECT_FALSE(bold(calendar, 5, 12));
            buttonOf(dialog, QStringLiteral("Hoy"))->click();
            EXPECT_EQ(calendar.selected(), kToday.toQDate());
            EXPECT_FALSE(bold(calendar, 5, 21));
            calendar.setSelected(QDate(2026, 5, 21));
            buttonOf(dialog, QStringLiteral("Ver / editar nota"))->click();  // writes a note (below)
            EXPECT_TRUE(bold(calendar, 5, 21));
        },
        [](kit::Dialog& note) {
            noteEdit(note)->setPlainText(QStringLiteral("nueva"));
            buttonOf(note, QStringLiteral("Guardar"))->click();
        });
    agenda.run();
    EXPECT_EQ(agenda.noteTitles, QStringList{QStringLiteral("Anotacion - 21-05-2026")});
    EXPECT_EQ(QZNOTALEE(Date(2026, 5, 21)), QStringLiteral("nueva"));
}

TEST_F(AgendaCalendar, ANoteThatCannotBeReadIsAStopBoxAndTheAgendaStaysOpen) {
    bool openAfterwards = false;
    AgendaRun agenda([&](kit::Dialog& dialog, QzAgendaCalendar& calendar) {
        {
            test_support::HeldTable other(QStringLiteral("HNOTAS"), runtime::ShareMode::Exclusive);
            ASSERT_TRUE(other.held());
            kit::MessageScript script;
            script.stop("Agenda",
                        "Error de apertura\r\nFichero: HNOTAS.DBF\r\nError SO: 32 / subcodigo: 1001");
            clickDay(calendar, kToday);
            runtime::Clock::advanceMs(300);
            clickDay(calendar, kToday);
        }
        openAfterwards = dialog.isVisible() && !dialog.isClosing();
        buttonOf(dialog, QStringLiteral("Ver / editar nota"))->click();  // and once it is free again
    });
    agenda.run();
    EXPECT_TRUE(openAfterwards);
    EXPECT_EQ(agenda.noteTitles, QStringList{QStringLiteral("Anotacion - 20-05-2026")});
}

TEST_F(AgendaCalendar, WhileADaysNoteDialogIsOpenTheAgendaOpensNoSecondOneOfThatDay) {
    appendNote(kToday, QStringLiteral("hoy"));
    QStringList inner;
    kit::Dialog::setHook([&](kit::Dialog& today) {
        // Today's note at start-up is open; the agenda comes up above it.
        AgendaRun agenda([&](kit::Dialog& dialog, QzAgendaCalendar& calendar) {
            clickDay(calendar, kToday);
            runtime::Clock::advanceMs(300);
            clickDay(calendar, kToday);
            buttonOf(dialog, QStringLiteral("Ver / editar nota"))->click();
            runtime::Clock::advanceMs(1000);
            clickDay(calendar, Date(2026, 5, 21));
            runtime::Clock::advanceMs(300);
            clickDay(calendar, Date(2026, 5, 21));
        });
        agenda.run();
        inner = agenda.noteTitles;
        today.end(false);
    });
    QZINICIOAGENDA();
    EXPECT_EQ(inner, QStringList{QStringLiteral("Anotacion - 21-05-2026")});
    EXPECT_EQ(agendaTrace().count(QStringLiteral("Agenda: nota del dia 20260520 ya abierta")), 2);
    EXPECT_TRUE(moduleState().openNoteDays.empty());
}

}  // namespace
}  // namespace notes_tests
