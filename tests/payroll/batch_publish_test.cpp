// Publishing a batch keeps the payslips outside it byte for byte: the kept
// records are copied whole into the staged table, deleted ones stay deleted,
// and bytes that read as the same value in another spelling are not rewritten.
// The read-back checks of the staged table still catch a record written wrong.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "datastore/DataDictionary.h"
#include "datastore/IndexTags.h"
#include "datastore/TablePreparation.h"
#include "kit/services/MessageScript.h"
#include "payroll/BatchPayroll.h"
#include "payroll/NewPayslips.h"
#include "payroll/OfficialTables.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"
#include "tests/payroll/PayrollTestSupport.h"
#include "tests/support/SeamGuard.h"

using namespace datastore;
using namespace payroll;

using payroll_tests::addRecord;
using payroll_tests::payslipFor;
using runtime::Database;
using runtime::Date;

namespace {

// The real file system, except that the byte at `offset` of the staged table
// is written as `wrong`, whatever write carries it.
class MiswritingEnv : public dbf::Env {
public:
    // The offset counts from the start of the file, header included.
    MiswritingEnv(uint64_t offset, char wrong) : offset_(offset), wrong_(wrong) {}
    dbf::Status open(const std::string& path, dbf::OpenMode mode, std::unique_ptr<dbf::File>* out) override {
        dbf::Status s = base_->open(path, mode, out);
        // Only a path that ends in NUEVO.DBF gets the faulty file; the live table and the indexes
        // are opened as usual. The length is tested first because compare throws when its start
        // lies beyond the end of the string, as it would for a shorter path. The opened file is
        // moved into the wrapper, which then takes its place in the same pointer.
        if (s.isOk() && path.size() >= 9 && path.compare(path.size() - 9, 9, "NUEVO.DBF") == 0)
            *out = std::make_unique<Miswriting>(std::move(*out), offset_, wrong_);
        return s;
    }
    dbf::Status remove(const std::string& p) override { return base_->remove(p); }
    dbf::Status rename(const std::string& a, const std::string& b) override { return base_->rename(a, b); }
    dbf::Status renameNoReplace(const std::string& a, const std::string& b) override {
        return base_->renameNoReplace(a, b);
    }
    bool exists(const std::string& p) override { return base_->exists(p); }
    dbf::Status makeDir(const std::string& p) override { return base_->makeDir(p); }
    dbf::Status removeDir(const std::string& p) override { return base_->removeDir(p); }
    dbf::Status listDir(const std::string& p, std::vector<dbf::DirEntry>* out) override {
        return base_->listDir(p, out);
    }
    dbf::Status syncDir(const std::string& p) override { return base_->syncDir(p); }

private:
    class Miswriting : public dbf::File {
    public:
        Miswriting(std::unique_ptr<dbf::File> f, uint64_t offset, char wrong)
            : f_(std::move(f)), offset_(offset), wrong_(wrong) {}
        dbf::Status read(uint64_t off, void* buf, size_t len, size_t* got) override {
            return f_->read(off, buf, len, got);
        }
        dbf::Status write(uint64_t off, const void* buf, size_t len) override {
            if (offset_ < off || offset_ >= off + len) return f_->write(off, buf, len);
            std::string bytes(static_cast<const char*>(buf), len);
            bytes[offset_ - off] = wrong_;
            return f_->write(off, bytes.data(), len);
        }
        dbf::Status size(uint64_t* out) override { return f_->size(out); }
        dbf::Status truncate(uint64_t size) override { return f_->truncate(size); }
        dbf::Status sync() override { return f_->sync(); }
        dbf::Status shareLock(dbf::ShareLock mode, bool* acquired) override {
            return f_->shareLock(mode, acquired);
        }
        dbf::Status lockRange(uint64_t off, uint64_t len, bool exclusive, bool* acquired) override {
            return f_->lockRange(off, len, exclusive, acquired);
        }
        dbf::Status unlockRange(uint64_t off, uint64_t len) override { return f_->unlockRange(off, len); }
        dbf::Status lockRangeWait(uint64_t off, uint64_t len, bool exclusive) override {
            return f_->lockRangeWait(off, len, exclusive);
        }
        dbf::Status identity(uint64_t* dev, uint64_t* ino) override { return f_->identity(dev, ino); }
        const std::string& path() const override { return f_->path(); }

    private:
        std::unique_ptr<dbf::File> f_;
        uint64_t offset_;
        char wrong_;
    };
    // Taken from posix() and not from the current environment: once this object is the current
    // one, that would make it call itself.
    dbf::Env* base_ = dbf::Env::posix();
    uint64_t offset_;
    char wrong_;
};

using test_support::SeamGuard;

class BatchPublishTest : public payroll_tests::PreparedFolderTest {
protected:
    void SetUp() override {
        PreparedFolderTest::SetUp();
        if (HasFatalFailure()) return;
        payroll_tests::addBatchWorker("0001", "ANA");
    }
};

TEST_F(BatchPublishTest, KeptPayslipsAreInstalledByteForByte) {
    const uint32_t february =
        addRecord("HNOMINA", {{"AnMesNum", "2026020001"}, {"AnMes", "202602"}, {"ClaveNom", "00010001"}});
    const uint32_t deleted =
        addRecord("HNOMINA", {{"AnMesNum", "2026010001"}, {"AnMes", "202601"}, {"ClaveNom", "00010001"}});
    payroll_tests::deleteRecord("HNOMINA", deleted);
    // A number stored with leading zeros: the same value as the usual spelling, other bytes.
    const uint32_t zeros =
        addRecord("HNOMINA", {{"AnMesNum", "2025120001"}, {"AnMes", "202512"}, {"ClaveNom", "00010001"}});
    runtime::WorkArea& live = Database::require("HNOMINA");
    live.goTo(zeros);
    ASSERT_TRUE(live.rlock(zeros));
    int numeric = 0;
    for (size_t i = 0; i < live.table().fields().size() && !numeric; ++i)
        if (live.table().fields()[i].type == 'N' && live.table().fields()[i].decimals > 0)
            numeric = int(i) + 1;
    ASSERT_NE(numeric, 0);
    const dbf::FieldInfo& f = live.table().fields()[numeric - 1];
    const std::string odd = std::string(f.width - f.decimals - 2, '0') + "7." + std::string(f.decimals, '5');
    ASSERT_TRUE(live.table().put(numeric, odd));
    live.commit();
    live.unlock();

    std::vector<std::string> before;
    for (uint32_t n : {february, deleted, zeros}) {
        live.goTo(n);
        before.emplace_back(live.table().record());
    }
    {
        kit::MessageScript script;
        script.wait("Nóminas", "Calculando las nóminas de 03/2026...");
        script.info("Nóminas", "1 nómina(s) calculadas.");
        ASSERT_TRUE(QZNOMLOTE("202603", "00010001"));
    }
    runtime::WorkArea& installed = Database::require("HNOMINA");
    ASSERT_EQ(installed.lastRec(), 4u);
    for (uint32_t n = 1; n <= 3; ++n) {
        installed.goTo(n);
        EXPECT_EQ(std::string(installed.table().record()), before[n - 1]) << "record " << n;
    }
    installed.goTo(2);
    EXPECT_TRUE(installed.deleted());
    installed.goTo(4);
    EXPECT_EQ(installed.fieldGet(QStringLiteral("AnMes")).text(), QStringLiteral("202603"));
}

TEST_F(BatchPublishTest, ARecordWrittenWrongInTheStagedTableStopsThePublication) {
    addRecord("HNOMINA", {{"AnMesNum", "2026020001"}, {"AnMes", "202602"}, {"ClaveNom", "00010001"}});
    const uint32_t deleted =
        addRecord("HNOMINA", {{"AnMesNum", "2026010001"}, {"AnMes", "202601"}, {"ClaveNom", "00010001"}});
    payroll_tests::deleteRecord("HNOMINA", deleted);
    Database::close("HNOMINA");
    const QByteArray before = [] {
        QFile f(QStringLiteral("HNOMINA.DBF"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const Dictionary dict = QZDEF(QStringLiteral("HNOMINA"));
    const int month = QZPOS(dict, QStringLiteral("AnMes"));
    const int key = QZPOS(dict, QStringLiteral("ClaveNom"));
    struct Case {
        const char* what;
        uint32_t recno;  // in the staged table: 1 and 2 kept, 3 the new payslip
        int field;       // 0: the deletion flag
        char wrong;
        QString stop;  // empty: published
    };
    const Case cases[] = {
        {"a kept record's field", 1, key, '9', QStringLiteral("Datos ajenos al lote cambiados.")},
        {"a kept record's deletion flag", 2, 0, ' ', QStringLiteral("Estado borrado distinto en temporal.")},
        {"a new payslip's field", 3, month, '3',
         QStringLiteral("No coincide el cálculo guardado temporal: ") + dict[size_t(month) - 1].name},
        {"nothing written wrong (last: it installs)", 1, key, '0', {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Database::use(QStringLiteral("HNOMINA"), QStringLiteral("HNOMINA"), runtime::ShareMode::Exclusive);
        runtime::WorkArea& live = Database::require("HNOMINA");
        const dbf::DbfFile& layout = live.table().dbf();
        const uint32_t offsetInRecord = c.field == 0 ? 0 : live.table().fields()[size_t(c.field) - 1].offset;
        MiswritingEnv env(
            layout.headerLength() + uint64_t(c.recno - 1) * layout.recordLength() + offsetInRecord, c.wrong);
        const QString folder = QZTMPNOM();
        ASSERT_FALSE(folder.isEmpty());
        bool published = false;
        {
            SeamGuard seam(&env);
            kit::MessageScript script;
            if (!c.stop.isEmpty()) script.stop(QStringLiteral("Lote de nóminas"), c.stop);
            published = QZNOMPUBLICA({payslipFor("202603")}, folder, {});
        }
        EXPECT_EQ(published, c.stop.isEmpty());
        Database::closeAll();
        QFile f(QStringLiteral("HNOMINA.DBF"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray now = f.readAll();
        if (published) {
            EXPECT_GT(now.size(), before.size());
        } else {
            EXPECT_EQ(now, before);  // nothing installed
        }
    }
}

TEST_F(BatchPublishTest, NewPayslipsAreRenderedAsThePutOfAWholeRecordRendersThem) {
    const std::vector<dbf::FieldDefinition> structure = driverStructure(QZESTR(QStringLiteral("HNOMINA")));
    Database::create(QStringLiteral("PRUEBA"), structure);
    ASSERT_NE(
        Database::use(QStringLiteral("PRUEBA"), QStringLiteral("PRUEBA"), runtime::ShareMode::Exclusive), 0);
    runtime::WorkArea& table = Database::require(QStringLiteral("PRUEBA"));
    const std::vector<dbf::FieldInfo> layout = recordLayout(structure);
    const std::vector<dbf::FieldInfo>& created = table.table().fields();
    ASSERT_EQ(layout.size(), created.size());
    for (size_t i = 0; i < layout.size(); ++i) {
        EXPECT_EQ(layout[i].name, created[i].name);
        EXPECT_EQ(layout[i].type, created[i].type);
        EXPECT_EQ(layout[i].width, created[i].width);
        EXPECT_EQ(layout[i].decimals, created[i].decimals);
        EXPECT_EQ(layout[i].offset, created[i].offset);
    }
    const std::vector<Values> payslips = {
        payslipFor("202603"),
        payslipFor("202612", "0042",
                   {{"Nombre", "MARÍA ÑÚÑEZ"},
                    {"Liquido", payroll_tests::dec("-12.50")},
                    {"TiposOK", true},
                    {"CotDesde", Date(2026, 12, 1)},
                    {"Salario", payroll_tests::dec("7.275")}}),  // rounded by the field, within its width
    };
    NewPayslips rendered(layout, payslips.size());
    for (size_t k = 0; k < payslips.size(); ++k) {
        rendered.put(k, payslips[k]);
        ASSERT_TRUE(table.append());
        table.putRecord(payslips[k]);
        EXPECT_EQ(std::string(rendered.record(k)), std::string(table.table().record())) << "payslip " << k;
    }
    // 7.275 is stored as 7.28, which no longer reads back as the value: the
    // values are kept, for the check to name the field.
    EXPECT_EQ(rendered.keptValues(0), nullptr);
    ASSERT_NE(rendered.keptValues(1), nullptr);
    EXPECT_EQ(*rendered.keptValues(1), payslips[1]);
}

TEST_F(BatchPublishTest, APayslipThatTheTableCannotHoldIsKeptForThePutAndTheCheck) {
    const Dictionary dict = QZDEF(QStringLiteral("HNOMINA"));
    const std::vector<dbf::FieldInfo> layout =
        recordLayout(driverStructure(QZESTR(QStringLiteral("HNOMINA"))));
    const struct {
        const char* what;
        Values values;
        bool kept;
    } cases[] = {
        {"a calculated payslip", payslipFor("202603"), false},
        {"more decimals than the field",
         payslipFor("202603", "0001", {{"Salario", payroll_tests::dec("1.234")}}), true},
        {"a text wider than the field", payslipFor("202603", "0001", {{"Dni", QString(200, u'X')}}), true},
        {"a text in a number field", payslipFor("202603", "0001", {{"Salario", "MIL"}}), true},
        {"a value short",
         [] {
             Values v = payslipFor("202603");
             v.pop_back();
             return v;
         }(),
         true},
    };
    for (const auto& c : cases) {
        NewPayslips rendered(layout, 1);
        rendered.put(0, c.values);
        EXPECT_EQ(rendered.keptValues(0) != nullptr, c.kept) << c.what;
    }
    // Published, the payslip of more decimals stops at its field, as before.
    Database::close(QStringLiteral("HNOMINA"));
    Database::use(QStringLiteral("HNOMINA"), QStringLiteral("HNOMINA"), runtime::ShareMode::Exclusive);
    const QString folder = QZTMPNOM();
    ASSERT_FALSE(folder.isEmpty());
    kit::MessageScript script;
    script.stop(QStringLiteral("Lote de nóminas"),
                QStringLiteral("No coincide el cálculo guardado temporal: ") +
                    dict[size_t(QZPOS(dict, QStringLiteral("Salario"))) - 1].name);
    EXPECT_FALSE(
        QZNOMPUBLICA({payslipFor("202603", "0001", {{"Salario", payroll_tests::dec("1.234")}})}, folder, {}));
}

}  // namespace
