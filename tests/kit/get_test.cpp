// The get: picture editing, valid on leave keeping the focus, the change handler's
// refusal rule, the key-down filter and the characters the tables cannot hold.
#include "kit/controls/Get.h"
#include "kit/DialogDriver.h"
#include "kit/controls/Button.h"
#include "kit/services/MessageScript.h"
#include "tests/kit/DialogHook.h"
#include "tests/support/Printers.h"

#include <QTest>

#include <gtest/gtest.h>

using kit::Binding;
using kit::Dialog;
using kit::DialogDriver;
using kit_tests::HookOnce;
using runtime::Date;
using runtime::Decimal;
using runtime::Value;

namespace {

// The fields and buttons get their ids from here, and the tests compare focusedId() with them.
enum : int { kFirst = 1, kSecond = 2, kOk = 101, kCancel = 102 };

// A dialog built in code with two gets and the Accept and Cancel buttons.
struct TwoFields {
    // Must stay ahead of the two gets: members are initialised in declaration order, and both are
    // created inside this dialog.
    kit::DialogPtr dialog = Dialog::inCode(QStringLiteral("Prueba"), QSize(300, 120));
    Value first, second = QStringLiteral("abc");
    kit::Get& get1;
    kit::Get& get2;
    int accepted = 0;

    explicit TwoFields(Value initial)
        : first(std::move(initial)),
          get1(kit::Get::create(*dialog, {10, 10, 120, 22}, kFirst)),
          get2(kit::Get::create(*dialog, {10, 40, 120, 22}, kSecond)) {
        get1.bind(Binding<Value>::to(first));
        get2.bind(Binding<Value>::to(second), 3);
        kit::Button::create(*dialog, {10, 80, 80, 26}, QStringLiteral("&Aceptar"), kOk).onClick([this] {
            ++accepted;
            dialog->end(true);
        });
        kit::Button::create(*dialog, {100, 80, 80, 26}, QStringLiteral("&Cancelar"), kCancel)
            .setCancel(true)
            .onClick([this] { dialog->end(false); });
    }
    // Runs the dialog with `body` inside its loop; closes it afterwards if still open.
    bool run(const std::function<void(DialogDriver&)>& body) {
        HookOnce hook([&](Dialog& running) {
            DialogDriver drive(running);
            body(drive);
            if (running.isVisible() && !running.isClosing()) running.end(false);
        });
        return dialog->run();
    }
};

Value number(const char* text) {
    return Value(Decimal::parse(QString::fromLatin1(text)).value());
}

}  // namespace

// `expected` is compared with type and padding: a text keeps the blanks that fill its width, so
// "Eva" in a five-character field is "Eva  ". Dates use 0 for width and decimals.
struct PictureCase {
    const char* name;
    QString picture;
    Value initial;
    int width, decimals;
    QString keys;  // typed after focusing the field ('\b' Backspace, '\x01' select all)
    QString shownWhileEditing;
    Value expected;
    QString shownAfterLeaving;
};

class GetPictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(GetPictureTest, TypingThroughThePicture) {
    const PictureCase& c = GetParam();
    TwoFields form(c.initial);
    // Repeats the binding made by the constructor, now with the case's width and decimals; the
    // initial value is already in form.first.
    form.get1.bind(Binding<Value>::to(form.first), c.width, c.decimals).setPicture(c.picture);
    QString editing, after;
    form.run([&](DialogDriver& drive) {
        drive.focus(kFirst);
        // Keys go in one at a time, as the picture acts on each. Selecting all is done on the edit
        // directly and sends no key.
        for (const QChar k : c.keys) {
            if (k == QLatin1Char('\b'))
                drive.key(Qt::Key_Backspace);
            else if (k == QLatin1Char('\x01'))
                form.get1.edit()->selectAll();
            else
                drive.type(QString(k));
        }
        // Has to be read before Tab, because leaving the field formats it again: "7   " while
        // typing becomes "   7".
        editing = drive.text(kFirst);
        drive.key(Qt::Key_Tab);
        after = drive.text(kFirst);
    });
    EXPECT_EQ(editing, c.shownWhileEditing);
    EXPECT_EQ(form.first, c.expected) << form.first.typeLetter();
    EXPECT_EQ(after, c.shownAfterLeaving);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, GetPictureTest,
    ::testing::Values(
        // A number: the first key clears the field; typing goes left to right.
        PictureCase{"year", "9999", 2026, 4, 0, "2027", "2027", 2027, "2027"},
        PictureCase{"short_number", "9999", 2026, 4, 0, "7", "7   ", 7, "   7"},
        PictureCase{"backspace", "9999", 2026, 4, 0, "20\b5", "25  ", 25, "  25"},
        // "@E": the decimal key right-aligns the integer part.
        PictureCase{"decimal_key", "@E 999,999.99", number("1234.5"), 9, 2, "12,5", "     12,50",
                    number("12.50"), "     12,50"},
        PictureCase{"zero_blank", "@Z 99.99", number("0"), 5, 2, "", "     ", number("0"), "     "},
        PictureCase{"first_key_clears", "@K 99999", 12345, 5, 0, "9", "9    ", 9, "    9"},
        // Texts overwrite; "@!" turns letters to upper case.
        PictureCase{"upper", "@!", QStringLiteral("abc  "), 5, 0, "xy", "XYC  ", QStringLiteral("XYC  "),
                    "XYC  "},
        PictureCase{"text", "", QStringLiteral("Ana  "), 5, 0, "Eva", "Eva  ", QStringLiteral("Eva  "),
                    "Eva  "},
        // Windows-1252 characters pass, others are dropped as typed.
        PictureCase{"cp1252", "", QStringLiteral("     "), 5, 0, QStringLiteral("€Ωñ"),
                    QStringLiteral("€ñ   "), QStringLiteral("€ñ   "), QStringLiteral("€ñ   ")},
        // Dates: dd-mm-yyyy, two-digit years 2000-2099, the empty date.
        PictureCase{"date", "", Date(), 0, 0, "010526", "01-05-26  ", Date(2026, 5, 1), "01-05-2026"},
        PictureCase{"empty_date", "", Date(2026, 5, 1), 0, 0, "\x01\b", "  -  -    ", Date(), "  -  -    "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GetTest, ValidFalseKeepsTheFocusUntilTheValueIsRight) {
    TwoFields form(Value(0));
    form.get1.setPicture(QStringLiteral("99"));
    int validCalls = 0;
    // Valid reads the bound variable and not the field's text, so the typed value must be stored
    // before valid is called.
    form.get1.setValid([&] {
        ++validCalls;
        return form.first.number() >= Decimal(1);
    });
    int focusAfterTab = 0, focusAfterClick = 0, focusAfterFix = 0;
    // Starts at -1 so that the 0 expected later can only come from the line inside the dialog.
    int acceptedWhileRefused = -1;
    form.run([&](DialogDriver& drive) {
        drive.focus(kFirst);
        drive.key(Qt::Key_Tab);
        focusAfterTab = drive.focusedId();
        // A real mouse click on Accept: the field takes the focus back, no action runs.
        QTest::mouseClick(drive.widget(kOk), Qt::LeftButton);
        // The focus moves only while events are processed, so they must be worked off before
        // asking who holds it.
        DialogDriver::settle();
        focusAfterClick = drive.focusedId();
        acceptedWhileRefused = form.accepted;
        drive.type(QStringLiteral("5"));
        drive.key(Qt::Key_Tab);
        focusAfterFix = drive.focusedId();
    });
    EXPECT_EQ(focusAfterTab, kFirst);
    EXPECT_EQ(focusAfterClick, kFirst);
    EXPECT_EQ(acceptedWhileRefused, 0);
    EXPECT_EQ(focusAfterFix, kSecond);
    EXPECT_EQ(form.first, Value(5));
    // One call for the first Tab, one for the click on Accept and one for the Tab after typing 5;
    // taking the focus back adds none.
    EXPECT_EQ(validCalls, 3);
}

TEST(GetTest, EscAndCancelCloseWhateverTheFieldsValidSays) {
    // Each way of closing gets a fresh form, as the first one has already run and closed.
    for (const bool useEsc : {true, false}) {
        SCOPED_TRACE(useEsc ? "Esc" : "Cancel");
        TwoFields form(Value(0));
        // A valid that never accepts would hold the focus for good, so only the exception for
        // cancelling can close the dialog.
        form.get1.setPicture(QStringLiteral("99")).setValid([] { return false; });
        bool closed = false;
        form.run([&](DialogDriver& drive) {
            drive.focus(kFirst);
            if (useEsc)
                drive.key(Qt::Key_Escape);
            else
                QTest::mouseClick(drive.widget(kCancel), Qt::LeftButton);
            DialogDriver::settle();
            // Read inside the dialog's loop, because run() closes whatever is still open and would
            // hide a failure.
            closed = !form.dialog->isVisible();
        });
        EXPECT_TRUE(closed);
    }
}

TEST(GetTest, ValidShowingABoxKeepsTheFocusAndRunsOnce) {
    TwoFields form(Value(0));
    form.get1.setPicture(QStringLiteral("99"));
    kit::MessageScript script;
    script.stop(QStringLiteral("Atencion"), QStringLiteral("Indique un valor."));
    int validCalls = 0;
    form.get1.setValid([&] {
        ++validCalls;
        if (form.first.number() >= Decimal(1)) return true;
        kit::MsgStop(QStringLiteral("Indique un valor."), QStringLiteral("Atencion"));
        return false;
    });
    int focus = 0;
    form.run([&](DialogDriver& drive) {
        drive.focus(kFirst);
        drive.key(Qt::Key_Tab);
        focus = drive.focusedId();
    });
    EXPECT_EQ(focus, kFirst);
    EXPECT_EQ(validCalls, 1);
    EXPECT_TRUE(script.finished());
}

// What the change handler sees and what the field keeps, per key.
struct ChangeCase {
    const char* name;
    QString picture;
    Value initial;
    std::vector<int> keys;   // Qt keys pressed after focusing (digits typed as text)
    bool answer;             // the handler's answer for every call
    std::vector<int> calls;  // the keys the handler was called with
    Value kept;              // the bound value afterwards
    QString shown;           // the field's text afterwards (still focused)
    int focus;               // the control holding the focus afterwards
};

class GetChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(GetChangeTest, FalseAnswerRefusesTheTypedCharacterOnly) {
    const ChangeCase& c = GetParam();
    TwoFields form(c.initial);
    // No width is bound here, so the two digits come from the picture "99".
    form.get1.setPicture(c.picture);
    std::vector<int> calls;
    std::vector<Value> seen;
    // When the handler runs, form.first already holds the new value. Recording it with each key
    // lets the end of the test check what the handler saw.
    form.get1.onChange([&](int key) {
        calls.push_back(key);
        seen.push_back(form.first);
        return c.answer;
    });
    QString shown;
    int focus = 0;
    form.run([&](DialogDriver& drive) {
        drive.focus(kFirst);
        for (const int key : c.keys) {
            // The list mixes digit characters with Qt key values; digits are typed as text, the
            // rest are sent as key presses.
            if (key >= '0' && key <= '9')
                drive.type(QString(QChar(key)));
            else
                drive.key(key);
        }
        shown = drive.text(kFirst);
        focus = drive.focusedId();
    });
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(form.first, c.kept);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(focus, c.focus);
    // The handler ran again with key 0 after a refusal, seeing the previous value.
    for (size_t i = 0; i < calls.size(); ++i) {
        // Key 0 marks the call made after a refused character was undone, so the value seen is the
        // initial one.
        if (calls[i] == 0) {
            EXPECT_EQ(seen[i], c.initial);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rule, GetChangeTest,
    ::testing::Values(
        ChangeCase{"typed_refused", "99", 12, {'5'}, false, {'5', 0}, 12, "12", kFirst},
        ChangeCase{"typed_accepted", "99", 12, {'5'}, true, {'5'}, 5, "5 ", kFirst},
        ChangeCase{"backspace_answer_ignored",
                   "99",
                   12,
                   {Qt::Key_End, Qt::Key_Backspace},
                   false,
                   {8},
                   1,
                   "1 ",
                   kFirst},
        ChangeCase{
            "delete_answer_ignored", "99", 12, {Qt::Key_Home, Qt::Key_Delete}, false, {46}, 2, "2 ", kFirst},
        ChangeCase{"tab_after_change_kept",
                   "99",
                   12,
                   {Qt::Key_End, Qt::Key_Backspace, Qt::Key_Tab},
                   false,
                   {8, 9},
                   1,
                   "1 ",
                   kFirst},
        ChangeCase{"tab_after_change_goes",
                   "99",
                   12,
                   {Qt::Key_End, Qt::Key_Backspace, Qt::Key_Tab},
                   true,
                   {8, 9},
                   1,
                   " 1",
                   kSecond},
        ChangeCase{"enter_after_change_kept",
                   "99",
                   12,
                   {Qt::Key_End, Qt::Key_Backspace, Qt::Key_Return},
                   false,
                   {8, 13},
                   1,
                   "1 ",
                   kFirst},
        ChangeCase{"enter_moves_on",
                   "99",
                   12,
                   {Qt::Key_End, Qt::Key_Backspace, Qt::Key_Return},
                   true,
                   {8, 13},
                   1,
                   " 1",
                   kSecond},
        ChangeCase{"tab_without_change", "99", 12, {Qt::Key_Tab}, false, {}, 12, "12", kSecond}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GetTest, PassingThroughAFieldChangesNothing) {
    TwoFields form(Value(QStringLiteral("abc  ")));
    // "@!" would turn "abc" into "ABC" if leaving the field wrote its text back. Only an edit may
    // change the variable.
    form.get1.bind(Binding<Value>::to(form.first), 5).setPicture(QStringLiteral("@!"));
    form.run([&](DialogDriver& drive) {
        drive.focus(kFirst);
        drive.key(Qt::Key_Tab);
    });
    EXPECT_EQ(form.first, Value(QStringLiteral("abc  ")));
}

TEST(GetTest, EnterMovesOnAndNeverPressesAButton) {
    TwoFields form(Value(3));
    form.get1.setPicture(QStringLiteral("99"));
    int focus = 0;
    form.run([&](DialogDriver& drive) {
        drive.focus(kFirst);
        drive.key(Qt::Key_Return);
        focus = drive.focusedId();
    });
    EXPECT_EQ(focus, kSecond);
    // Accept would raise the counter and end the dialog, so 0 shows that Enter did not act as its
    // key.
    EXPECT_EQ(form.accepted, 0);
}

TEST(GetTest, KeyDownFilterByVirtualKeyAndLostFocusHandler) {
    TwoFields form(Value(QStringLiteral(" ")));
    form.get1.bind(Binding<Value>::to(form.first), 1).setPicture(QStringLiteral("@!"));
    std::vector<int> seenKeys;
    // Only the letters C and P, plus what is not a character key, pass.
    form.get1.onKeyDown([&](int vk) {
        seenKeys.push_back(vk);
        // The filter gets key numbers, which are upper case for letters: "x" arrives as 'X' and is
        // refused before it edits anything. Tab is 9 and passes as a key below 32.
        return vk < 32 || vk > 126 || vk == 'C' || vk == 'P';
    });
    int lostFocus = 0;
    form.get1.onLostFocus([&] { ++lostFocus; });
    QString afterX, afterC;
    form.run([&](DialogDriver& drive) {
        drive.focus(kFirst);
        drive.type(QStringLiteral("x"));
        afterX = drive.text(kFirst);
        drive.type(QStringLiteral("c"));
        afterC = drive.text(kFirst);
        drive.key(Qt::Key_Tab);
    });
    EXPECT_EQ(afterX, QStringLiteral(" "));
    // The filter only lets the key through; it is the picture "@!" that makes the typed "c" a "C".
    EXPECT_EQ(afterC, QStringLiteral("C"));
    EXPECT_EQ(form.first, Value(QStringLiteral("C")));
    EXPECT_EQ(seenKeys, (std::vector<int>{'X', 'C', 9}));
    // Tab is the only departure from the field; closing the dialog afterwards finds the focus
    // elsewhere and adds no call.
    EXPECT_EQ(lostFocus, 1);
}

TEST(GetTest, WhenFalseSkipsTheFieldAndReadOnlyIsNeverEntered) {
    TwoFields form(Value(1));
    form.get1.setPicture(QStringLiteral("99")).setWhen([] { return false; });
    int focus = 0;
    form.run([&](DialogDriver& drive) {
        // The request for the first field ends on the second, since a false `when` passes the
        // focus on.
        drive.focus(kFirst);
        focus = drive.focusedId();
    });
    EXPECT_EQ(focus, kSecond);

    TwoFields readOnly(Value(1));
    readOnly.get1.setReadOnly(true);
    // NoFocus shuts out both Tab and the mouse, so this can be checked without running the dialog.
    EXPECT_EQ(readOnly.get1.edit()->focusPolicy(), Qt::NoFocus);
}

TEST(GetTest, PasteIsCheckedAndReportedAsATextChange) {
    TwoFields form(Value(QStringLiteral("     ")));
    form.get1.bind(Binding<Value>::to(form.first), 5);
    int changes = 0;
    form.get1.onTextChanged([&] { ++changes; });
    form.run([&](DialogDriver& drive) {
        drive.focus(kFirst);
        auto* edit = form.get1.edit();
        edit->selectAll();
        edit->insert(QStringLiteral("añΩb"));  // as a paste does
        // insert() counts as a change by the program and does not emit textEdited, so the signal a
        // real paste would send is emitted here.
        emit edit->textEdited(edit->text());
        drive.key(Qt::Key_Tab);
    });
    // The Ω is dropped and the remaining three characters are filled up to the bound width of 5.
    EXPECT_EQ(form.first, Value(QStringLiteral("añb  ")));
    // The insertion and its correction may each be reported, so only a lower limit is set.
    EXPECT_GE(changes, 1);
}

TEST(GetTest, SpinArrowsRunTheirActions) {
    TwoFields form(Value(2026));
    form.get1.setPicture(QStringLiteral("9999"));
    // The actions change only the variable, so the field has to read it again after each arrow
    // key. Two Up and one Down go 2026, 2027, 2028 and back to 2027.
    form.get1.setSpin([&] { form.first = Value(form.first.number() + Decimal(1)); },
                      [&] { form.first = Value(form.first.number() - Decimal(1)); });
    QString shown;
    form.run([&](DialogDriver& drive) {
        drive.focus(kFirst);
        drive.key(Qt::Key_Up);
        drive.key(Qt::Key_Up);
        drive.key(Qt::Key_Down);
        shown = drive.text(kFirst);
    });
    EXPECT_EQ(shown, QStringLiteral("2027"));
    EXPECT_EQ(form.first, Value(2027));
}

// Where the user clicks in a get before typing.
enum class Spot { Left, PastEnd, Middle, BeforeChar };

struct ClickCase {
    const char* name;
    QString picture;
    Value initial;
    int width, decimals;
    Spot spot;
    int beforeChar;  // for Spot::BeforeChar: the caret position clicked
    QString keys;
    QString shownWhileEditing;
    Value expected;
};

namespace {

// The point of the field a click at `spot` lands on, found through the field's own hit test.
QPoint spotIn(QLineEdit* edit, Spot spot, int beforeChar) {
    const int y = edit->height() / 2;
    switch (spot) {
        case Spot::Left:
            return {3, y};
        case Spot::PastEnd:
            return {edit->width() - 4, y};
        case Spot::Middle:
            return {edit->width() / 2, y};
        case Spot::BeforeChar:
            break;
    }
    // The middle of the run of points that hit that caret position.
    int first = -1, last = -1;
    for (int x = 0; x < edit->width(); ++x) {
        if (edit->cursorPositionAt({x, y}) != beforeChar) continue;
        if (first < 0) first = x;
        last = x;
    }
    EXPECT_GE(first, 0) << "no point of the field hits position " << beforeChar;
    return {(first + last) / 2, y};
}

}  // namespace

class GetClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(GetClickTest, TypingGoesWhereTheClickPutTheCursor) {
    const ClickCase& c = GetParam();
    TwoFields form(c.initial);
    form.get1.edit()->resize(220, 22);  // wider than any text below
    form.get1.bind(Binding<Value>::to(form.first), c.width, c.decimals).setPicture(c.picture);
    QString editing;
    int focusAfterTab = 0;
    form.run([&](DialogDriver& drive) {
        drive.focus(kSecond);
        // A real click on a field that does not have the focus yet, as a user comes in.
        QTest::mouseClick(form.get1.edit(), Qt::LeftButton, {},
                          spotIn(form.get1.edit(), c.spot, c.beforeChar));
        DialogDriver::settle();
        ASSERT_EQ(drive.focusedId(), kFirst);
        drive.type(c.keys);
        editing = drive.text(kFirst);
        drive.key(Qt::Key_Tab);
        focusAfterTab = drive.focusedId();
    });
    EXPECT_EQ(editing, c.shownWhileEditing);
    EXPECT_EQ(form.first, c.expected) << form.first.typeLetter();
    EXPECT_EQ(focusAfterTab, kSecond);
}

INSTANTIATE_TEST_SUITE_P(Clicks, GetClickTest,
                         ::testing::Values(
                             // Text: the blanks the picture pads the field with take no clicks.
                             ClickCase{"empty_text_past_end", "@!", QStringLiteral("          "), 10, 0,
                                       Spot::PastEnd, 0, "ana", "ANA       ", QStringLiteral("ANA       ")},
                             ClickCase{"empty_text_middle", "@!", QStringLiteral("          "), 10, 0,
                                       Spot::Middle, 0, "ana", "ANA       ", QStringLiteral("ANA       ")},
                             ClickCase{"text_past_end", "@!", QStringLiteral("ANA       "), 10, 0,
                                       Spot::PastEnd, 0, " eva", "ANA EVA   ", QStringLiteral("ANA EVA   ")},
                             ClickCase{"text_left", "@!", QStringLiteral("ANA       "), 10, 0, Spot::Left, 0,
                                       "e", "ENA       ", QStringLiteral("ENA       ")},
                             ClickCase{"text_middle", "@!", QStringLiteral("ANA       "), 10, 0,
                                       Spot::BeforeChar, 1, "b", "ABA       ", QStringLiteral("ABA       ")},
                             // Dates: the literals are not typed text, an empty date is typed from its start.
                             ClickCase{"empty_date_past_end", "", Date(), 0, 0, Spot::PastEnd, 0, "010526",
                                       "01-05-26  ", Date(2026, 5, 1)},
                             ClickCase{"empty_date_middle", "", Date(), 0, 0, Spot::Middle, 0, "31121999",
                                       "31-12-1999", Date(1999, 12, 31)},
                             ClickCase{"date_left", "", Date(2026, 5, 1), 0, 0, Spot::Left, 0, "02",
                                       "02-05-2026", Date(2026, 5, 2)},
                             ClickCase{"date_middle", "", Date(2026, 5, 1), 0, 0, Spot::BeforeChar, 3, "11",
                                       "01-11-2026", Date(2026, 11, 1)},
                             // A full field has no room after its end: nothing typed there is taken.
                             ClickCase{"date_past_end", "", Date(2026, 5, 1), 0, 0, Spot::PastEnd, 0, "7",
                                       "01-05-2026", Date(2026, 5, 1)},
                             // Numbers stand at the right: a click left of the digits or past them enters a
                             // new number, a click among them overwrites there.
                             ClickCase{"empty_number_left", "@E 999,999.99", number("0"), 9, 2, Spot::Left, 0,
                                       "15", "15     ,  ", number("15")},
                             ClickCase{"empty_number_past_end", "@E 999,999.99", number("0"), 9, 2,
                                       Spot::PastEnd, 0, "8", "8      ,  ", number("8")},
                             ClickCase{"number_past_end", "@E 999,999.99", number("1234.5"), 9, 2,
                                       Spot::PastEnd, 0, "7", "7  .   ,  ", number("7")},
                             ClickCase{"number_left", "@E 999,999.99", number("1234.5"), 9, 2, Spot::Left, 0,
                                       "5", "5  .   ,  ", number("5")},
                             ClickCase{"number_middle", "@E 999,999.99", number("1234.5"), 9, 2,
                                       Spot::BeforeChar, 5, "9", "  1.294,50", number("1294.5")},
                             ClickCase{"blank_zero_middle", "@Z 9999", number("0"), 4, 0, Spot::Middle, 0,
                                       "3", "3   ", number("3")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GetTest, AClickWhileEditingStaysWithinWhatIsTyped) {
    TwoFields form(Value(QStringLiteral("          ")));
    form.get1.edit()->resize(220, 22);
    form.get1.bind(Binding<Value>::to(form.first), 10).setPicture(QStringLiteral("@!"));
    QString shown;
    form.run([&](DialogDriver& drive) {
        drive.focus(kFirst);
        drive.type(QStringLiteral("ana"));
        QTest::mouseClick(form.get1.edit(), Qt::LeftButton, {}, spotIn(form.get1.edit(), Spot::PastEnd, 0));
        drive.type(QStringLiteral("s"));
        // A double click still selects the word under it.
        QTest::mouseDClick(form.get1.edit(), Qt::LeftButton, {},
                           spotIn(form.get1.edit(), Spot::BeforeChar, 2));
        EXPECT_EQ(form.get1.edit()->selectedText(), QStringLiteral("ANAS"));
        shown = drive.text(kFirst);
    });
    EXPECT_EQ(shown, QStringLiteral("ANAS      "));
}

struct RefusalCase {
    const char* name;
    QString picture;
    Value initial;
    int width;
    QString refused;   // typed, then Tab: not a value
    QString selected;  // the text selected afterwards
    QString fixed;     // typed over the selection
    Value expected;
};

class GetRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(GetRefusalTest, ATextThatIsNotAValueBeepsAndComesBackSelected) {
    const RefusalCase& c = GetParam();
    TwoFields form(c.initial);
    form.get1.bind(Binding<Value>::to(form.first), c.width).setPicture(c.picture);
    kit::MessageScript script;
    int focusAfterRefusal = 0, beepsAfterRefusal = 0, focusAfterFix = 0;
    QString selected;
    form.run([&](DialogDriver& drive) {
        drive.focus(kFirst);
        drive.type(c.refused);
        drive.key(Qt::Key_Tab);
        focusAfterRefusal = drive.focusedId();
        beepsAfterRefusal = script.beeps();
        selected = form.get1.edit()->selectedText();
        drive.type(c.fixed);
        drive.key(Qt::Key_Tab);
        focusAfterFix = drive.focusedId();
    });
    EXPECT_EQ(focusAfterRefusal, kFirst);
    EXPECT_EQ(beepsAfterRefusal, 1);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(focusAfterFix, kSecond);
    EXPECT_EQ(form.first, c.expected);
    EXPECT_EQ(script.beeps(), 1);
}

INSTANTIATE_TEST_SUITE_P(Refusals, GetRefusalTest,
                         ::testing::Values(RefusalCase{"impossible_date", "", Date(), 0, "31021980",
                                                       "31-02-1980", "28021980", Date(1980, 2, 28)},
                                           RefusalCase{"number_with_a_sign_inside", "9999", Value(0), 4,
                                                       "12-", "12- ", "12", Value(12)}),
                         [](const auto& info) { return std::string(info.param.name); });
