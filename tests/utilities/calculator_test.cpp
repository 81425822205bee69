// The desk calculator's rules, key by key: displays, accumulator and paper roll.
#include <gtest/gtest.h>

#include "tests/support/Printers.h"

#include "kit/services/MessageScript.h"
#include "utilities/CalculatorSession.h"

using namespace utilities;
using runtime::Decimal;

namespace {

// Keys: digits, "." point, "s" sign, "<" delete last digit, "+" "-" "*" "/" "=" operators,
// "R" clear all, "|" closes the calculator and opens it again (a new session).
void press(std::unique_ptr<CalculatorSession>& session, QzTCalc& calc, QChar key) {
    CalculatorSession& s = *session;
    switch (key.unicode()) {
        case u'.':
            return s.decimalPoint();
        case u's':
            return s.changeSign();
        case u'<':
            return s.deleteLastDigit();
        case u'+':
            return s.add();
        case u'-':
            return s.subtract();
        case u'*':
            return s.multiply();
        case u'/':
            return s.divide();
        case u'=':
            return s.result();
        case u'R':
            return s.clearAll();
        case u'|':
            session = std::make_unique<CalculatorSession>(calc);
            return;
        default:
            ASSERT_TRUE(key.isDigit()) << key.toLatin1();
            s.digit(key.digitValue());
    }
}

// The roll as "value|mark" with the value trimmed, one entry per line.
QStringList rollOf(const QzTCalc& calc) {
    QStringList lines;
    for (const RollLine& line : calc.aRolloCalc) lines << line.value.trimmed() + u'|' + line.mark;
    return lines;
}

TEST(CalculatorTest, KeySequencesGiveDisplaysAccumulatorAndRoll) {
    struct Case {
        const char* keys;
        const char* entry;   // the entry display
        const char* result;  // the result display, trimmed
        const char* accumulator;
        QStringList roll;  // "value|mark", values trimmed
        const char* box = nullptr;
    };
    const Case cases[] = {
        {"5-", "", "5,00", "5", {"C| ", "5,00|-"}},  // the first operator loads the amount
        {"5+3=", "", "8,00", "8", {"C| ", "5,00|+", "3,00| ", "8,00|="}},
        {"5-3=", "", "2,00", "2", {"C| ", "5,00|-", "3,00| ", "2,00|="}},
        {"5+3-",
         "",
         "2,00",
         "2",
         {"C| ", "5,00|+", "3,00|-"}},  // each operator applies to the amount before it
        {"5++", "", "10,00", "10", {"C| ", "5,00|+", "5,00|+"}},  // the repeat operand goes in again
        {"5+3=+", "", "8,00", "8", {"C| ", "5,00|+", "3,00| ", "8,00|=", "8,00|+"}},  // = clears the repeat
        {"5/0=", "", "5,00", "5", {"C| ", "5,00|/", "5,00|="}, "No se puede dividir entre cero"},
        {"5*=", "", "0,00", "0", {"C| ", "5,00|x", "0,00|="}},
        {"R7=", "", "0,00", "0", {"|C", "7,00|R", "0,00|="}},  // the roll starts again
        {"007", "7", "0", "0", {"C| "}},                       // leading zeros are dropped
        {".5", ".5", "0", "0", {"C| "}},
        {"5-5-3-",
         "",
         "-3,00",
         "-3",
         {"C| ", "5,00|-", "5,00|-", "3,00|-"}},  // a running 0 keeps its operator
        {"5-5-3*2=", "", "0,00", "0", {"C| ", "5,00|-", "5,00|-", "3,00|x", "2,00| ", "0,00|="}},
        {"5+3=2+",
         "",
         "2,00",
         "2",
         {"C| ", "5,00|+", "3,00| ", "8,00|=", "| ", "2,00|+"}},  // a new calculation
        {"12s", "-12", "0", "0", {"C| "}},
        {"12s+", "", "-12,00", "-12", {"C| ", "-12,00|+"}},
        {"123<", "12", "0", "0", {"C| "}},
        {"1.5.", "1.5", "0", "0", {"C| "}},  // no second point while the entry has decimals
        {"6/4=", "", "1,50", "1.5", {"C| ", "6,00|/", "4,00| ", "1,50|="}},
        {"5+3=|",
         "0",
         "8",
         "8",
         {"C| ", "5,00|+", "3,00| ", "8,00|="}},  // reopened: same roll and accumulator
        {"5+3=|2+", "", "2,00", "2", {"C| ", "5,00|+", "3,00| ", "8,00|=", "| ", "2,00|+"}},
        {"5-5-|3-",
         "",
         "-3,00",
         "-3",
         {"C| ", "5,00|-", "5,00|-", "3,00|-"}},      // the empty state survives reopening
        {"5+R+", "", "5,00", "5", {"|C", "5,00|+"}},  // clear-all keeps the repeat operand
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        QzTCalc calc;
        auto session = std::make_unique<CalculatorSession>(calc);
        kit::MessageScript script;
        if (c.box) script.stop("Calculadora", c.box);
        for (const char* key = c.keys; *key; ++key) press(session, calc, QChar::fromLatin1(*key));
        EXPECT_EQ(session->entryDisplay(), QString::fromUtf8(c.entry));
        EXPECT_EQ(session->resultDisplay().trimmed(), QString::fromUtf8(c.result));
        EXPECT_EQ(calc.nResult(), Decimal::fromString(QString::fromLatin1(c.accumulator)));
        EXPECT_EQ(rollOf(calc), c.roll);
        EXPECT_EQ(session->rollRow(), int(calc.aRolloCalc.size()));
    }
}

TEST(CalculatorTest, ClearAllStartsTheRollAgainAndSevenEqualsGivesZero) {
    QzTCalc calc;
    CalculatorSession session(calc);
    session.digit(4);
    session.add();
    session.clearAll();
    EXPECT_EQ(rollOf(calc), QStringList{"|C"});
    EXPECT_EQ(session.rollRow(), 1);
    EXPECT_EQ(session.resultDisplay(), QStringLiteral("0"));
    EXPECT_EQ(calc.cUltimaop, QStringLiteral("R"));
    EXPECT_TRUE(calc.isEmpty());
    session.digit(7);
    session.result();
    EXPECT_EQ(rollOf(calc), (QStringList{"|C", "7,00|R", "0,00|="}));
    EXPECT_EQ(calc.nResult(), Decimal(0));
}

TEST(CalculatorTest, OutputPictureAndEntryState) {
    QzTCalc calc;
    EXPECT_EQ(calc.aRolloCalc, (std::vector<RollLine>{{"C", " "}}));
    CalculatorSession session(calc);
    EXPECT_EQ(calc.cPatronSalida, kOutputPicture);  // none given, none stored
    EXPECT_EQ(session.entryDisplay(), QStringLiteral("0"));
    for (int d : {1, 2, 3, 4, 5, 6, 7}) session.digit(d);
    session.decimalPoint();
    session.digit(5);
    EXPECT_FALSE(session.decimalPointEnabled());
    session.add();
    EXPECT_EQ(calc.aRolloCalc.back().value, QStringLiteral("      1.234.567,50 "));
    EXPECT_EQ(calc.cUltima, QStringLiteral("5"));
    EXPECT_EQ(calc.cUltimaop, QStringLiteral("+"));
    // Beyond the picture the value shows as asterisks; the accumulator stays exact.
    for (int i = 0; i < 13; ++i) session.digit(9);
    session.add();
    EXPECT_EQ(calc.aRolloCalc.back().value, QString(18, u'*') + u' ');
    EXPECT_EQ(calc.nResult(), Decimal::fromString(QStringLiteral("10000001234566.5")));
    // End() gives back the new object's state.
    calc.End();
    EXPECT_EQ(calc.aRolloCalc, (std::vector<RollLine>{{"C", " "}}));
    EXPECT_TRUE(calc.isEmpty());
    EXPECT_TRUE(calc.cUltima.isEmpty());
    EXPECT_TRUE(calc.cUltimaop.isEmpty());
}

TEST(CalculatorTest, NumbersBeyondTheExactRangeAreRefusedNotWrapped) {
    QzTCalc calc;
    CalculatorSession session(calc);
    for (int i = 0; i < 60; ++i) session.digit(9);
    const qsizetype kept = session.entryText().size();
    EXPECT_GT(kept, 30);
    EXPECT_LT(kept, 60);  // the keys that would not fit were not taken
    EXPECT_EQ(session.entryDisplay(), session.entryText());
    session.multiply();
    for (int i = 0; i < 20; ++i) session.digit(9);
    kit::MessageScript script;
    script.stop("Calculadora", "El número es demasiado grande para la calculadora");
    session.result();
    EXPECT_EQ(calc.nResult(), Decimal::fromString(QString(kept, u'9')));  // unchanged
    EXPECT_EQ(calc.aRolloCalc.back().mark, QStringLiteral("="));
}

TEST(CalculatorTest, LeadingNumberOfTheEntryText) {
    EXPECT_EQ(leadingNumber(QStringLiteral("-12")), Decimal(-12));
    EXPECT_EQ(leadingNumber(QStringLiteral(".5")), Decimal::fromString(QStringLiteral("0.5")));
    EXPECT_EQ(leadingNumber(QStringLiteral("5.")), Decimal(5));
    EXPECT_EQ(leadingNumber(QStringLiteral("5..3")), Decimal(5));
    EXPECT_EQ(leadingNumber(QString()), Decimal(0));
    EXPECT_EQ(leadingNumber(QStringLiteral("-")), Decimal(0));
    EXPECT_FALSE(leadingNumber(QString(45, u'9')).has_value());
}

}  // namespace
