#pragma once
// The main program of a test program over logic without widgets: a Qt Core application only, so
// no widget can be made; a box, chooser or hand-off that no script answers fails the running test.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "kit/services/MessageScript.h"

namespace test_support {

inline int runCoreTests(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    kit::MessageScript::setFailureReporter(
        [](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace test_support
