#pragma once
// A temporary data folder, made the working folder, with the payroll tables
// created from the data dictionary and open shared under their own names, and
// builders of worker cards, rate tables and payslips.
#include "datastore/DataDictionary.h"
#include "datastore/ModuleState.h"
#include "datastore/TablePreparation.h"
#include "kit/services/MessageScript.h"
#include "payroll/OfficialTables.h"
#include "payroll/RecordValues.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"
#include "runtime/Decimal.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/Records.h"

#include <initializer_list>
#include <utility>

using namespace datastore;
using namespace payroll;

namespace payroll_tests {

using runtime::Date;
using runtime::Decimal;
using runtime::Value;
using test_support::addRecord;
using test_support::dec;
using test_support::Fields;

inline std::vector<dbf::FieldDefinition> fieldsOf(const QString& table) {
    std::vector<dbf::FieldDefinition> out;
    for (const StructureField& f : QZESTR(table))
        out.push_back({f.name.toStdString(), f.type, f.width, f.decimals});
    return out;
}

// Creates "<table>.DBF" (with its index tags when `withTags`) and opens it shared.
inline void createAndOpen(const QString& table, bool withTags) {
    runtime::Database::create(table, fieldsOf(table));
    if (withTags) {
        runtime::Database::use(table, table, runtime::ShareMode::Exclusive);
        for (const TagDef& tag : indexTagDefs(table))
            runtime::Database::require(table).createTag(tag.name, tag.expression);
        runtime::Database::close(table);
    }
    ASSERT_NE(runtime::Database::use(table, table, runtime::ShareMode::Shared), 0);
}

// Appends a rate table with the built-in figures of `figuresOf`, then the
// given fields over them.
inline uint32_t addRateTable(const char* figuresOf, Fields overrides = {}) {
    const Dictionary dict = QZDEF(QStringLiteral("HTABLAS"));
    const Values values = officialTableValues(QString::fromLatin1(figuresOf));
    runtime::WorkArea& area = runtime::Database::require(QStringLiteral("HTABLAS"));
    EXPECT_TRUE(area.append());
    for (size_t i = 0; i < dict.size(); ++i) area.fieldPut(dict[i].name, values[i]);
    for (const auto& [name, value] : overrides) area.fieldPut(QString::fromLatin1(name), value);
    area.commit();
    area.unlock();
    return area.recNo();
}

inline void deleteRecord(const QString& table, uint32_t recno) {
    runtime::WorkArea& area = runtime::Database::require(table);
    area.goTo(recno);
    ASSERT_TRUE(area.rlock(recno));
    area.deleteRecord();
    area.commit();
    area.unlock();
}

// A worker card of relation "0001" + number, monthly pay 1000, registered
// since 2020, permanent, full time.
inline uint32_t addWorker(const char* number, Fields overrides = {}) {
    const QString num = QString::fromLatin1(number);
    const uint32_t recno =
        addRecord(QStringLiteral("HTRABAJA"), {{"NumTrabaja", num},
                                               {"DniTra", "12345678Z"},
                                               {"NombreTra", "ANA PRUEBA"},
                                               {"Antiguedad", Date(2020, 1, 1)},
                                               {"Contrato", "I"},
                                               {"Jornada", "C"},
                                               {"Modo", "M"},
                                               {"SalarioFij", Decimal(1000)},
                                               {"ClaveTra", QStringLiteral("0001") + num}});
    runtime::WorkArea& area = runtime::Database::require(QStringLiteral("HTRABAJA"));
    area.goTo(recno);
    EXPECT_TRUE(area.rlock(recno));
    for (const auto& [name, value] : overrides) area.fieldPut(QString::fromLatin1(name), value);
    area.commit();
    area.unlock();
    return recno;
}

// A worker card the batch's tests start from: relation "0001" + number,
// monthly pay 1000, IRPF 2 %, registered since 2020, permanent, full time;
// extra fields are put after these (and over them).
inline uint32_t addBatchWorker(const char* number, const char* name, Fields extra = {}) {
    const QString num = QString::fromLatin1(number);
    Fields fields = {{"NumTrabaja", num},     {"DniTra", "087654321X"},
                     {"NombreTra", name},     {"Antiguedad", Date(2020, 1, 1)},
                     {"Contrato", "I"},       {"Jornada", "C"},
                     {"Modo", "M"},           {"SalarioFij", Decimal(1000)},
                     {"IrpfTra", Decimal(2)}, {"ClaveTra", QStringLiteral("0001") + num}};
    for (auto& f : extra) fields.push_back(f);
    return addRecord(QStringLiteral("HTRABAJA"), fields);
}

// A payslip of relation "0001" + number for month "YYYYMM": Salario 1000,
// permanent, monthly pay, IRPF 2 %.
inline Values payslipFor(const char* month, const char* number = "0001", Fields overrides = {}) {
    const Dictionary dict = QZDEF(QStringLiteral("HNOMINA"));
    Values v = payroll::emptyValues(dict);
    const QString mon = QString::fromLatin1(month);
    const QString num = QString::fromLatin1(number);
    const Fields base = {{"AnMesNum", Value(mon + QStringLiteral("0001"))},
                         {"NumTra", Value(num)},
                         {"Dni", "12345678Z"},
                         {"Contrato", "I"},
                         {"Modo", "M"},
                         {"Salario", Decimal(1000)},
                         {"PorIRPF", Decimal(2)},
                         {"ClaveNom", Value(QStringLiteral("0001") + num)},
                         {"AnMes", Value(mon)}};
    for (const auto& [name, value] : base) payroll::setValue(dict, v, QString::fromLatin1(name), value);
    for (const auto& [name, value] : overrides) payroll::setValue(dict, v, QString::fromLatin1(name), value);
    return v;
}

inline Value field(const Values& payslip, const char* name) {
    return payroll::valueOf(QZDEF(QStringLiteral("HNOMINA")), payslip, QString::fromLatin1(name));
}

// The working folder becomes a fresh temporary folder holding HTRABAJA,
// HTABLAS (with its tags) and HNOMINA, open shared; everything is closed and
// the previous folder comes back at the end.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        runtime::Database::setDeletedHidden(true);
        createAndOpen(QStringLiteral("HTRABAJA"), false);
        createAndOpen(QStringLiteral("HTABLAS"), true);
        createAndOpen(QStringLiteral("HNOMINA"), false);
    }
    void TearDown() override {
        runtime::Database::closeAll();
        QDir::setCurrent(previous_);
    }
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    QString previous_;
};

// A data folder with the 2026 rate table, worker 0001 and her payslip of March 2026 as values.
class MarchPayslipTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        addRateTable("2026");
        addWorker("0001");
        payslip_ = payslipFor("202603");
    }
    Values payslip_;
};

// Table preparation that adds the official rate tables, as the program's does.
struct WithOfficialTables : datastore::PreparationSteps {
    void officialTables() override { payroll::QZTABLASOFICIALES(); }
};

// The working folder becomes a fresh data folder prepared as at start-up (the
// official rate tables included) with employer 0001, on a fixed clock; the
// previous folder, clock and preparation steps come back at the end.
class PreparedFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        oldCwd_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        runtime::Clock::setFixedNow(QDateTime(QDate(2026, 4, 2), QTime(10, 30, 0)));
        datastore::moduleState().preparationSteps = &steps_;
        kit::MessageScript script;
        ASSERT_TRUE(QZPREPARAFICHEROS());
        runtime::Database::setDeletedHidden(true);
        addRecord("HEMPRESA", {{"NumCliente", "0001"}, {"Nif", "012345678Z"}, {"Nombre", "GARCÍA LUZ"}});
    }
    void TearDown() override {
        runtime::Database::closeAll();
        datastore::resetModuleState();
        runtime::Clock::reset();
        QDir::setCurrent(oldCwd_);
    }
    QTemporaryDir dir_;
    QString oldCwd_;
    WithOfficialTables steps_;
};

}  // namespace payroll_tests
