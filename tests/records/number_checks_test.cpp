#include "records/NumberChecks.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace records;

namespace {

enum class Kind { Document, Affiliation, Account };

// One row per input: for documents the stored form, the key and the error;
// for the two Social Security numbers only the error (empty means valid).
struct Case {
    Kind kind;
    QString input;
    std::optional<QString> stored;
    std::optional<QString> key;
    QString error;
};

const QString kDoc = QStringLiteral("DNI/NIE incorrecto");
const QString kNaf = QStringLiteral(u"Número de afiliación incorrecto");
const QString kCcc = QStringLiteral("Incorrecto");
const QString kBlank10 = QString(10, u' ');

Case doc(const char* input, const char* stored, const char* key, const QString& error = {}) {
    return {Kind::Document, QString::fromUtf8(input), QString::fromUtf8(stored), QString::fromUtf8(key),
            error};
}

Case naf(const char* input, const QString& error = {}) {
    return {Kind::Affiliation, QString::fromUtf8(input), std::nullopt, std::nullopt, error};
}

Case ccc(const char* input, const QString& error = {}) {
    return {Kind::Account, QString::fromUtf8(input), std::nullopt, std::nullopt, error};
}

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        // Empty documents are allowed.
        doc("", "          ", ""),
        doc("     ", "          ", ""),
        // DNI: normalised, padded to 9 digits; the key drops the letter.
        doc("12.345.678-z", "012345678Z", "012345678"),
        doc("12345678Z", "012345678Z", "012345678"),
        doc("0012345678Z", "012345678Z", "012345678"),
        doc("123456789B", "123456789B", "123456789"),
        doc("12345678", "12345678  ", "012345678", kDoc),
        doc("12345678A", "12345678A ", "012345678", kDoc),
        doc("1234567890T", "1234567890", "1234567890T", kDoc),
        // A failed document keeps what was typed, cut to 10 characters.
        doc("12.345.678-A", "12.345.678", "012345678", kDoc),
        doc("ABCDEFGHIJKL", "ABCDEFGHIJ", "ABCDEFGHIJKL", kDoc),
        // NIE: series letter, "0", 7 digits, letter of the series digit + number.
        doc("X1234567L", "X01234567L", "X01234567"),
        doc("x-1234567-l", "X01234567L", "X01234567"),
        doc("X01234567L", "X01234567L", "X01234567"),
        doc("Y1234567X", "Y01234567X", "Y01234567"),
        doc("Z1234567R", "Z01234567R", "Z01234567"),
        doc("X1234567X", "X1234567X ", "X01234567", kDoc),
        doc("X12345678L", "X12345678L", "X12345678L", kDoc),
        // The sibling program's NIE form has the same key as the NIE.
        doc("0X1234567L", "0X1234567L", "X01234567", kDoc),
        // K, L and M: the number's own letter; keyed like a NIE.
        doc("K1234567L", "K01234567L", "K01234567"),
        doc("K01234567L", "K01234567L", "K01234567"),
        doc("L1234567L", "L01234567L", "L01234567"),
        doc("m.1234567.l", "M01234567L", "M01234567"),
        doc("K1234567A", "K1234567A ", "K01234567", kDoc),
        // CIF: A/B/E/H need the control digit, N/P/Q/R/S/W the letter, others either.
        doc("B12345674", "B12345674 ", "B12345674"),
        doc("b-1234567-4", "B12345674 ", "B12345674"),
        doc("B1234567D", "B1234567D ", "B1234567D", kDoc),
        doc("P1234567D", "P1234567D ", "P1234567D"),
        doc("P12345674", "P12345674 ", "P12345674", kDoc),
        doc("C12345674", "C12345674 ", "C12345674"),
        doc("C1234567D", "C1234567D ", "C1234567D"),
        doc("I12345674", "I12345674 ", "I12345674", kDoc),
        doc("B1234567", "B1234567  ", "B1234567", kDoc),

        // Affiliation numbers: province 2, number 8, control 2.
        naf(""),
        naf("   "),
        naf("281234567840"),
        naf("280123456742"),
        naf(" 281234567840 "),
        naf("281234567841", kNaf),
        naf("280123456785", kNaf),  // control of the plain 10 digits, not the published rule
        naf("28/12345678/40", kNaf),
        naf("28123456784", kNaf),
        naf("28123456784A", kNaf),

        // Contribution account codes: province 2, number 7, control 2.
        ccc(""),
        ccc("28123456742"),
        ccc("28012345652"),
        ccc(" 28012345652 "),
        ccc("28123456743", kCcc),
        ccc("28012345666", kCcc),  // control of the plain 9 digits, not the published rule
        ccc("2812345674", kCcc),
        ccc("2812345674A", kCcc),
    };
    return table;
}

QString describe(const Case& c) {
    return QStringLiteral("input \"%1\"").arg(c.input);
}

TEST(NumberChecks, EveryCaseOfTheTable) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(describe(c).toStdString());
        QString error = QStringLiteral("left over");
        switch (c.kind) {
            case Kind::Document:
                EXPECT_EQ(QZDOCFMT(c.input, error), *c.stored);
                EXPECT_EQ(error, c.error);
                EXPECT_EQ(QZDOCKEY(c.input), *c.key);
                break;
            case Kind::Affiliation:
                EXPECT_EQ(QZCHKSS(c.input, error), c.error.isEmpty());
                EXPECT_EQ(error, c.error);
                break;
            case Kind::Account:
                EXPECT_EQ(QZCHKCCC(c.input, error), c.error.isEmpty());
                EXPECT_EQ(error, c.error);
                break;
        }
    }
}

// A stored form read back (as the forms and the import do) must stay the same
// document with the same key as the text it came from.
TEST(NumberChecks, StoredFormsAreStableAndKeepTheirKey) {
    for (const Case& c : cases()) {
        if (c.kind != Kind::Document || !c.error.isEmpty()) continue;
        SCOPED_TRACE(describe(c).toStdString());
        QString error;
        EXPECT_EQ(QZDOCFMT(*c.stored, error), *c.stored);
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(QZDOCKEY(*c.stored), *c.key);
    }
}

TEST(NumberChecks, SiblingNieFormBecomesTheStoredForm) {
    EXPECT_EQ(QZNIEVELARNO(QStringLiteral("0X1234567L")), QStringLiteral("X01234567L"));
    EXPECT_EQ(QZNIEVELARNO(QStringLiteral("0Z1234567R")), QStringLiteral("Z01234567R"));
    for (const char* unchanged : {"X01234567L", "0X123456LL", "0K1234567L", "0X1234567", "0X12345678", ""}) {
        const QString text = QString::fromUtf8(unchanged);
        EXPECT_EQ(QZNIEVELARNO(text), text) << unchanged;
    }
}

TEST(NumberChecks, AccountControlDigits) {
    struct Row {
        const char* province;
        const char* number;
        const char* control;
    };
    const Row rows[] = {
        {"28", "1234567", "42"}, {"28", "0123456", "52"},  // a leading zero of 7 digits is dropped
        {"28", "123456", "52"},  {"28", "12345", "06"},    // up to 5 digits are padded to 6
        {"28", "123", "06"},     {" 28 ", " 1234567 ", "42"}, {"28", "", "  "}, {"28", "   ", "  "},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QZCTRL97(QString::fromUtf8(row.province), QString::fromUtf8(row.number)),
                  QString::fromUtf8(row.control))
            << row.province << "/" << row.number;
}

TEST(NumberChecks, AffiliationControlDigitsAreThoseTheCheckAccepts) {
    struct Row {
        const char* province;
        const char* number;
        const char* control;
    };
    const Row rows[] = {
        {"28", "12345678", "40"}, {"28", "1234567", "42"},
        {"28", "01234567", "42"},  // leading zero of 8 dropped
        {"28", "123456", "66"},   {"28", "123", "20"},
        {"28", "", "  "},
    };
    for (const Row& row : rows) {
        const QString province = QString::fromUtf8(row.province);
        const QString number = QString::fromUtf8(row.number);
        const QString control = affiliationControl(province, number);
        EXPECT_EQ(control, QString::fromUtf8(row.control)) << row.province << "/" << row.number;
        if (number.isEmpty()) continue;
        QString error;
        EXPECT_TRUE(QZCHKSS(province + number.rightJustified(8, u'0') + control, error)) << row.number;
    }
}

TEST(NumberChecks, SmallHelpers) {
    EXPECT_EQ(QZNORM(QStringLiteral(u" ñ-1.2 3 ")), QStringLiteral(u"Ñ123"));
    EXPECT_EQ(QZSINCEROS(QStringLiteral("000")), QStringLiteral("0"));
    EXPECT_EQ(QZSINCEROS(QStringLiteral("00120")), QStringLiteral("120"));
    EXPECT_EQ(QZSINCEROS(QString()), QString());
    EXPECT_FALSE(QZSOLODIG(QString()));
    EXPECT_TRUE(QZSOLODIG(QStringLiteral("0123")));
    EXPECT_FALSE(QZSOLODIG(QStringLiteral("12a")));
    EXPECT_FALSE(QZSOLODIG(QStringLiteral(" 12")));
    EXPECT_EQ(QZLETRANIF(12345678), QStringLiteral("Z"));
    EXPECT_EQ(QZLETRANIF(0), QStringLiteral("T"));
    EXPECT_EQ(QZLETRANIF(22), QStringLiteral("E"));
    EXPECT_EQ(QZLETRANIF(23), QStringLiteral("T"));
}

}  // namespace
