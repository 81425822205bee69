#pragma once
// Collects the failures the scripted doubles and the services report while it lives, for a test
// that checks them instead of failing; afterwards they fail the running test again.
#include "kit/services/MessageScript.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace kit_tests {

class FailureCollector {
public:
    FailureCollector() {
        kit::MessageScript::setFailureReporter([this](const QString& m) { failures << m; });
    }
    ~FailureCollector() {
        kit::MessageScript::setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    }
    FailureCollector(const FailureCollector&) = delete;
    FailureCollector& operator=(const FailureCollector&) = delete;
    QStringList failures;
};

}  // namespace kit_tests
