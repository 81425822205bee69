#pragma once
// Runs a test's body inside the next dialog's loop through the kit's dialog hook.
#include "kit/Dialog.h"

#include <functional>

namespace kit_tests {

struct HookOnce {
    explicit HookOnce(std::function<void(kit::Dialog&)> body) {
        kit::Dialog::setHook([body](kit::Dialog& dialog) {
            kit::Dialog::setHook(nullptr);
            body(dialog);
        });
    }
    ~HookOnce() { kit::Dialog::setHook(nullptr); }
};

}  // namespace kit_tests
