// Windows virtual-key numbers of Qt key events.
#include "kit/VirtualKeys.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

TEST(VirtualKeys, MapsQtKeysToWindowsNumbers) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        unsigned scanCode;
        int number;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, pad = Qt::KeypadModifier;
    const Case cases[] = {
        {Qt::Key_A, none, 0, 65},
        {Qt::Key_A, shift, 0, 65},  // letters: upper case
        {Qt::Key_Z, Qt::ControlModifier, 0, 90},
        {Qt::Key_0, none, 0, 48},
        {Qt::Key_9, none, 0, 57},
        {Qt::Key_0, pad, 0, 96},
        {Qt::Key_7, pad, 0, 103},
        {Qt::Key_9, pad, 0, 105},
        {Qt::Key_F1, none, 0, 112},
        {Qt::Key_F9, none, 0, 120},
        {Qt::Key_F10, none, 0, 121},
        {Qt::Key_F12, none, 0, 123},
        {Qt::Key_Left, none, 0, 37},
        {Qt::Key_Up, none, 0, 38},
        {Qt::Key_Right, none, 0, 39},
        {Qt::Key_Down, none, 0, 40},
        {Qt::Key_Home, pad, 0, 36},
        {Qt::Key_End, none, 0, 35},
        {Qt::Key_PageUp, none, 0, 33},
        {Qt::Key_PageDown, none, 0, 34},
        {Qt::Key_Return, none, 0, 13},
        {Qt::Key_Enter, pad, 0, 13},
        {Qt::Key_Escape, none, 0, 27},
        {Qt::Key_Tab, none, 0, 9},
        {Qt::Key_Backtab, shift, 0, 9},
        {Qt::Key_Backspace, none, 0, 8},
        {Qt::Key_Delete, none, 0, 46},
        {Qt::Key_Insert, none, 0, 45},
        {Qt::Key_Space, none, 0, 32},
        {Qt::Key_Shift, shift, 0, 16},
        {Qt::Key_Asterisk, pad, 0, 106},
        {Qt::Key_Plus, pad, 0, 107},
        {Qt::Key_Minus, pad, 0, 109},
        {Qt::Key_Period, pad, 0, 110},
        {Qt::Key_Slash, pad, 0, 111},
        {Qt::Key_Minus, none, 0, 189},
        {Qt::Key_Comma, none, 0, 188},
        {Qt::Key_Period, none, 0, 190},
        {Qt::Key_Ntilde, none, 0, 192},
        {Qt::Key_Ntilde, shift, 0, 192},
        // Shift+1 on the main row arrives as "!" but Windows numbers the key: '1'.
        {Qt::Key_Exclam, shift, 10, 49},
        {Qt::Key_Equal, shift, 19, 48},
        {Qt::Key_Exclam, shift, 0, 0},  // no key code known: no number
        {Qt::Key_unknown, none, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::virtualKey(c.key, c.modifiers, c.scanCode), c.number)
            << "key 0x" << std::hex << c.key << " modifiers 0x" << int(c.modifiers);
    }
    const QKeyEvent event(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, QStringLiteral("5"));
    EXPECT_EQ(kit::virtualKey(event), 101);
}
