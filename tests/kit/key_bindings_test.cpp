// Global key bindings: F9/F10 reach their bindings from inside modal dialogs and nested loops,
// F10 never reaches the menu bar, F1 calls the help hook, bindings are saved and restored.
#include "kit/KeyBindings.h"
#include "kit/MainWindow.h"
#include "kit/Menu.h"
#include "kit/VirtualKeys.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Presses a key the way the window system delivers it: to the active window, which passes it
// to its focused control.
void press(QWidget* inWindow, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(inWindow->window()->windowHandle(), key, modifiers);
}

// A modal dialog with an edit that has the focus, like a record form.
struct Form {
    QDialog dialog;
    QLineEdit* edit;
    Form() : edit(new QLineEdit(&dialog)) {
        (new QVBoxLayout(&dialog))->addWidget(edit);
        edit->setObjectName(QStringLiteral("edit"));
    }
    // Runs `inside` once the dialog's loop runs and the edit has the focus, then closes.
    void run(std::function<void(QLineEdit*)> inside) {
        QTimer::singleShot(0, [this, inside] {
            QApplication::setActiveWindow(&dialog);
            edit->setFocus();
            inside(edit);
            dialog.accept();
        });
        dialog.exec();
    }
};

// Keeps the bindings of one test from leaking into the next.
class KeyBindings : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = kit::saveKeys();
        kit::restoreKeys({});
    }
    void TearDown() override {
        kit::restoreKeys(saved_);
        kit::setHelpHook({});
    }
    kit::SavedKeys saved_;
};

}  // namespace

TEST_F(KeyBindings, F9AndF10ReachTheirBindingsFromNestedModalDialogs) {
    QStringList log;
    bool calculatorOpen = false;
    kit::SetKey(kit::vk::F9, [&] {
        log << "F9";
        if (calculatorOpen) return;  // a second opening is refused by the program, not the kit
        calculatorOpen = true;
        Form calculator;
        calculator.run([&](QLineEdit* edit) {
            press(edit, Qt::Key_F9);   // inside the calculator: the binding runs again
            press(edit, Qt::Key_F10);  // and the agenda opens over the calculator
        });
        calculatorOpen = false;
    });
    kit::SetKey(kit::vk::F10, [&] { log << "F10"; });

    Form record;
    QString typed;
    record.run([&](QLineEdit* edit) {
        press(edit, Qt::Key_F9);
        press(edit, Qt::Key_A);
        press(edit, Qt::Key_B);
        typed = edit->text();
    });
    EXPECT_EQ(log, (QStringList{"F9", "F9", "F10"}));
    EXPECT_EQ(typed, QStringLiteral("ab"));  // other keys still reach the edit
}

TEST_F(KeyBindings, OnlyUnmodifiedBoundKeysAreTaken) {
    int runs = 0;
    kit::SetKey(kit::vk::F9, [&] { ++runs; });
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int runs;
    };
    const Case cases[] = {{Qt::Key_F9, Qt::NoModifier, 1},
                          {Qt::Key_F9, Qt::ShiftModifier, 0},
                          {Qt::Key_F9, Qt::ControlModifier, 0},
                          {Qt::Key_F8, Qt::NoModifier, 0}};
    for (const Case& c : cases) {
        runs = 0;
        Form form;
        form.run([&](QLineEdit* edit) { press(edit, c.key, c.modifiers); });
        EXPECT_EQ(runs, c.runs) << c.key << " " << c.modifiers;
    }
}

TEST_F(KeyBindings, F10NeverReachesTheMenuBarOrTheFocusedControl) {
    kit::MainWindow window(QStringLiteral("Nodira"));
    kit::MenuBar bar;
    bar.popup(QStringLiteral("&Fichero")).item(QStringLiteral("&Salir"), [] {});
    window.setMenuBar(bar.widget());
    auto* edit = new QLineEdit(window.client());
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();

    int keysSeen = 0;
    struct Counter : QObject {
        int* seen;
        explicit Counter(int* s) : seen(s) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress) ++*seen;
            return false;
        }
    } counter(&keysSeen);
    edit->installEventFilter(&counter);

    for (const bool bound : {false, true}) {
        int runs = 0;
        kit::SetKey(kit::vk::F10, bound ? kit::KeyAction([&] { ++runs; }) : kit::KeyAction());
        press(edit, Qt::Key_F10);
        EXPECT_EQ(runs, bound ? 1 : 0);
        EXPECT_EQ(window.menuBar()->activeAction(), nullptr);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(keysSeen, 0);
    }
    press(edit, Qt::Key_A);
    EXPECT_EQ(keysSeen, 1);
}

TEST_F(KeyBindings, SetKeyAnswersThePreviousBindingSoItCanBePutBack) {
    QStringList log;
    const kit::KeyAction before = kit::SetKey(kit::vk::F9, [&] { log << "old"; });
    EXPECT_FALSE(before);
    const kit::KeyAction previous = kit::SetKey(kit::vk::F9, [&] { log << "new"; });
    ASSERT_TRUE(previous);
    const kit::SavedKeys saved = kit::saveKeys();
    kit::SetKey(kit::vk::F9, {});
    EXPECT_FALSE(kit::GetKey(kit::vk::F9));
    kit::restoreKeys(saved);
    kit::GetKey(kit::vk::F9)();
    kit::SetKey(kit::vk::F9, previous);
    kit::GetKey(kit::vk::F9)();
    EXPECT_EQ(log, (QStringList{"new", "old"}));
}

TEST_F(KeyBindings, F1CallsTheHelpHookInsideDialogs) {
    int helps = 0;
    kit::setHelpHook([&] { ++helps; });
    Form form;
    form.run([&](QLineEdit* edit) { press(edit, Qt::Key_F1); });
    EXPECT_EQ(helps, 1);
}
