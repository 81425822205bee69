// The check-digit calculator's rules: document letters, Social Security controls, days between
// dates, bank control digits and the IBAN, the long remainder and the trace.
#include <gtest/gtest.h>

#include "tests/support/Printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "runtime/Clock.h"
#include "utilities/CheckDigits.h"

using namespace utilities;
using runtime::Date;

namespace {

TEST(CheckDigitsTest, DocumentLetters) {
    const std::pair<const char*, const char*> cases[] = {
        {"12345678", "Z"},   {"12345678Z", "Z"},    {"12345678A", "Z"},  // a typed letter is ignored
        {"X1234567", "L"},   {"  X1234567", "L"},   {"X1234567L", "L"},  // NIE: X counts as 0
        {"Y1234567", "X"},   {"Z1234567", "R"},                          // Y as 1, Z as 2
        {"", "T"},           {"            ", "T"},                      // blank: the letter of 0
        {"K1234567", "T"},   {"L1234567", "T"},     {"M1234567", "T"},   // no leading digits
        {" 12345678 ", "Z"}, {"00012345678", "Z"},
    };
    for (const auto& [text, letter] : cases)
        EXPECT_EQ(documentLetter(QString::fromUtf8(text)), letter) << text;
}

TEST(CheckDigitsTest, AffiliationAndAccountControls) {
    EXPECT_EQ(affiliationControl("28", "12345678"), QStringLiteral("40"));
    EXPECT_EQ(affiliationControl("28", "1234567"), QStringLiteral("42"));
    EXPECT_EQ(affiliationControl("28", "01234567"), QStringLiteral("42"));
    EXPECT_EQ(affiliationControl("28", "        "), QStringLiteral("  "));
    EXPECT_EQ(accountControl("28", "1234567"), QStringLiteral("42"));
    EXPECT_EQ(accountControl("28", "123456"), QStringLiteral("52"));
    EXPECT_EQ(accountControl("28", "0123456"), QStringLiteral("52"));
    EXPECT_EQ(accountControl("28", ""), QStringLiteral("  "));
}

TEST(CheckDigitsTest, DaysBetweenDates) {
    struct Case {
        Date first, second;
        std::int64_t days;
        Date wantFirst, wantSecond;
        std::int64_t wantDays;
    };
    const Date jan1(2026, 1, 1), jan31(2026, 1, 31);
    const Case cases[] = {
        {jan1, jan31, 0, jan1, jan31, 31},
        {jan31, jan1, 0, jan31, jan1, 31},         // either order
        {jan1, Date(), 31, jan1, jan31, 31},       // the second date from the count
        {Date(), jan31, 31, jan1, jan31, 31},      // the first date from the count
        {jan1, jan31, 5, jan1, jan31, 31},         // two dates override a count just typed
        {jan1, Date(), 0, jan1, Date(), 0},        // nothing to complete
        {Date(), Date(), 10, Date(), Date(), 10},  // no date to count from
        {jan1, jan1, 0, jan1, jan1, 1},            // both days counted
        {Date(9999, 12, 1), Date(), 999999, Date(9999, 12, 1), Date(), 999999},  // beyond the last date
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.toText().toStdString() + " " + c.second.toText().toStdString() + " " +
                     std::to_string(c.days));
        Date first = c.first, second = c.second;
        std::int64_t days = c.days;
        completeDates(first, second, days);
        EXPECT_EQ(first, c.wantFirst);
        EXPECT_EQ(second, c.wantSecond);
        EXPECT_EQ(days, c.wantDays);
    }
}

TEST(CheckDigitsTest, BankControlDigitsAndIban) {
    EXPECT_EQ(bankControl("2100", "0418", "0200051332"), QStringLiteral("45"));
    EXPECT_EQ(bankControl("1234", "1234", "1234567890"), QStringLiteral("16"));
    EXPECT_EQ(bankControl("2100", "0418", "02-0005.1332"), QStringLiteral("45"));  // separators left out
    EXPECT_EQ(bankControl("    ", "    ", "          "), QStringLiteral("00"));    // 11 - 0 gives 0

    const auto iban = ibanGroups("2100", "0418", "45", "0200051332");
    ASSERT_TRUE(iban.has_value());
    EXPECT_EQ(*iban, (std::array<QString, 6>{"ES91", "2100", "0418", "4502", "0005", "1332"}));
    const auto other = ibanGroups("1234", "1234", "16", "1234567890");
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ((*other)[0], QStringLiteral("ES77"));

    // Incomplete: no IBAN (the labels keep what they showed).
    EXPECT_EQ(bankControl("210", "0418", "0200051332").size(), 2);
    EXPECT_FALSE(
        ibanGroups("210", "0418", bankControl("210", "0418", "0200051332"), "0200051332").has_value());
    EXPECT_FALSE(ibanGroups("2100", "0418", "45", "020005133").has_value());
    EXPECT_FALSE(ibanGroups("21 0", "0418", "45", "0200051332").has_value());
}

TEST(CheckDigitsTest, LongRemainderIsExact) {
    EXPECT_EQ(QZCALCMODSTRING("12345678901234567890123456", 97), 56);
    EXPECT_EQ(QZCALCMODSTRING("99999999999999999999999999", 97), 30);
    EXPECT_EQ(QZCALCMODSTRING("7", 97), 7);
    EXPECT_EQ(QZCALCMODSTRING("", 97), 0);
    EXPECT_EQ(QZCALCMODSTRING("12345678", 23), 14);
}

TEST(CheckDigitsTest, TraceLinesGoToTheDialogLog) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    runtime::Clock::setFixedNow(QDateTime(QDate(2026, 3, 9), QTime(10, 5, 7)));
    QZCALCTRAZA(QStringLiteral("OtrosCal: construir"));
    QZCALCTRAZA(QStringLiteral("OtrosCal: cerrado"));
    runtime::Clock::reset();
    QFile log(QStringLiteral("qz_dialogos.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("09-03-2026 10:05:07 OtrosCal: construir\r\n"
                                        "09-03-2026 10:05:07 OtrosCal: cerrado\r\n"));
    log.close();
    QDir::setCurrent(before);
}

}  // namespace
