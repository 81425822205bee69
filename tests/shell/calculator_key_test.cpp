// F9 opens the program's own desk calculator, kept for the run, and F9 pressed inside it is refused.
#include <gtest/gtest.h>

#include <QApplication>

#include "kit/Dialog.h"
#include "kit/DialogDriver.h"
#include "kit/KeyBindings.h"
#include "kit/ResourceLibrary.h"
#include "kit/services/KeyCodes.h"
#include "shell/ModuleState.h"
#include "shell/Nodira.h"
#include "utilities/ModuleState.h"

namespace {

TEST(CalculatorKeyTest, FNineOpensTheCalculatorOnceAndItKeepsItsRoll) {
    ASSERT_NE(kit::ResourceLibrary::load(QStringLiteral(NODIRA_BINARY_DIR "/QZ.DLL")), 0u);
    int presses = 0, openings = 0;
    const kit::KeyAction before = kit::SetKey(kit::vk::F9, [&presses] {
        ++presses;
        shell::QZUTILIDAD(kit::vk::F9);
    });
    bool openFlag = false;
    const kit::Dialog::Hook previous = kit::Dialog::setHook([&](kit::Dialog& dialog) {
        ++openings;
        ASSERT_EQ(dialog.name(), QStringLiteral("CALCULADORA"));
        openFlag = shell::moduleState().CalculatorOpen;
        QApplication::setActiveWindow(&dialog);
        kit::DialogDriver driver(dialog);
        driver.key(Qt::Key_F9);  // refused while the calculator is open
        if (openings == 1) {
            driver.key(Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
            driver.click(402);
        }
        driver.key(Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
    });
    shell::QZUTILIDAD(kit::vk::F9);
    EXPECT_EQ(openings, 1);
    EXPECT_EQ(presses, 1);  // the key reached its binding inside the calculator
    EXPECT_TRUE(openFlag);
    EXPECT_FALSE(shell::moduleState().CalculatorOpen);
    ASSERT_TRUE(utilities::moduleState().CalculatorInstance.has_value());
    shell::QZUTILIDAD(kit::vk::F9);  // the same calculator again
    EXPECT_EQ(openings, 2);
    EXPECT_EQ(utilities::moduleState().CalculatorInstance->aRolloCalc.size(), 2u);
    shell::resetModuleStates();  // the next run starts without one
    EXPECT_FALSE(utilities::moduleState().CalculatorInstance.has_value());
    kit::Dialog::setHook(previous);
    kit::SetKey(kit::vk::F9, before);
    kit::ResourceLibrary::unload();
}

}  // namespace
