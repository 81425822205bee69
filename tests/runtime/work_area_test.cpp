// Work areas over the table driver: numbering, aliases, settings, field values
// and the guards that put a position back.
#include <gtest/gtest.h>

#include "runtime/Database.h"
#include "runtime/RuntimeError.h"
#include "tests/runtime/PeopleFolder.h"
#include "tests/support/HeldTable.h"

using runtime::Database;
using runtime::Date;
using runtime::Decimal;
using runtime::ShareMode;
using runtime::Value;

namespace {

class WorkAreaTest : public PeopleFolderTest {
protected:
    WorkAreaTest() : PeopleFolderTest({"GENTE"}) {}
    void TearDown() override {
        PeopleFolderTest::TearDown();
        Database::setDeletedHidden(false);
        Database::setAutoOpen(true);
    }
    void addPerson(runtime::WorkArea& a, const char* num, const QString& name) {
        ASSERT_TRUE(a.append());
        a.fieldPut("numero", Value(num));
        a.fieldPut("NOMBRE", Value(name));
        a.commit();
        a.unlock();
    }
};

TEST_F(WorkAreaTest, AreasTakeTheLowestFreeNumberAndSelectTheNewOne) {
    EXPECT_EQ(Database::use("GENTE", "", ShareMode::Shared), 1);
    EXPECT_EQ(Database::use("GENTE", "OTRA", ShareMode::Shared, true), 2);
    EXPECT_EQ(Database::selected(), 2);
    Database::close("gente");
    EXPECT_EQ(Database::area("GENTE"), nullptr);
    EXPECT_EQ(Database::use("GENTE.DBF", "", ShareMode::Shared), 1);
    EXPECT_EQ(Database::area("otra")->number(), 2);
    EXPECT_THROW(Database::use("GENTE", "OTRA", ShareMode::Shared), runtime::RuntimeError);
}

TEST_F(WorkAreaTest, FieldValuesRoundTripWithTheirKinds) {
    Database::use("GENTE", "", ShareMode::Exclusive);
    runtime::WorkArea& a = Database::require("GENTE");
    ASSERT_TRUE(a.append());
    a.fieldPut("NUMERO", Value("0001"));
    a.fieldPut("NOMBRE", Value(QStringLiteral("Peña Núñez")));
    a.fieldPut("IMPORTE", Value(Decimal::fromString(u"-1234.5")));
    a.fieldPut("FECHA", Value(Date(2026, 2, 28)));
    a.fieldPut("ACTIVO", Value(true));
    a.commit();
    a.goTop();
    EXPECT_EQ(a.fieldGet("NOMBRE").text(), QStringLiteral("Peña Núñez          "));
    EXPECT_EQ(a.fieldGet("IMPORTE").number(), Decimal::fromString(u"-1234.50"));
    EXPECT_EQ(a.fieldGet("FECHA").date(), Date(2026, 2, 28));
    EXPECT_TRUE(a.fieldGet("activo").logical());
    EXPECT_EQ(a.fieldPos("importe"), 3);
    EXPECT_EQ(a.fieldPos("NADA"), 0);
}

TEST_F(WorkAreaTest, ValuesThatDoNotFitAreErrorsNamingTheField) {
    Database::use("GENTE", "", ShareMode::Exclusive);
    runtime::WorkArea& a = Database::require("GENTE");
    ASSERT_TRUE(a.append());
    struct Case {
        const char* field;
        Value value;
        int genCode;
    };
    const Case cases[] = {
        {"IMPORTE", Value(Decimal(1000000)), runtime::kEgDataWidth},
        {"NUMERO", Value("12345"), runtime::kEgDataWidth},
        {"NUMERO", Value(Decimal(1)), runtime::kEgDataType},
        {"FECHA", Value("20260101"), runtime::kEgDataType},
    };
    for (const Case& c : cases) {
        try {
            a.fieldPut(c.field, c.value);
            ADD_FAILURE() << c.field << " accepted a value that does not fit";
        } catch (const runtime::RuntimeError& e) {
            EXPECT_EQ(e.genCode, c.genCode) << c.field;
            EXPECT_EQ(e.operation, QString::fromLatin1(c.field));
        }
    }
    a.fieldPut("NUMERO", Value("12  "));  // blanks beyond the width are not data
    a.fieldPut("NOMBRE", Value(QStringLiteral("Ana") + QString(30, u' ')));
    EXPECT_EQ(a.fieldGet("NOMBRE").text(), QStringLiteral("Ana") + QString(17, u' '));
}

TEST_F(WorkAreaTest, DeletedRecordsFollowTheProgramWideSetting) {
    Database::use("GENTE", "", ShareMode::Exclusive);
    runtime::WorkArea& a = Database::require("GENTE");
    addPerson(a, "0001", "Ana");
    addPerson(a, "0002", "Eva");
    a.goTo(1);
    a.deleteRecord();
    a.commit();
    Database::setDeletedHidden(true);
    a.goTop();
    EXPECT_EQ(a.recNo(), 2u);
    Database::setDeletedHidden(false);
    a.goTop();
    EXPECT_EQ(a.recNo(), 1u);
    {
        runtime::SettingsGuard keep;
        Database::setDeletedHidden(true);
        Database::setAutoOpen(false);
    }
    EXPECT_FALSE(Database::deletedHidden());
    EXPECT_TRUE(Database::autoOpen());
}

TEST_F(WorkAreaTest, PositionGuardPutsBackOrderScopeRecordAndSelection) {
    Database::use("GENTE", "", ShareMode::Exclusive);
    runtime::WorkArea& a = Database::require("GENTE");
    a.createTag("NOMBRE", "UPPER(GENTE->Nombre)");
    a.createTag("NUMERO", "GENTE->Numero");
    addPerson(a, "0001", "Óscar");
    addPerson(a, "0002", "Ana");
    addPerson(a, "0003", "Olga");
    a.setOrder("NOMBRE");
    a.setScope("O");
    a.goTop();
    EXPECT_EQ(a.fieldGet("NUMERO").text(), QStringLiteral("0003"));  // "ÓSCAR" does not begin with "O"
    Database::use("GENTE", "OTRA", ShareMode::Shared, true);
    Database::select("GENTE");
    {
        runtime::PositionGuard keep(a);
        a.setOrder("NUMERO");
        EXPECT_TRUE(a.seek("0002"));
        Database::select("OTRA");
    }
    EXPECT_EQ(Database::selected(), a.number());
    EXPECT_EQ(a.order(), QStringLiteral("NOMBRE"));
    EXPECT_EQ(a.recNo(), 3u);
    EXPECT_EQ(a.scopeTop().value_or(QString()), QStringLiteral("O"));
    EXPECT_EQ(a.keyCount(), 1u);
}

TEST_F(WorkAreaTest, AShareRefusedByAnotherProcessSetsTheNetworkErrorFlag) {
    {
        test_support::HeldTable other("GENTE", ShareMode::Exclusive);
        ASSERT_TRUE(other.held());
        EXPECT_EQ(Database::use("GENTE", "", ShareMode::Shared), 0);
        EXPECT_TRUE(Database::netErr());
    }
    EXPECT_NE(Database::use("GENTE", "", ShareMode::Shared), 0);
    EXPECT_FALSE(Database::netErr());
}

TEST_F(WorkAreaTest, InsideAnErrorTrapAShareRefusedByAnotherProcessIsItsRuntimeError) {
    test_support::HeldTable other("GENTE", ShareMode::Shared);
    ASSERT_TRUE(other.held());
    try {
        Database::useRaisingRefusal("GENTE", "", ShareMode::Exclusive);
        ADD_FAILURE() << "the exclusive opening was not refused";
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(
            runtime::failureText(error),
            QStringLiteral("Error de apertura\r\nFichero: GENTE.DBF\r\nError SO: 32 / subcodigo: 1001"));
    }
    EXPECT_FALSE(Database::netErr());
    EXPECT_EQ(Database::area(QStringLiteral("GENTE")), nullptr);
}

}  // namespace
