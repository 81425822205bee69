// The F9/F10 dispatcher.
#include "kit/services/KeyCodes.h"
#include "shell/ModuleState.h"
#include "shell/Nodira.h"
#include "shell/StartupSteps.h"

namespace shell {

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
    StartupSteps& steps = *moduleState().startupSteps;
    if (keyCode == kit::vk::F9 && !moduleState().CalculatorOpen) {
        OpenFlag open(moduleState().CalculatorOpen);
        steps.calculator();
    } else if (keyCode == kit::vk::F10 && !moduleState().AgendaOpen) {
        OpenFlag open(moduleState().AgendaOpen);
        steps.agenda();
    }
}

}  // namespace shell
