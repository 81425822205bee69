#include "kit/VirtualKeys.h"

#include <QKeyEvent>

namespace kit {
namespace {

struct KeyNumber {
    int qtKey;
    int number;
};

// Keys whose number does not depend on the keypad.
constexpr KeyNumber fixedKeys[] = {
    {Qt::Key_Backspace, 8},
    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},
    {Qt::Key_AltGr, 18},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},
    {Qt::Key_Print, 44},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
    {Qt::Key_Meta, 91},
    {Qt::Key_Menu, 93},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    // Punctuation keys of the Spanish layout (the VK_OEM_* numbers Windows gives them).
    {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},
    {Qt::Key_Minus, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Ccedilla, 191},
    {Qt::Key_Ntilde, 192},
    {Qt::Key_Apostrophe, 219},
    {Qt::Key_masculine, 220},
    {Qt::Key_exclamdown, 221},
    {Qt::Key_Less, 226},
};

// Keypad keys other than the digits.
constexpr KeyNumber keypadKeys[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Comma, 110}, {Qt::Key_Slash, 111},
};

// X key codes of the main-row digit keys 1..9, 0 (evdev codes 2..11 plus 8).
constexpr unsigned firstDigitScanCode = 10, lastDigitScanCode = 19;

int find(const auto& table, int qtKey) {
    for (const KeyNumber& entry : table)
        if (entry.qtKey == qtKey) return entry.number;
    return 0;
}

}  // namespace

int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers, unsigned nativeScanCode) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? 96 + (qtKey - Qt::Key_0) : 48 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    if (keypad) {
        if (const int number = find(keypadKeys, qtKey)) return number;
    }
    if (const int number = find(fixedKeys, qtKey)) return number;
    // A shifted main-row digit arrives as its symbol ("!", "\"", ...): the key code tells
    // which digit key it was, and Windows numbers the key, not the symbol.
    if (!keypad && nativeScanCode >= firstDigitScanCode && nativeScanCode <= lastDigitScanCode)
        return nativeScanCode == lastDigitScanCode ? 48 : 49 + int(nativeScanCode - firstDigitScanCode);
    return 0;
}

int virtualKey(const QKeyEvent& event) {
    return virtualKey(event.key(), event.modifiers(), event.nativeScanCode());
}

}  // namespace kit
