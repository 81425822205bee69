#pragma once
// What the tests of the utilities' dialogs share: the product's resource library, a fresh module
// state, and a dialog hook that hands each dialog to the body written for its template or title.
#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QTemporaryDir>

#include <functional>

#include "kit/Dialog.h"
#include "kit/ResourceLibrary.h"
#include "runtime/Clock.h"
#include "tests/support/Printers.h"
#include "utilities/ModuleState.h"

namespace utilities_tests {

class UtilitiesScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The check-digit calculator traces to the working folder: a folder of the test's own.
        ASSERT_TRUE(work_.isValid());
        before_ = QDir::currentPath();
        QDir::setCurrent(work_.path());
        ASSERT_NE(kit::ResourceLibrary::load(QStringLiteral(NODIRA_BINARY_DIR "/QZ.DLL")), 0u);
        utilities::resetModuleState();
        previous_ = kit::Dialog::setHook([this](kit::Dialog& dialog) {
            const auto body = bodies_.value(dialog.name());
            if (body)
                body(dialog);
            else
                ADD_FAILURE() << "no test body for the dialog " << dialog.name().toStdString();
        });
    }
    void TearDown() override {
        kit::Dialog::setHook(previous_);
        utilities::resetModuleState();
        runtime::Clock::reset();
        kit::ResourceLibrary::unload();
        QDir::setCurrent(before_);
    }
    // The working folder of the test (where "qz_dialogos.log" goes).
    QString workFolder() const { return work_.path(); }
    // The body run inside every dialog of this template (or, built in code, this title).
    void onDialog(const QString& name, std::function<void(kit::Dialog&)> body) {
        bodies_[name] = std::move(body);
    }

private:
    QTemporaryDir work_;
    QString before_;
    kit::Dialog::Hook previous_;
    QHash<QString, std::function<void(kit::Dialog&)>> bodies_;
};

}  // namespace utilities_tests
