// Pictures of the calculator with a paper roll, the check-digit calculator and the perpetual
// calendar for the documentation: run with NODIRA_SCREENSHOT_DIR set (under a real X server for
// true fonts).
#include "tests/utilities/screens/UtilitiesScreensSupport.h"

#include <QApplication>
#include <QDir>

#include "kit/DialogDriver.h"
#include "utilities/screens/CalculatorDialog.h"
#include "utilities/screens/CalendarWindow.h"
#include "utilities/screens/CheckDigitDialog.h"

using namespace utilities;

namespace utilities_tests {
namespace {

class UtilityScreenshots : public UtilitiesScreensTest {
protected:
    void SetUp() override {
        folder_ = qEnvironmentVariable("NODIRA_SCREENSHOT_DIR");
        if (folder_.isEmpty()) GTEST_SKIP() << "set NODIRA_SCREENSHOT_DIR to save the utilities' pictures";
        folder_ = QDir(folder_).absolutePath();  // before the test moves to its own folder
        UtilitiesScreensTest::SetUp();
        QDir().mkpath(folder_);
    }
    void TearDown() override {
        if (!folder_.isEmpty()) UtilitiesScreensTest::TearDown();
    }
    void save(QWidget& window, const QString& name) {
        kit::DialogDriver::settle();
        QApplication::processEvents();
        const QString file = QDir(folder_).filePath(name);
        EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
    }
    static void clickMarks(kit::DialogDriver& driver, const QString& marks) {
        for (const QChar mark : marks) {
            if (mark.isDigit())
                driver.click(100 + mark.digitValue());
            else if (mark == u'.')
                driver.click(110);
            else
                driver.click(401 + int(QStringLiteral("-+*/=").indexOf(mark)));
        }
    }

    QString folder_;
};

TEST_F(UtilityScreenshots, CalculatorCheckDigitsAndCalendar) {
    onDialog(QStringLiteral("CALCULADORA"), [this](kit::Dialog& dialog) {
        kit::DialogDriver driver(dialog);
        clickMarks(driver, QStringLiteral("1250.5+349.5+87-=12*3=46.8"));
        save(dialog, QStringLiteral("calculator-paper-roll.png"));
        dialog.end();
    });
    QZCALCULADORAORIGINAL();

    onDialog(QStringLiteral("OTROSCAL"), [this](kit::Dialog& dialog) {
        kit::DialogDriver driver(dialog);
        driver.typeInto(301, QStringLiteral("X1234567"));
        driver.typeInto(302, QStringLiteral("28"));
        driver.typeInto(303, QStringLiteral("12345678"));
        driver.typeInto(304, QStringLiteral("28"));
        driver.typeInto(305, QStringLiteral("1234567"));
        driver.typeInto(306, QStringLiteral("01012026"));
        driver.typeInto(307, QStringLiteral("31012026"));
        driver.typeInto(310, QStringLiteral("2100"));
        driver.typeInto(311, QStringLiteral("0418"));
        driver.typeInto(313, QStringLiteral("0200051332"));
        driver.focus(301);
        save(dialog, QStringLiteral("check-digit-calculator.png"));
        dialog.end();
    });
    QZCALCOTROSCAL(nullptr);

    QPointer<kit::Dialog> calendar;
    onDialog(kCalendarTitle, [&](kit::Dialog& dialog) { calendar = &dialog; });
    runtime::Clock::setFixedToday(QDate(2026, 3, 18));
    QZCALCCALENDARIO(runtime::Date(2026, 3, 9));
    kit::DialogDriver::settle();
    ASSERT_TRUE(calendar);
    save(*calendar, QStringLiteral("perpetual-calendar.png"));
    calendar->end();
}

}  // namespace
}  // namespace utilities_tests
