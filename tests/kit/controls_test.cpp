// One small example per control kind, through the real widgets.
#include "kit/Dialog.h"
#include "kit/DialogDriver.h"
#include "kit/DialogUnits.h"
#include "kit/ExplorerBar.h"
#include "kit/Fonts.h"
#include "kit/Screen.h"
#include "kit/controls/Button.h"
#include "kit/controls/Calendar.h"
#include "kit/controls/Choice.h"
#include "kit/controls/Containers.h"
#include "kit/controls/Memo.h"
#include "kit/controls/Say.h"
#include "tests/kit/DialogHook.h"
#include "tests/kit/KitBundle.h"
#include "tests/support/Printers.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCharFormat>

#include <gtest/gtest.h>

using kit::Binding;
using kit::Dialog;

namespace {
// `form` refers to the object `dialog` points to, and members are initialised in declaration
// order, so `dialog` has to stay first.
struct CodeDialog {
    kit::DialogPtr dialog = Dialog::inCode(QStringLiteral("Controles"), QSize(480, 520));
    kit::Form& form = *dialog;
};
}  // namespace

TEST(SayTest, BlockIsEvaluatedAgainOnRefresh) {
    CodeDialog d;
    int amount = 10;
    kit::Say& say = kit::Say::create(d.form, {10, 10, 200, 20});
    // The block captures `amount` by reference, so each evaluation sees the value of that moment.
    say.setBlock([&] { return QStringLiteral("Líquido: %1").arg(amount); })
        .setAlignment(Qt::AlignCenter)
        .setTransparent(true);
    EXPECT_EQ(say.text(), QStringLiteral("Líquido: 10"));
    amount = 25;
    // Changing the variable does not touch the label; the block has run once, and its text stays
    // until refresh().
    EXPECT_EQ(say.text(), QStringLiteral("Líquido: 10"));
    say.refresh();
    EXPECT_EQ(say.text(), QStringLiteral("Líquido: 25"));
    // A CR LF pair becomes a single line feed, which is what the label shows as a line break.
    say.setText(QStringLiteral("uno\r\ndos"));
    EXPECT_EQ(say.text(), QStringLiteral("uno\ndos"));
    EXPECT_EQ(say.label()->alignment(), Qt::AlignCenter);
}

TEST(ButtonTest, CargoMarksProgrammaticClickAndAccessLetter) {
    CodeDialog d;
    QString typed;
    // The click action copies `cargo`, because the parameter is a reference to a temporary that is
    // gone by the time the button is clicked. Ids 1 to 3 put the buttons at x = 50, 90 and 130, so
    // they don't overlap at 36 pixels wide.
    const auto digit = [&](const QString& caption, const QString& cargo, int id) {
        kit::Button::create(d.form, {10 + id * 40, 10, 36, 26}, caption, id)
            .setCargo(cargo)
            .onClick([&typed, cargo] { typed += cargo; });
    };
    digit(QStringLiteral("&7"), QStringLiteral("7"), 1);
    digit(QStringLiteral("&8"), QStringLiteral("8"), 2);
    digit(QStringLiteral("±"), QStringLiteral(" "), 3);
    // The result tells whether a button was found: 1 for "8", whose action runs at once, and 0 for
    // "X", which adds nothing. The direct click on button 1 then makes the text "87".
    EXPECT_EQ(kit::Button::clickByCargo(d.form.root(), QStringLiteral("8")), 1);
    EXPECT_EQ(kit::Button::clickByCargo(d.form.root(), QStringLiteral("X")), 0);
    kit::Button::of(d.form, 1).click();
    EXPECT_EQ(typed, QStringLiteral("87"));
    // The caption comes back with its "&" mark, not as the user sees it.
    EXPECT_EQ(kit::Button::of(d.form, 1).caption(), QStringLiteral("&7"));
}

TEST(ButtonTest, FlatDayButtonsKeepThePressedLook) {
    CodeDialog d;
    kit::Button& day = kit::Button::create(d.form, {0, 0, 26, 20}, QStringLiteral("15"), 700);
    // The pressed look is the button's checked state, so it lasts without the mouse being held and
    // goes away with setPressedLook(false).
    day.setFlat(true).setPressedLook(true).setCargo(QStringLiteral("15-05-2026"));
    day.setColors(QColor(255, 0, 0));
    day.setToolTip(QStringLiteral("Viernes"));
    EXPECT_TRUE(day.button()->isChecked());
    EXPECT_TRUE(d.form.widgetAs<QPushButton>(700)->isFlat());
    EXPECT_EQ(day.button()->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    EXPECT_EQ(day.button()->toolTip(), QStringLiteral("Viernes"));
    day.setPressedLook(false);
    EXPECT_FALSE(day.button()->isChecked());
}

TEST(FontsTest, PixelHeightsAndPointsAtTheScreenDpi) {
    const QFont arial = kit::fontByPixels(QStringLiteral("Arial"), 20, true);
    EXPECT_EQ(arial.pixelSize(), 20);
    EXPECT_TRUE(arial.bold());
    // A point is 1/72 inch, so 9 points give 9 * 96 / 72 = 12 pixels here and 9 * 120 / 72 = 15 at
    // the second setting.
    kit::overrideScreenDpi(96);
    EXPECT_EQ(kit::fontByPoints(QStringLiteral("Segoe UI"), 9).pixelSize(), 12);
    kit::overrideScreenDpi(120);
    EXPECT_EQ(kit::fontByPoints(QStringLiteral("Segoe UI"), 9).pixelSize(), 15);
    // The override belongs to the whole process and not to a font, so it has to be taken back or
    // later tests would measure at 120 dpi.
    kit::overrideScreenDpi(std::nullopt);
}

// Gives its tests a loaded resource library, in which names such as ACEPTAR and Hand can be found.
class BitmapButtonTest : public kit_tests::WithTestBundle {};

TEST_F(BitmapButtonTest, BitmapFromTheLibraryElsePlainText) {
    CodeDialog d;
    kit::Button& withImage = kit::Button::create(d.form, {10, 10, 120, 30}, QStringLiteral("Aceptar"))
                                 .setBitmap(QStringLiteral("ACEPTAR"))
                                 .setCursorName(QStringLiteral("Hand"));
    kit::Button& twoState = kit::Button::create(d.form, {10, 50, 120, 30}, QStringLiteral("Resumen"))
                                .setBitmap(QStringLiteral("RESU1"), QStringLiteral("RESU2"));
    // The library has no SALIR image. The button stays usable with its caption and an empty icon.
    kit::Button& missing = kit::Button::create(d.form, {10, 90, 120, 30}, QStringLiteral("Salir"))
                               .setBitmap(QStringLiteral("SALIR"));
    EXPECT_TRUE(withImage.hasBitmap());
    EXPECT_FALSE(withImage.button()->icon().isNull());
    // BitmapCursor is Qt's shape for a cursor made from an image, so the name was found in the
    // library and not replaced by a built-in shape.
    EXPECT_EQ(withImage.button()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_FALSE(missing.hasBitmap());
    EXPECT_TRUE(missing.button()->icon().isNull());
    EXPECT_EQ(missing.caption(), QStringLiteral("Salir"));
    // The cache key identifies an icon's contents, so comparing keys tells which of the two images
    // is in place without looking at pixels.
    const qint64 normalKey = twoState.button()->icon().cacheKey();
    // The dialog is not running, so the press and release signals are emitted by hand in place of
    // a mouse.
    emit twoState.button()->pressed();
    EXPECT_NE(twoState.button()->icon().cacheKey(), normalKey);
    emit twoState.button()->released();
    EXPECT_EQ(twoState.button()->icon().cacheKey(), normalKey);

    // Must stay after the checks above, which need the library. From here on the same names that
    // worked before fall back to no bitmap and the arrow cursor.
    kit::ResourceLibrary::unload();
    kit::Button& noLibrary = kit::Button::create(d.form, {10, 130, 120, 30}, QStringLiteral("Nuevo"))
                                 .setBitmap(QStringLiteral("ACEPTAR"))
                                 .setCursorName(QStringLiteral("Hand"));
    EXPECT_FALSE(noLibrary.hasBitmap());
    EXPECT_EQ(noLibrary.button()->cursor().shape(), Qt::ArrowCursor);
}

TEST(ChoiceTest, CheckRadioAndComboKeepTheirBoundValues) {
    CodeDialog d;
    bool closed = false;
    int mode = 2, factor = 3, radioChanges = 0, comboChanges = 0;
    kit::CheckBox& check = kit::CheckBox::create(d.form, {10, 10, 200, 20}, QStringLiteral("Cerrado"), 1004);
    check.bind(Binding<bool>::to(closed));
    kit::RadioGroup& radios = kit::RadioGroup::create(
        d.form, {{10, 40, 100, 20}, {10, 60, 100, 20}, {10, 80, 100, 20}},
        {QStringLiteral("Todo"), QStringLiteral("Página"), QStringLiteral("Desde")}, {1105, 1106, 1107});
    radios.bind(Binding<int>::to(mode)).onChange([&] { ++radioChanges; });
    kit::ComboBox& combo =
        kit::ComboBox::create(d.form, {10, 110, 60, 22}, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 1010);
    combo.bind(Binding<int>::to(factor)).onChange([&] { ++comboChanges; });

    EXPECT_TRUE(d.form.widgetAs<QRadioButton>(1106)->isChecked());
    EXPECT_EQ(combo.combo()->currentText(), QStringLiteral("3"));
    d.form.widgetAs<QCheckBox>(1004)->click();
    d.form.widgetAs<QRadioButton>(1107)->click();
    combo.combo()->setCurrentIndex(6);  // as the user picking "7"
    EXPECT_TRUE(closed);
    EXPECT_EQ(mode, 3);
    EXPECT_FALSE(d.form.widgetAs<QRadioButton>(1106)->isChecked());
    EXPECT_EQ(factor, 7);
    EXPECT_EQ(radioChanges, 1);
    EXPECT_EQ(comboChanges, 1);
    // Set from the program: no change action.
    combo.setPosition(2);
    radios.setPosition(1);
    EXPECT_EQ(comboChanges, 1);
    EXPECT_EQ(radioChanges, 1);
    EXPECT_EQ(radios.position(), 1);
    // Clicking the chosen radio again keeps it chosen.
    d.form.widgetAs<QRadioButton>(1105)->click();
    EXPECT_EQ(radios.position(), 1);
}

TEST(GroupBoxTest, CaptionInItsColour) {
    CodeDialog d;
    kit::GroupBox& box =
        kit::GroupBox::create(d.form, {5, 5, 300, 100}, QStringLiteral("Rango de impresión"), 801);
    box.setCaptionColor(QColor(0, 84, 147));
    EXPECT_EQ(d.form.widgetAs<QGroupBox>(801)->title(), QStringLiteral("Rango de impresión"));
    EXPECT_TRUE(box.widget()->styleSheet().contains(QStringLiteral("#005493")));
}

TEST(MemoTest, EnterIsANewLineAndTextComesWithCrLf) {
    CodeDialog d;
    QString note = QStringLiteral("Primera\r\n");
    kit::Memo& memo = kit::Memo::create(d.form, {10, 10, 380, 132}, 300);
    memo.bind(Binding<QString>::to(note));
    // Keys need the focus and a running dialog, so the typing is done inside run().
    kit_tests::HookOnce hook([&](Dialog& running) {
        kit::DialogDriver drive(running);
        drive.focus(300);
        // The cast is not checked: id 300 must name the text edit itself and not a frame around
        // it.
        auto* edit = static_cast<QPlainTextEdit*>(drive.widget(300));
        // The bound text ends in a line break, so typing at the end starts a second line.
        edit->moveCursor(QTextCursor::End);
        drive.type(QStringLiteral("dos"));
        drive.key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        edit->insertPlainText(QStringLiteral("tres Ω"));  // a paste with a character the tables refuse
        running.end(true);
    });
    d.dialog->run();
    // Line breaks, typed or already there, come back as CR LF. The Ω is dropped, while the blank
    // before it stays.
    EXPECT_EQ(note, QStringLiteral("Primera\r\ndos\r\ntres "));
}

TEST(MonthCalendarTest, MarksAreBoldPerMonthAndClicksGiveTheDay) {
    CodeDialog d;
    kit::MonthCalendar& calendar = kit::MonthCalendar::create(d.form, {10, 10, 240, 190}, 500);
    std::vector<std::pair<int, int>> asked;
    // The calendar asks for one month at a time and gets the days to show in bold: the 12th for
    // May, the 3rd for any other month. `asked` records the requests.
    calendar.setMarks([&](int year, int month) {
        asked.emplace_back(year, month);
        return std::vector<int>{month == 5 ? 12 : 3};
    });
    calendar.setSelected(QDate(2026, 5, 20));
    EXPECT_EQ(calendar.calendar()->dateTextFormat(QDate(2026, 5, 12)).fontWeight(), QFont::Bold);
    // Turning the page asks again for the new month. The marks of the month left behind must be
    // cleared, so 12 May is no longer bold below.
    calendar.calendar()->setCurrentPage(2026, 6);
    EXPECT_EQ(asked.back(), std::make_pair(2026, 6));
    EXPECT_EQ(calendar.calendar()->dateTextFormat(QDate(2026, 6, 3)).fontWeight(), QFont::Bold);
    EXPECT_NE(calendar.calendar()->dateTextFormat(QDate(2026, 5, 12)).fontWeight(), QFont::Bold);
    EXPECT_EQ(calendar.calendar()->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);

    std::vector<kit::MonthCalendar::Click> clicks;
    calendar.onRawClick([&](const kit::MonthCalendar::Click& click) { clicks.push_back(click); });
    // The page still shows June. This brings May back, which the search through the grid below
    // depends on.
    calendar.setSelected(QDate(2026, 5, 20));
    kit_tests::HookOnce hook([&](Dialog& running) {
        // dayGrid() is the inner widget that receives the mouse, and its parent is the item view.
        // visualRect() gives positions relative to that inner widget, so the clicks go there.
        auto* grid = dynamic_cast<QAbstractItemView*>(calendar.dayGrid()->parentWidget());
        // The cell showing the 20th, then one of the greyed days of the month before.
        QModelIndex twentieth, greyed;
        for (int row = 1; row < grid->model()->rowCount(); ++row)
            for (int column = 0; column < grid->model()->columnCount(); ++column) {
                const int day = grid->model()->index(row, column).data().toInt();
                // Row 1 can start with days of the month before, so the 20th of the shown month is
                // looked for below it.
                if (day == 20 && row > 1) twentieth = grid->model()->index(row, column);
                // A day above 20 in the first week belongs to the previous month. 1 May 2026 is a
                // Friday, so the last days of April come before it; the first one found is kept.
                if (row == 1 && day > 20 && !greyed.isValid()) greyed = grid->model()->index(row, column);
            }
        // One click reports two events, Press and then Release, which the checks after run()
        // expect in this order.
        QTest::mouseClick(calendar.dayGrid(), Qt::LeftButton, {}, grid->visualRect(twentieth).center());
        // A double click sends several events, so the test looks only at the last one and asks for
        // at least three in all.
        QTest::mouseDClick(calendar.dayGrid(), Qt::LeftButton, {}, grid->visualRect(greyed).center());
        running.end(false);
    });
    d.dialog->run();
    ASSERT_GE(clicks.size(), 3u);
    EXPECT_EQ(clicks[0].kind, kit::MonthCalendar::Click::Kind::Press);
    EXPECT_EQ(clicks[0].date, QDate(2026, 5, 20));
    EXPECT_FALSE(clicks[0].otherMonth);
    EXPECT_EQ(clicks[1].kind, kit::MonthCalendar::Click::Kind::Release);
    const auto& last = clicks.back();
    // The date is optional and must be checked before it is read through the arrow.
    ASSERT_TRUE(last.date.has_value());
    EXPECT_EQ(last.date->month(), 4);
    EXPECT_TRUE(last.otherMonth);
}

TEST(MonthCalendarTest, TheTitleBandReportsItsPartsOnceAndTheHitTestNamesEveryPart) {
    CodeDialog d;
    kit::MonthCalendar& calendar = kit::MonthCalendar::create(d.form, {10, 10, 240, 190}, 501);
    calendar.setSelected(QDate(2026, 5, 20));
    using Part = kit::MonthCalendar::Part;
    std::vector<kit::MonthCalendar::Click> clicks;
    calendar.onRawClick([&](const kit::MonthCalendar::Click& click) { clicks.push_back(click); });
    QWidget* title = calendar.calendar()->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    QWidget* next = calendar.calendar()->findChild<QWidget*>(QStringLiteral("qt_calendar_nextmonth"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(next, nullptr);
    kit_tests::HookOnce hook([&](Dialog& running) {
        QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
        running.end(false);
    });
    d.dialog->run();
    ASSERT_EQ(clicks.size(), 2u);  // one press, one release: never again as the band's
    EXPECT_EQ(clicks[0].kind, kit::MonthCalendar::Click::Kind::Press);
    EXPECT_EQ(clicks[1].part, Part::NextMonth);
    EXPECT_EQ(clicks[1].calendarPosition, next->mapTo(calendar.calendar(), next->rect().center()));
    EXPECT_FALSE(clicks[1].date.has_value());
    EXPECT_EQ(calendar.calendar()->monthShown(), 6);
    EXPECT_EQ(calendar.calendar()->locale().language(), QLocale::Spanish);

    const auto partAt = [&](QWidget* widget, const QPoint& at) {
        return calendar.hitTest(widget->mapTo(calendar.calendar(), at)).part;
    };
    auto* grid = dynamic_cast<QAbstractItemView*>(calendar.dayGrid()->parentWidget());
    EXPECT_EQ(partAt(next, next->rect().center()), Part::NextMonth);
    EXPECT_EQ(partAt(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center()),
              Part::DayNames);
    const kit::MonthCalendar::Hit day = calendar.hitTest(
        grid->viewport()->mapTo(calendar.calendar(), grid->visualRect(grid->model()->index(3, 3)).center()));
    EXPECT_EQ(day.part, Part::Day);
    ASSERT_TRUE(day.date.has_value());
    EXPECT_EQ(*day.date, QDate(2026, 6, grid->model()->index(3, 3).data().toInt()));  // the third week's
    EXPECT_EQ(calendar.hitTest(QPoint(-5, -5)).part, Part::Nowhere);
}

TEST(MonthCalendarTest, EveryCellOfAMonthIsTheDayItShowsGreyedDaysIncluded) {
    CodeDialog d;
    kit::MonthCalendar& calendar = kit::MonthCalendar::create(d.form, {10, 10, 240, 190}, 502);
    auto* grid = dynamic_cast<QAbstractItemView*>(calendar.dayGrid()->parentWidget());
    const QDate months[] = {QDate(2026, 5, 1), QDate(2026, 6, 1), QDate(2027, 2, 1), QDate(2024, 9, 1),
                            QDate(2026, 3, 1)};
    for (const QDate& month : months) {
        SCOPED_TRACE(month.toString(Qt::ISODate).toStdString());
        calendar.setSelected(month);
        QDate previous;
        int inMonth = 0;
        for (int row = 1; row < grid->model()->rowCount(); ++row)
            for (int column = 0; column < grid->model()->columnCount(); ++column) {
                const QModelIndex cell = grid->model()->index(row, column);
                bool other = false;
                const std::optional<QDate> date = calendar.dateAt(grid->visualRect(cell).center(), &other);
                ASSERT_TRUE(date.has_value());
                EXPECT_EQ(date->day(), cell.data().toInt());
                if (previous.isValid()) {
                    EXPECT_EQ(*date, previous.addDays(1));
                }
                EXPECT_EQ(other, date->month() != month.month());
                if (!other) ++inMonth;
                previous = *date;
            }
        EXPECT_EQ(inMonth, month.daysInMonth());
    }
}

TEST(ExplorerBarTest, SectionsWithLinksBlankLinesAndTitles) {
    QWidget window;
    window.resize(800, 600);
    kit::ExplorerBar bar(&window, 250, QColor(214, 223, 247));
    kit::ExplorerSection& workers =
        bar.addSection(QStringLiteral("Trabajadoras"), QPixmap(), Qt::white, QColor(0, 84, 147));
    QStringList used;
    workers.addLink(QStringLiteral("Nueva"), QPixmap(), [&] { used << QStringLiteral("nueva"); });
    workers.addLink(QString(), QPixmap(), nullptr);
    workers.addLink(QStringLiteral("Salir"), QPixmap(), [&] { used << QStringLiteral("salir"); });
    kit::ExplorerSection& tools =
        bar.addSection(QStringLiteral("Utilidades"), QPixmap(), Qt::white, QColor(0, 84, 147));
    auto* searchBox = new QLineEdit(tools.body());
    workers.setTitle(QStringLiteral("Trabajadoras (12)"));

    EXPECT_EQ(workers.linkCount(), 3);
    static_cast<QPushButton*>(workers.link(2))->click();
    static_cast<QPushButton*>(workers.link(0))->click();
    EXPECT_EQ(used, (QStringList{QStringLiteral("salir"), QStringLiteral("nueva")}));
    EXPECT_TRUE(workers.link(0)->property("visited").toBool());
    EXPECT_EQ(workers.title(), QStringLiteral("Trabajadoras (12)"));
    EXPECT_EQ(searchBox->parentWidget(), tools.body());
    EXPECT_EQ(bar.width(), 250);
}

TEST(DialogUnitsTest, UnitsFollowTheFontsCharacterWidthAndHeight) {
    // Same face at two heights, so any difference between the units comes from the size alone.
    const QFont small = kit::fontByPixels(QStringLiteral("MS Sans Serif"), 12);
    const QFont large = kit::fontByPixels(QStringLiteral("MS Sans Serif"), 24);
    const kit::DialogUnits a(small), b(large);
    // Four units across are one character, eight down one line.
    EXPECT_EQ(a.x(4), a.charWidth());
    EXPECT_EQ(a.y(8), a.lineHeight());
    // cell() takes row then column, while QPoint takes x then y: row 2, column 3 lies three
    // characters across and two lines down.
    EXPECT_EQ(a.cell(2, 3), QPoint(3 * a.charWidth(), 2 * a.lineHeight()));
    // The position can be a fraction of a row, but the size is in dialog units: 40 wide is ten
    // characters and 8 high is one line.
    EXPECT_EQ(a.atCell(1.5, 0, 40, 8).size(), QSize(a.x(40), a.lineHeight()));
    EXPECT_GT(b.x(400), a.x(400));
    EXPECT_GT(b.y(183), a.y(183));
}

TEST(DialogKeysTest, TheDialogsKeyHandlerSeesKeysBeforeTheFocusedButton) {
    CodeDialog d;
    QString clicked;
    // Captions and cargos differ on purpose: the button shown as "+/-" has a blank as cargo, so
    // the space key reaches it.
    const auto button = [&](int id, const QString& caption, const QString& cargo) {
        kit::Button::create(d.form, {10 + 50 * (id - 400), 10, 46, 26}, caption, id)
            .setCargo(cargo)
            .onClick([&clicked, caption] { clicked += caption; });
    };
    button(401, QStringLiteral("7"), QStringLiteral("7"));
    button(402, QStringLiteral("+/-"), QStringLiteral(" "));
    button(405, QStringLiteral("="), QStringLiteral("="));
    std::vector<int> keys;
    // True means the key is used up. 55 finds "7" and 32 finds the blank cargo, while 27 finds
    // none, so Esc goes on to close the dialog.
    d.dialog->onKeyDown([&](int vk) {
        keys.push_back(vk);
        return kit::Button::clickByCargo(d.form.root(), QString(QChar(vk)).toUpper()) > 0;
    });
    bool closedByEsc = false;
    kit_tests::HookOnce hook([&](Dialog& running) {
        kit::DialogDriver drive(running);
        // Space normally presses the focused button. With the focus on "=", a handler that ran too
        // late would add "=" to the result.
        drive.focus(405);
        drive.key(Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
        drive.key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        drive.key(Qt::Key_Escape);
        // No end() is called here: the Esc key is what lets run() return.
        closedByEsc = !running.isVisible();
    });
    d.dialog->run();
    EXPECT_EQ(clicked, QStringLiteral("7+/-"));  // Space did not press the focused "="
    EXPECT_EQ(keys, (std::vector<int>{'7', ' ', 27}));
    EXPECT_TRUE(closedByEsc);
}
