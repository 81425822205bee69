// The F9/F10 dispatcher.
#include "shell/Nodira.h"
#include "shell/StartupSteps.h"

namespace {

// Clears an open flag however the tool's dialog ends.
class OpenFlag {
public:
    explicit OpenFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~OpenFlag() { flag_ = false; }
    OpenFlag(const OpenFlag&) = delete;
    OpenFlag& operator=(const OpenFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace

void QZUTILIDAD(int keyCode) {
    StartupSteps& steps = startupSteps();
    if (keyCode == kVkF9 && !CalculatorOpen) {
        OpenFlag open(CalculatorOpen);
        steps.calculator();
    } else if (keyCode == kVkF10 && !AgendaOpen) {
        OpenFlag open(AgendaOpen);
        steps.agenda();
    }
}
