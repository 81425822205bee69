// Whole-record puts and field look-ups by name on work areas: putRecord()
// must store and raise exactly what fieldPut() of each value in turn does.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/Database.h"
#include "runtime/RuntimeError.h"
#include "tests/runtime/PeopleFolder.h"

using runtime::Database;
using runtime::Date;
using runtime::Decimal;
using runtime::ShareMode;
using runtime::Value;
using runtime::WorkArea;

namespace {

// What a put left behind: the record's bytes and the error raised, if any.
struct Outcome {
    std::string record;
    bool raised = false;
    QString description, fileName, operation;
    int genCode = 0, subCode = 0;
};

Outcome outcomeOf(WorkArea& area, const std::function<void()>& put) {
    Outcome o;
    try {
        put();
    } catch (const runtime::RuntimeError& e) {
        o.raised = true;
        o.description = e.description;
        o.fileName = QString(e.fileName)
                         .replace(area.alias(), QStringLiteral("<table>"));  // the two tables' names differ
        o.operation = e.operation;
        o.genCode = e.genCode;
        o.subCode = e.subCode;
    }
    o.record = std::string(area.table().record());
    return o;
}

void expectSame(const Outcome& byFields, const Outcome& whole) {
    EXPECT_EQ(whole.record, byFields.record);
    EXPECT_EQ(whole.raised, byFields.raised);
    EXPECT_EQ(whole.description, byFields.description);
    EXPECT_EQ(whole.fileName, byFields.fileName);
    EXPECT_EQ(whole.operation, byFields.operation);
    EXPECT_EQ(whole.genCode, byFields.genCode);
    EXPECT_EQ(whole.subCode, byFields.subCode);
}

class WorkAreaRecordTest : public PeopleFolderTest {
protected:
    WorkAreaRecordTest() : PeopleFolderTest({"UNO", "DOS"}) {}
    // Puts values on each area's current record, one by fieldPut() and the
    // other by putRecord(); answers whether they raised.
    static bool compare(WorkArea& byFields, WorkArea& whole, const std::vector<Value>& values) {
        const Outcome a = outcomeOf(byFields, [&] {
            for (size_t i = 0; i < values.size(); ++i) byFields.fieldPut(int(i) + 1, values[i]);
        });
        const Outcome b = outcomeOf(whole, [&] { whole.putRecord(values); });
        expectSame(a, b);
        return a.raised;
    }
};

TEST_F(WorkAreaRecordTest, PutRecordStoresAndRaisesWhatFieldPutsDo) {
    struct Case {
        const char* what;
        std::vector<Value> values;
        bool raises;
    };
    const Case cases[] = {
        {"every field", {"0001", "ANA PÉREZ", Decimal::fromString(u"12.5"), Date(2026, 3, 19), true}, false},
        {"fewer values than fields", {"0002", "LUIS"}, false},
        {"no values", {}, false},
        {"blanks past the width are dropped", {"0003", QStringLiteral("BEA") + QString(30, u' ')}, false},
        {"a text too wide", {"0004", QString(21, u'X'), Decimal(1)}, true},
        {"a value of another kind", {"0005", "EVA", Value("1")}, true},
        {"a number too wide", {"0006", "RAÚL", Decimal(123456)}, true},
        {"a character outside Windows-1252", {"0007", QStringLiteral("一")}, true},
        {"a character outside Windows-1252 after others", {"0007", QStringLiteral("ANA一")}, true},
        {"a number too wide after a fitting one", {"0007", "ANA", Decimal(12345), Date(), Value("T")}, true},
        {"a rounded number", {"0008", "MAR", Decimal::fromString(u"0.005")}, false},
        {"more values than fields", {"0009", "SOL", Decimal(2), Date(), false, "X"}, true},
    };
    Database::use("UNO", "UNO", ShareMode::Exclusive);
    Database::use("DOS", "DOS", ShareMode::Exclusive);
    WorkArea& uno = Database::require("UNO");
    WorkArea& dos = Database::require("DOS");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(uno.append());
        ASSERT_TRUE(dos.append());
        EXPECT_EQ(compare(uno, dos, c.values), c.raises);
        // And once more over the values just stored, on a record that is not new.
        uno.goTo(uno.recNo());
        dos.goTo(dos.recNo());
        EXPECT_FALSE(compare(uno, dos, {"9999", "OTRO"}));
    }
    // The phantom record past the end takes no values.
    uno.goTo(1000);
    dos.goTo(1000);
    EXPECT_FALSE(compare(uno, dos, {"0010", "NADIE"}));
    uno.commit();
    dos.commit();
    EXPECT_EQ(uno.lastRec(), dos.lastRec());
}

TEST_F(WorkAreaRecordTest, PutRecordOnAnUnlockedSharedRecordIsRefusedLikeFieldPut) {
    for (const char* table : {"UNO", "DOS"}) {
        Database::use(table, table, ShareMode::Exclusive);
        WorkArea& a = Database::require(table);
        ASSERT_TRUE(a.append());
        Database::close(table);
    }
    Database::use("UNO", "UNO", ShareMode::Shared);
    Database::use("DOS", "DOS", ShareMode::Shared);
    WorkArea& uno = Database::require("UNO");
    WorkArea& dos = Database::require("DOS");
    uno.goTo(1);
    dos.goTo(1);
    EXPECT_TRUE(compare(uno, dos, {"0001", "ANA"}));
    EXPECT_TRUE(compare(uno, dos, {Value(1)}));  // the conversion error comes before the lock is asked for
}

TEST_F(WorkAreaRecordTest, FieldPositionsByNameIgnoreCaseAndStayRightWhenAskedAgain) {
    Database::use("UNO", "UNO", ShareMode::Exclusive);
    WorkArea& uno = Database::require("UNO");
    struct Case {
        QString name;
        int pos;
    };
    const Case cases[] = {{"NUMERO", 1}, {"numero", 1},   {"Nombre", 2}, {"importe", 3}, {"FECHA", 4},
                          {"activo", 5}, {"NOEXISTE", 0}, {"", 0},       {"NOMBRE ", 0}};
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
            EXPECT_EQ(uno.fieldPos(c.name), c.pos) << c.name.toStdString() << " round " << round;
    Database::use("DOS", "OTRA", ShareMode::Exclusive);
    EXPECT_EQ(Database::require("OTRA").fieldPos("nombre"), 2);
    EXPECT_THROW(uno.fieldGet(QStringLiteral("NOEXISTE")), runtime::RuntimeError);
}

}  // namespace
