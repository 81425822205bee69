#pragma once
// Global key bindings, evaluated in every window of the program - modal dialogs and nested loops
// included - by one application-wide event filter (a Qt shortcut would be blocked by a modal
// dialog). A bound key pressed without Ctrl, Alt or Shift runs its action, guarded, and goes no
// further. F10 never reaches the menu bar, bound or not. F1 calls the help hook.
#include <functional>
#include <map>

namespace kit {

using KeyAction = std::function<void()>;

// Binds a Windows virtual-key number (kit/VirtualKeys.h; F9 = 120); an empty action unbinds.
// Answers the binding it replaces (empty when there was none).
KeyAction SetKey(int virtualKey, KeyAction action);
// The current binding of a key, empty when none.
KeyAction GetKey(int virtualKey);

// Every binding at once, to put back later.
using SavedKeys = std::map<int, KeyAction>;
SavedKeys saveKeys();
void restoreKeys(SavedKeys saved);

// The program's help hook, run for F1 in any window; empty removes it.
void setHelpHook(KeyAction hook);

// Installs the event filter on the application (done by kit::Application and by SetKey).
void installKeyFilter();

}  // namespace kit
