// The month prompt on its real template: the month typed or nothing, and a missing template.
#include <gtest/gtest.h>

#include <QLabel>

#include "kit/Dialog.h"
#include "kit/DialogDriver.h"
#include "kit/ResourceLibrary.h"
#include "kit/services/MessageScript.h"
#include "payroll/screens/MonthPrompt.h"
#include "runtime/Clock.h"

using namespace payroll;

namespace {

TEST(MonthPromptTest, AnswersTheMonthOrNothing) {
    struct Case {
        const char* year;
        const char* month;
        bool all;
        bool accept;
        std::optional<QString> answer;
        bool refused;
    };
    const Case cases[] = {
        {"2026", "3", false, true, QStringLiteral("202603"), false},
        {"1900", "12", true, true, QStringLiteral("190012"), false},
        {"1899", "1", false, true, std::nullopt, true},
        {"2101", "1", false, true, std::nullopt, true},
        {"2026", "13", false, true, std::nullopt, true},
        {"2026", "0", false, true, std::nullopt, true},
        {"2026", "5", false, false, std::nullopt, false},
    };
    ASSERT_NE(kit::ResourceLibrary::load(QStringLiteral(NODIRA_BINARY_DIR "/QZ.DLL")), 0u);
    runtime::Clock::setFixedToday(QDate(2026, 4, 2));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.year) + "/" + c.month);
        QString shownYear, shownMonth, label, title;
        kit::Dialog::Hook previous = kit::Dialog::setHook([&](kit::Dialog& d) {
            title = d.windowTitle();
            label = d.widgetAs<QLabel>(1001)->text();
            kit::DialogDriver driver(d);
            shownYear = driver.text(1002).trimmed();
            shownMonth = driver.text(1003).trimmed();
            driver.typeInto(1002, QString::fromLatin1(c.year));
            driver.typeInto(1003, QString::fromLatin1(c.month));
            if (c.all) driver.click(1004);
            driver.click(c.accept ? 101 : 102);
        });
        kit::MessageScript script;
        if (c.refused) script.stop("Nóminas", "Indique un año y mes válidos.");
        const std::optional<MonthChoice> got = QZPIDEMES("Nueva nómina", "ANA PÉREZ");
        kit::Dialog::setHook(previous);
        EXPECT_EQ(title, QStringLiteral("Nueva nómina"));
        EXPECT_EQ(label, QStringLiteral("ANA PÉREZ"));
        EXPECT_EQ(shownYear, QStringLiteral("2026"));
        EXPECT_EQ(shownMonth, QStringLiteral("4"));
        ASSERT_EQ(got.has_value(), c.answer.has_value());
        if (got) {
            EXPECT_EQ(got->month, *c.answer);
            EXPECT_EQ(got->allRelations, c.all);
        }
    }
    runtime::Clock::reset();
    kit::ResourceLibrary::unload();
}

TEST(MonthPromptTest, AMissingTemplateIsAStopBoxNotAnEnd) {
    kit::ResourceLibrary::unload();
    kit::MessageScript script;
    script.stop("Nóminas", "No se encuentra el recurso QZ_MES en QZ.DLL.");
    EXPECT_FALSE(QZPIDEMES("Nueva nómina", "ANA").has_value());
}

}  // namespace
