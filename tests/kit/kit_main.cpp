// The kit test program: a kit application on the offscreen platform, failures of the message
// and chooser scripts reported to GoogleTest. Run with "--kit-child=NAME" it plays one child
// scenario instead (tests that need a process of their own start the program again that way).
#include "tests/kit/ChildScenarios.h"
#include "tests/support/GuiTestMain.h"

#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--kit-child=", 12) == 0) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
            return kit_tests::runChildScenario(argv[i] + 12, argc, argv);
        }
    }
    return test_support::runGuiTests(argc, argv);
}
