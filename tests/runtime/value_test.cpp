/*
 * Checks the Value type that holds a text, number, date, logical or nil: which kind each
 * constructor picks, what counts as empty or equal, and what happens when the wrong kind is asked
 * for. Kinds never mix, so 0 is not false and nil is not an empty text. Reading a value as another
 * kind raises an error instead of converting it.
 */
#include "runtime/Value.h"
#include "runtime/RuntimeError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

using runtime::Date;
using runtime::Decimal;
using runtime::Value;

namespace {

TEST(ValueEmpty, EmptyValueOfEachFieldType) {
    struct Case {
        char type;
        int width, decimals;
        Value expected;
        char letter;
    };
    // The type letter may be in lower case. A memo field gives a text, so its letter is C, and an
    // unknown type gives nil, with letter U.
    const Case cases[] = {
        {'C', 4, 0, Value(QStringLiteral("    ")), 'C'},
        {'c', 0, 0, Value(QString()), 'C'},
        {'N', 8, 2, Value(Decimal(0)), 'N'},
        {'D', 8, 0, Value(Date()), 'D'},
        {'L', 1, 0, Value(false), 'L'},
        {'M', 10, 0, Value(QString()), 'C'},
        {'X', 3, 0, Value(), 'U'},
    };
    for (const auto& c : cases) {
        const Value v = Value::emptyFor(c.type, c.width, c.decimals);
        EXPECT_EQ(v, c.expected) << c.type;
        EXPECT_EQ(v.typeLetter(), c.letter) << c.type;
        EXPECT_TRUE(v.isEmpty()) << c.type;
    }
    // Equality ignores the scale, so the comparison above would not notice a lost one.
    EXPECT_EQ(Value::emptyFor('N', 8, 2).number().scale(), 2);
}

TEST(ValueEmpty, WhatCountsAsEmpty) {
    // Tabs and line ends count as blank here, not only spaces.
    EXPECT_TRUE(Value(QStringLiteral(" \t\r\n")).isEmpty());
    EXPECT_FALSE(Value(QStringLiteral("  x")).isEmpty());
    EXPECT_FALSE(Value(Decimal::fromString(u"0.01")).isEmpty());
    EXPECT_FALSE(Value(Date(2026, 1, 1)).isEmpty());
    EXPECT_FALSE(Value(true).isEmpty());
}

TEST(ValueEquality, SameKindAndContent) {
    EXPECT_EQ(Value(Decimal::fromString(u"1.50")), Value(Decimal::fromString(u"1.5")));
    EXPECT_NE(Value("AB"), Value("AB "));  // trailing blanks count
    EXPECT_NE(Value(0), Value(false));
    EXPECT_NE(Value(), Value(QString()));
    EXPECT_NE(Value(Date()), Value());
    EXPECT_EQ(Value("Nómina"), Value(QStringLiteral("Nómina")));
}

TEST(ValueKinds, ConstructorsPickTheIntendedKind) {
    EXPECT_TRUE(Value("1").isCharacter());  // a literal is text, not a logical
    EXPECT_TRUE(Value(1).isNumeric());      // an int is a number, not a logical
    EXPECT_EQ(Value(std::size_t(3)), Value(Decimal(3)));
    EXPECT_EQ(Value(std::int64_t(-4)), Value(-4));
    // Checked while compiling: a double or a char passed by mistake must not build, instead of
    // turning quietly into a number or a logical.
    static_assert(!std::is_constructible_v<Value, double>);
    static_assert(!std::is_constructible_v<Value, char>);
    static_assert(!std::is_constructible_v<Decimal, double>);
    EXPECT_TRUE(Value(true).isLogical());
    EXPECT_TRUE(Value(Date(2026, 5, 1)).isDate());
    EXPECT_TRUE(Value().isNil());
}

TEST(ValueKinds, AskingForTheWrongKindIsARuntimeError) {
    // Written out instead of using EXPECT_THROW so the error's code can be checked too;
    // ADD_FAILURE covers the case where nothing is raised.
    try {
        (void)Value("12").number();
        ADD_FAILURE() << "no error";
    } catch (const runtime::RuntimeError& e) {
        EXPECT_EQ(e.genCode, runtime::kEgArg);
    }
    EXPECT_THROW((void)Value().text(), runtime::RuntimeError);
    EXPECT_THROW((void)Value(1).logical(), runtime::RuntimeError);
    EXPECT_THROW((void)Value(false).date(), runtime::RuntimeError);
}

}  // namespace
