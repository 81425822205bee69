// The records test program: a kit application on the offscreen platform, with
// the message script's failures and unexpected error dialogs reported to
// GoogleTest.
#include <gtest/gtest.h>

#include "kit/Application.h"
#include "kit/ErrorHandler.h"
#include "kit/MessageScript.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    kit::Application app(argc, argv);
    kit::MessageScript::setFailureReporter([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    kit::setErrorDialogAnswer([](const QString& text) {
        ADD_FAILURE() << "unexpected error dialog: " << text.toStdString();
        return false;
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
