#pragma once
// The main program of a test program over the kit: a kit application on the
// offscreen platform; a message-script failure fails the running test, and an
// error dialog no test expected fails it too and answers "Continuar" instead
// of waiting for a user.
#include <gtest/gtest.h>

#include "kit/Application.h"
#include "kit/services/ErrorHandler.h"
#include "kit/services/MessageScript.h"

namespace test_support {

inline int runGuiTests(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    kit::Application app(argc, argv);
    kit::MessageScript::setFailureReporter(
        [](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    kit::setErrorDialogAnswer([](const QString& text) {
        ADD_FAILURE() << "unexpected error dialog: " << text.toStdString();
        return false;
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace test_support
