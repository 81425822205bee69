// The kit test program: a kit application on the offscreen platform, failures of the message
// and chooser scripts reported to GoogleTest. Run with "--kit-child=NAME" it plays one child
// scenario instead (tests that need a process of their own start the program again that way).
#include "tests/kit/ChildScenarios.h"

#include "kit/Application.h"
#include "kit/services/ErrorHandler.h"
#include "kit/services/MessageScript.h"

#include <gtest/gtest.h>

#include <cstring>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--kit-child=", 12) == 0)
            return kit_tests::runChildScenario(argv[i] + 12, argc, argv);
    }
    kit::Application app(argc, argv);
    kit::MessageScript::setFailureReporter(
        [](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    // An error no test expected fails that test and goes on ("Continuar"), never waits.
    kit::setErrorDialogAnswer([](const QString& text) {
        ADD_FAILURE() << "unexpected error dialog: " << text.toStdString();
        return false;
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
