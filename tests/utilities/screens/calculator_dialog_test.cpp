// The desk calculator on its real template: keys and clicks, the displays, the paper roll with
// its colours, the run's calculator kept between openings, and the two buttons to the other tools.
#include "tests/utilities/screens/UtilitiesScreensSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTableView>

#include "kit/DialogDriver.h"
#include "kit/services/MessageScript.h"
#include "utilities/screens/CalculatorDialog.h"
#include "utilities/screens/CalendarWindow.h"

using namespace utilities;
using runtime::Decimal;

namespace utilities_tests {
namespace {

const QColor kEqualsRow(200, 255, 125);
const QColor kOtherRow(255, 255, 200);

// What an opening of the calculator showed when the test left it.
struct Seen {
    QString entry, result;
    QStringList roll;           // "value|mark" with values trimmed
    QList<QColor> rollColours;  // background of each row
    int currentRow = -1;
    bool pointEnabled = true;
    int focused = 0;
};

int idOfMark(QChar mark) {
    if (mark.isDigit()) return 100 + mark.digitValue();
    switch (mark.unicode()) {
        case u'.':
            return 110;
        case u' ':
            return 111;
        case u'-':
            return 401;
        case u'+':
            return 402;
        case u'*':
            return 403;
        case u'/':
            return 404;
        case u'=':
            return 405;
        case u'R':
            return 425;
        case u'<':
            return 426;
    }
    ADD_FAILURE() << "no button for " << mark.toLatin1();
    return 0;
}

// A key of the keyboard for the marks that have one (digits, space, R); the rest are clicked.
void pressMark(kit::DialogDriver& driver, QChar mark, bool byKey) {
    if (byKey && mark.isDigit())
        driver.key(Qt::Key_0 + mark.digitValue(), Qt::NoModifier, QString(mark));
    else if (byKey && mark == u' ')
        driver.key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    else if (byKey && mark == u'R')
        driver.key(Qt::Key_R, Qt::NoModifier, QStringLiteral("r"));
    else
        driver.click(idOfMark(mark));
}

Seen seenIn(kit::Dialog& dialog) {
    kit::DialogDriver driver(dialog);
    Seen seen;
    seen.entry = driver.text(211);
    seen.result = driver.text(200).trimmed();
    auto* view = dialog.widgetAs<QTableView>(212);
    QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        seen.roll << model->index(row, 0).data().toString().trimmed() + u'|' +
                         model->index(row, 1).data().toString();
        seen.rollColours << model->index(row, 0).data(Qt::BackgroundRole).value<QColor>();
    }
    seen.currentRow = view->currentIndex().row();
    seen.pointEnabled = driver.widget(110)->isEnabled();
    seen.focused = driver.focusedId();
    return seen;
}

// The dialog becomes the active window, as on the screen once it opened.
void activate(kit::Dialog& dialog) {
    QApplication::setActiveWindow(&dialog);
    kit::DialogDriver::settle();
}

class CalculatorDialogTest : public UtilitiesScreensTest {
protected:
    // Runs the keys in the calculator, one opening per part between "|"; answers what the last
    // opening showed and what the last opening answered.
    Seen run(const QString& keys, bool byKeys, Decimal* answer = nullptr) {
        Seen seen;
        for (const QString& part : keys.split(u'|')) {
            onDialog(QStringLiteral("CALCULADORA"), [&](kit::Dialog& dialog) {
                kit::DialogDriver driver(dialog);
                activate(dialog);
                EXPECT_EQ(driver.focusedId(), 405);  // the focus opens on "="
                for (const QChar mark : part) {
                    pressMark(driver, mark, byKeys);
                    EXPECT_EQ(driver.focusedId(), 405) << "after " << mark.toLatin1();
                }
                seen = seenIn(dialog);
                if (byKeys)
                    driver.key(Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));  // S closes
                else
                    driver.click(500);
            });
            const Decimal result = QZCALCULADORAORIGINAL();
            if (answer) *answer = result;
        }
        return seen;
    }
};

TEST_F(CalculatorDialogTest, KeySequencesThroughTheTemplate) {
    struct Case {
        const char* keys;
        bool byKeys;
        const char* entry;
        const char* result;
        const char* accumulator;
        QStringList roll;
        const char* box = nullptr;
    };
    const Case cases[] = {
        {"5-", true, "", "5,00", "5", {"C| ", "5,00|-"}},  // the first operator after opening loads 5
        {"5+3=", true, "", "8,00", "8", {"C| ", "5,00|+", "3,00| ", "8,00|="}},
        {"5-3=", false, "", "2,00", "2", {"C| ", "5,00|-", "3,00| ", "2,00|="}},
        {"5+3-", true, "", "2,00", "2", {"C| ", "5,00|+", "3,00|-"}},
        {"5++", false, "", "10,00", "10", {"C| ", "5,00|+", "5,00|+"}},
        {"5/0=", true, "", "5,00", "5", {"C| ", "5,00|/", "5,00|="}, "No se puede dividir entre cero"},
        {"5*=", false, "", "0,00", "0", {"C| ", "5,00|x", "0,00|="}},
        {"R7=", true, "", "0,00", "0", {"|C", "7,00|R", "0,00|="}},
        {"007", true, "7", "0", "0", {"C| "}},
        {".5", false, ".5", "0", "0", {"C| "}},
        {"12 ", true, "-12", "0", "0", {"C| "}},  // the space bar changes the sign
        {"123<", false, "12", "0", "0", {"C| "}},
        {"5-5-3-", true, "", "-3,00", "-3", {"C| ", "5,00|-", "5,00|-", "3,00|-"}},
        // Closing and opening again: the same roll and accumulator, shown as plain number text.
        {"5+3=|", true, "0", "8", "8", {"C| ", "5,00|+", "3,00| ", "8,00|="}},
        {"5-5-|3-", false, "", "-3,00", "-3", {"C| ", "5,00|-", "5,00|-", "3,00|-"}},
        {"5+3=|2+", true, "", "2,00", "2", {"C| ", "5,00|+", "3,00| ", "8,00|=", "| ", "2,00|+"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (c.byKeys ? " by keys" : " by clicks"));
        utilities::resetModuleState();
        kit::MessageScript script;
        if (c.box) script.stop("Calculadora", c.box);
        Decimal answer;
        const Seen seen = run(QString::fromLatin1(c.keys), c.byKeys, &answer);
        EXPECT_EQ(seen.entry, QString::fromUtf8(c.entry));
        EXPECT_EQ(seen.result, QString::fromUtf8(c.result));
        EXPECT_EQ(answer, Decimal::fromString(QString::fromLatin1(c.accumulator)));
        EXPECT_EQ(seen.roll, c.roll);
        ASSERT_EQ(seen.rollColours.size(), c.roll.size());
        for (qsizetype i = 0; i < c.roll.size(); ++i)
            EXPECT_EQ(seen.rollColours[i], c.roll[i].endsWith(u'=') ? kEqualsRow : kOtherRow)
                << c.roll[i].toStdString();
        EXPECT_EQ(seen.currentRow, c.roll.size() - 1);  // the roll stands on its last line
    }
}

TEST_F(CalculatorDialogTest, TheDecimalPointIsDisabledWhileTheEntryHasDecimals) {
    const Seen seen = run(QStringLiteral("1.5."), false);
    EXPECT_EQ(seen.entry, QStringLiteral("1.5"));
    EXPECT_FALSE(seen.pointEnabled);
    EXPECT_EQ(seen.focused, 405);
}

TEST_F(CalculatorDialogTest, KeysPressTheButtonWhoseMarkIsTheKeysCharacter) {
    onDialog(QStringLiteral("CALCULADORA"), [](kit::Dialog& dialog) {
        kit::DialogDriver driver(dialog);
        activate(dialog);
        driver.key(Qt::Key_4, Qt::NoModifier, QStringLiteral("4"));
        driver.key(Qt::Key_Insert);  // Insert is number 45, the code of "-": subtract
        driver.key(Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        driver.key(Qt::Key_Delete);  // Delete is 46, the code of ".": the decimal point
        driver.key(Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
        EXPECT_EQ(driver.text(211), QStringLiteral("1.5"));
        EXPECT_EQ(driver.text(200).trimmed(), QStringLiteral("4,00"));
        // Keys whose character is no mark do nothing: the keypad's digits (96 to 105), "+" of the
        // main keyboard (187), the keypad's "*" (106), F1 (112).
        driver.key(Qt::Key_7, Qt::KeypadModifier, QStringLiteral("7"));
        driver.key(Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
        driver.key(Qt::Key_Asterisk, Qt::KeypadModifier, QStringLiteral("*"));
        EXPECT_EQ(driver.text(211), QStringLiteral("1.5"));
        // The space bar on the focused "=" button changes the sign instead of pressing it.
        ASSERT_EQ(driver.focusedId(), 405);
        driver.key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        EXPECT_EQ(driver.text(211), QStringLiteral("-1.5"));
        EXPECT_EQ(driver.text(200).trimmed(), QStringLiteral("4,00"));
        // Enter on the focused "=" button presses it.
        driver.key(Qt::Key_Return);
        EXPECT_EQ(driver.text(200).trimmed(), QStringLiteral("5,50"));
        driver.key(Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
    });
    EXPECT_EQ(QZCALCULADORAORIGINAL(), Decimal::fromString(QStringLiteral("5.5")));
}

TEST_F(CalculatorDialogTest, LookOfTheDialog) {
    onDialog(QStringLiteral("CALCULADORA"), [](kit::Dialog& dialog) {
        kit::DialogDriver driver(dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" Calculadora"));
        EXPECT_FALSE(dialog.windowIcon().isNull());
        EXPECT_EQ(driver.text(211), QStringLiteral("0"));
        EXPECT_EQ(driver.text(200), QStringLiteral("0"));
        const QPalette entry = driver.widget(211)->palette();
        EXPECT_EQ(entry.color(QPalette::Window), QColor(255, 255, 200));
        EXPECT_EQ(entry.color(QPalette::WindowText), QColor(Qt::black));
        const QPalette result = driver.widget(200)->palette();
        EXPECT_EQ(result.color(QPalette::Window), QColor(Qt::black));
        EXPECT_EQ(result.color(QPalette::WindowText), QColor(50, 250, 50));
        auto* close = dialog.widgetAs<QAbstractButton>(500);
        EXPECT_EQ(close->text(), QStringLiteral("     Salir"));
        EXPECT_FALSE(close->icon().isNull());
        EXPECT_EQ(driver.widget(117)->toolTip(),
                  QStringLiteral(u"Cálculo del NIF,NAF,CCC y dias entre dos fechas"));
        EXPECT_EQ(driver.widget(118)->toolTip(), QStringLiteral(" QzCalcCalendario "));
        EXPECT_EQ(driver.widget(401)->statusTip(), QStringLiteral("Resta"));
        EXPECT_EQ(driver.widget(425)->statusTip(), QStringLiteral(u"Borra todos los cálculos"));
        auto* roll = dialog.widgetAs<QTableView>(212);
        EXPECT_EQ(roll->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("valor"));
        EXPECT_EQ(roll->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral(" "));
        dialog.end();  // the window's close
    });
    EXPECT_EQ(QZCALCULADORAORIGINAL(), Decimal(0));
}

TEST_F(CalculatorDialogTest, TheClearFlagClearsAllAtOpening) {
    QzTCalc calculator;
    calculator.aRolloCalc.push_back({QStringLiteral("5,00"), QStringLiteral("+")});
    calculator.setResult(Decimal(5));
    onDialog(QStringLiteral("CALCULADORA"), [](kit::Dialog& dialog) {
        const Seen seen = seenIn(dialog);
        EXPECT_EQ(seen.roll, QStringList{"|C"});
        EXPECT_EQ(seen.result, QStringLiteral("0"));
        dialog.end();
    });
    EXPECT_EQ(calculadora(calculator, nullptr, QStringLiteral("@E 999,999.99"), true), Decimal(0));
    EXPECT_EQ(calculator.cPatronSalida, QStringLiteral("@E 999,999.99"));
    EXPECT_EQ(calculator.cUltimaop, QStringLiteral("R"));
}

TEST_F(CalculatorDialogTest, WithoutTheTemplateAStopBoxSaysSo) {
    kit::ResourceLibrary::unload();
    kit::MessageScript script;
    script.stop("Calculadora", "No se encuentra el recurso CALCULADORA en QZ.DLL.");
    EXPECT_EQ(QZCALCULADORAORIGINAL(), Decimal(0));
    EXPECT_TRUE(moduleState().CalculatorInstance.has_value());
}

TEST_F(CalculatorDialogTest, PerpetualCalendarsBelongToTheCalculator) {
    QList<QPointer<kit::Dialog>> calendars;
    onDialog(QStringLiteral("Calendario Perpetuo"), [&](kit::Dialog& dialog) { calendars << &dialog; });
    QPointer<kit::Dialog> calculator;
    onDialog(QStringLiteral("CALCULADORA"), [&](kit::Dialog& dialog) {
        calculator = &dialog;
        kit::DialogDriver driver(dialog);
        driver.click(118);
        driver.click(118);  // each press opens another
        ASSERT_EQ(calendars.size(), 2);
        for (const auto& calendar : calendars) {
            ASSERT_TRUE(calendar);
            EXPECT_EQ(calendar->parentWidget(), &dialog);
            EXPECT_TRUE(calendar->isVisible());
            EXPECT_FALSE(calendar->isModal());
        }
        driver.click(500);
    });
    QZCALCULADORAORIGINAL();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(calculator);
    for (const auto& calendar : calendars) EXPECT_FALSE(calendar);  // closed together with it
}

TEST_F(CalculatorDialogTest, TheCheckDigitCalculatorOpensOverTheCalculator) {
    QWidget* parent = nullptr;
    QWidget* calculatorWindow = nullptr;
    onDialog(QStringLiteral("OTROSCAL"), [&](kit::Dialog& dialog) {
        parent = dialog.parentWidget();
        dialog.end();
    });
    onDialog(QStringLiteral("CALCULADORA"), [&](kit::Dialog& dialog) {
        calculatorWindow = &dialog;
        kit::DialogDriver(dialog).click(117);
        dialog.end();
    });
    QZCALCULADORAORIGINAL();
    EXPECT_NE(parent, nullptr);
    EXPECT_EQ(parent, calculatorWindow);
}

}  // namespace
}  // namespace utilities_tests
