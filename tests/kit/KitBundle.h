#pragma once
// The test resource bundle (built from tests/kit/data like the product's QZ.DLL),
// registered for the length of a test.
#include "kit/ResourceLibrary.h"

#include <gtest/gtest.h>

namespace kit_tests {

class WithTestBundle : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(kit::ResourceLibrary::load(QStringLiteral(NODIRA_KIT_TEST_BUNDLE)), 0u)
            << "test bundle " NODIRA_KIT_TEST_BUNDLE " did not load";
    }
    void TearDown() override { kit::ResourceLibrary::unload(); }
};

}  // namespace kit_tests
