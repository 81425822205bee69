#pragma once
// Windows virtual-key numbers of Qt key events, for key handlers written against them: letters
// as upper-case ASCII whatever Shift says, main-row digits 48-57, keypad digits 96-105,
// F1-F24 = 112-135, arrows 37-40, Enter 13, Esc 27, Tab 9, Backspace 8, Delete 46, and the
// punctuation keys of the Spanish layout as Windows numbers them. 0 for a key with no number.
#include <Qt>

#include "kit/services/KeyCodes.h"

class QKeyEvent;

namespace kit {

int virtualKey(const QKeyEvent& event);
// The same from the event's parts; the X key code (scan code) places shifted main-row digits.
int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers, unsigned nativeScanCode = 0);

}  // namespace kit
