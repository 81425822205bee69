#pragma once
// Windows virtual-key numbers of Qt key events, for key handlers written against them: letters
// as upper-case ASCII whatever Shift says, main-row digits 48-57, keypad digits 96-105,
// F1-F24 = 112-135, arrows 37-40, Enter 13, Esc 27, Tab 9, Backspace 8, Delete 46, and the
// punctuation keys of the Spanish layout as Windows numbers them. 0 for a key with no number.
#include <Qt>

class QKeyEvent;

namespace kit {

namespace vk {
inline constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27,
                     Space = 32, Prior = 33, Next = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39,
                     Down = 40, Insert = 45, Delete = 46, Numpad0 = 96, F1 = 112, F9 = 120, F10 = 121,
                     F12 = 123;
}

int virtualKey(const QKeyEvent& event);
// The same from the event's parts; the X key code (scan code) places shifted main-row digits.
int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers, unsigned nativeScanCode = 0);

}  // namespace kit
