// Publishing a batch: the complete new payslip table is staged in the
// recovery folder, checked record by record, indexed and swapped in under the
// install journal.
#include <QSet>

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "datastore/DataDictionary.h"
#include "datastore/IndexTags.h"
#include "datastore/MaintenanceMode.h"
#include "kit/services/MessageBox.h"
#include "payroll/BatchPayroll.h"
#include "payroll/InstallJournal.h"
#include "runtime/Database.h"
#include "runtime/FieldValue.h"
#include "runtime/Paths.h"
#include "runtime/RuntimeError.h"

namespace payroll {

using runtime::Database;
using runtime::raiseFailure;
using runtime::ShareMode;
using runtime::Value;
using runtime::WorkArea;

namespace {

const QString kPayslips = QStringLiteral("HNOMINA");
const QString kStage = QStringLiteral("QZ_STAGE");

QString replacementKey(const QString& relationKey, const QString& month) {
    return relationKey + month;
}

QString text(const WorkArea& area, const char* field) {
    const Value v = area.fieldGet(QString::fromLatin1(field));
    return v.isCharacter() ? v.text() : QString();
}

QSet<QString> keysToReplace(const NewPayslips& payslips, const std::vector<ExistingPayslip>& existing) {
    const Dictionary dict = datastore::QZDEF(kPayslips);
    const size_t key = size_t(QZPOS(dict, QStringLiteral("ClaveNom")));
    const size_t month = size_t(QZPOS(dict, QStringLiteral("AnMes")));
    const auto textIn = [&](size_t k, size_t pos) {
        if (const Values* values = payslips.keptValues(k)) return (*values)[pos - 1].text();
        const dbf::FieldInfo& f = payslips.layout()[pos - 1];
        return runtime::valueFromField(f, payslips.record(k).substr(f.offset, f.width)).text();
    };
    QSet<QString> keys;
    for (const ExistingPayslip& e : existing) keys.insert(replacementKey(e.relationKey, e.month));
    for (size_t k = 0; k < payslips.size(); ++k)
        keys.insert(replacementKey(textIn(k, key), textIn(k, month)));
    return keys;
}

// True when a field of one table is stored as the other's field: the same
// place, type, width and decimals.
bool samePlace(const dbf::FieldInfo& x, const dbf::FieldInfo& y) {
    return x.type == y.type && x.width == y.width && x.decimals == y.decimals && x.offset == y.offset;
}

// True when both tables store every field at the same place, with the same
// type, width and decimals: a record of one is then a record of the other.
bool sameLayout(const WorkArea& a, const WorkArea& b) {
    const std::vector<dbf::FieldInfo>& x = a.table().fields();
    const std::vector<dbf::FieldInfo>& y = b.table().fields();
    if (x.size() != y.size() || a.table().dbf().recordLength() != b.table().dbf().recordLength())
        return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (!samePlace(x[i], y[i])) return false;
    return true;
}

// Whether a record's replacement key (ClaveNom and AnMes as texts) is one of
// the keys to replace, told from the record's bytes: when both fields are
// texts, each byte reads as a character of its own, so the key is one of them
// exactly when the two fields hold one of their stored forms.
class ReplacedTest {
public:
    ReplacedTest(const WorkArea& live, const QSet<QString>& replace) {
        const int keyPos = live.fieldPos(QStringLiteral("ClaveNom"));
        const int monthPos = live.fieldPos(QStringLiteral("AnMes"));
        if (keyPos == 0 || monthPos == 0) return;  // read by name, which raises as the copy did
        key_ = live.table().fields()[size_t(keyPos - 1)];
        month_ = live.table().fields()[size_t(monthPos - 1)];
        if (key_.type != 'C' || month_.type != 'C') return;
        for (const QString& k : replace) {
            const std::optional<std::string> bytes = storedText(k);
            if (!bytes) return;
            if (bytes->size() == size_t(key_.width) + month_.width) stored_.insert(*bytes);
        }
        onBytes_ = true;
    }
    // True when the fields could be read from the record's bytes.
    bool onBytes() const { return onBytes_; }
    bool replaced(std::string_view record) {
        if (stored_.empty()) return false;
        both_.assign(record.substr(key_.offset, key_.width));
        both_.append(record.substr(month_.offset, month_.width));
        return stored_.count(both_) != 0;
    }

private:
    dbf::FieldInfo key_, month_;
    bool onBytes_ = false;
    std::unordered_set<std::string> stored_;
    std::string both_;
};

// Copies the payslips that stay, field bytes unchanged, and answers their
// record numbers in HNOMINA. With the same layout the records are read and
// appended whole, in large runs (the deletion flag as deleted() reads it);
// otherwise field by field.
std::vector<uint32_t> copyKeptRecords(WorkArea& live, WorkArea& stage, const NewPayslips& payslips,
                                      const std::vector<ExistingPayslip>& existing) {
    std::vector<uint32_t> copied;
    const uint32_t count = live.lastRec();
    if (count == 0) return copied;
    const QSet<QString> replace = keysToReplace(payslips, existing);
    ReplacedTest test(live, replace);
    if (sameLayout(live, stage) && test.onBytes()) {
        constexpr size_t kRunBytes = size_t(4) << 20;
        std::string run;
        dbf::Status failed;
        runtime::raiseIfFailed(live.table().forEachRecord([&](uint32_t n, std::string_view record) {
            const bool deleted = record[0] == '*';
            if (!deleted && test.replaced(record)) return dbf::Status::ok();
            run.append(record);
            run[run.size() - record.size()] = deleted ? '*' : ' ';
            copied.push_back(n);
            if (run.size() >= kRunBytes) {
                const dbf::Status s = stage.table().appendRecords(run);
                run.clear();
                return s;
            }
            return dbf::Status::ok();
        }));
        runtime::raiseIfFailed(stage.table().appendRecords(run));
        return copied;
    }
    const int fields = live.fieldCount();
    const bool whole = sameLayout(live, stage);
    std::string record;
    for (uint32_t n = 1; n <= count; ++n) {
        live.goTo(n);
        if (!live.deleted() && replace.contains(replacementKey(text(live, "ClaveNom"), text(live, "AnMes"))))
            continue;
        if (!stage.append()) raiseFailure(QStringLiteral("Conteo temporal incorrecto."));
        if (whole) {
            record.assign(live.table().record());
            record[0] = live.deleted() ? '*' : ' ';
            runtime::raiseIfFailed(stage.table().putRecord(record));
        } else {
            for (int pos = 1; pos <= fields; ++pos)
                runtime::raiseIfFailed(stage.table().put(pos, live.table().raw(pos)));
            if (live.deleted()) stage.deleteRecord();
        }
        copied.push_back(n);
    }
    return copied;
}

// The staged table must place every field where the new payslips' records
// have it; the first field that differs is reported as not matching.
void checkStagedLayout(const WorkArea& stage, const NewPayslips& payslips) {
    const std::vector<dbf::FieldInfo>& staged = stage.table().fields();
    const std::vector<dbf::FieldInfo>& wanted = payslips.layout();
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (i >= staged.size() || staged[i].name != wanted[i].name || !samePlace(staged[i], wanted[i]))
            raiseFailure(QStringLiteral("No coincide el cálculo guardado temporal: ") +
                         QString::fromStdString(wanted[i].name));
    }
    if (stage.table().record().size() != payslips.recordLength())
        raiseFailure(QStringLiteral("Conteo temporal incorrecto."));
}

// The rendered records go in as they are, each run of them at once; a payslip
// with kept values goes through the put of its values.
void appendNewPayslips(WorkArea& stage, const NewPayslips& payslips) {
    for (size_t k = 0; k < payslips.size();) {
        if (const Values* values = payslips.keptValues(k)) {
            if (!stage.append()) raiseFailure(QStringLiteral("Conteo temporal incorrecto."));
            stage.putRecord(*values);
            ++k;
            continue;
        }
        size_t run = 1;
        while (k + run < payslips.size() && !payslips.keptValues(k + run)) ++run;
        runtime::raiseIfFailed(stage.table().appendRecords(payslips.records(k, run)));
        k += run;
    }
    stage.commit();
}

// QZVALORIGUAL of the value stored at pos and value.
bool storedEquals(const WorkArea& area, int pos, const Value& value) {
    if (pos <= area.fieldCount())
        return readsBackAs(area.table().fields()[size_t(pos) - 1], area.table().raw(pos), value);
    return QZVALORIGUAL(area.fieldGet(pos), value);
}

// Each new payslip's values read back from its rendered record, so a staged
// record holding the same bytes holds the same values. A staged record of
// other bytes is compared field by field with the rendered one; kept values
// are compared field by field as they are.
void checkNewPayslips(WorkArea& stage, const NewPayslips& payslips) {
    const Dictionary dict = datastore::QZDEF(kPayslips);
    const uint32_t first = stage.lastRec() - static_cast<uint32_t>(payslips.size()) + 1;
    const std::vector<dbf::FieldInfo>& layout = payslips.layout();
    for (size_t k = 0; k < payslips.size(); ++k) {
        stage.goTo(first + static_cast<uint32_t>(k));
        const Values* values = payslips.keptValues(k);
        if (!values && stage.table().record().substr(1) == payslips.record(k).substr(1)) continue;
        for (size_t i = 0; i < dict.size(); ++i) {
            const bool same =
                values ? storedEquals(stage, static_cast<int>(i) + 1, (*values)[i])
                       : storedEquals(
                             stage, static_cast<int>(i) + 1,
                             runtime::valueFromField(
                                 layout[i], payslips.record(k).substr(layout[i].offset, layout[i].width)));
            if (!same)
                raiseFailure(QStringLiteral("No coincide el cálculo guardado temporal: ") + dict[i].name);
        }
    }
}

// Records copied whole must read back byte for byte (equal bytes are equal
// values), read again from both tables in large runs; records copied field by
// field are compared by value.
void checkCopiedRecords(WorkArea& live, WorkArea& stage, const std::vector<uint32_t>& copied) {
    if (sameLayout(live, stage)) {
        const size_t len = stage.table().dbf().recordLength();
        const uint32_t perRun = uint32_t(std::max<size_t>(1, (size_t(4) << 20) / len));
        std::string staged;
        uint32_t stagedFirst = 1;  // record number of staged's first record
        size_t k = 0;
        QString failure;
        const dbf::Status walked = live.table().forEachRecord([&](uint32_t n, std::string_view record) {
            if (k == copied.size() || copied[k] != n) return dbf::Status::ok();
            const uint32_t at = uint32_t(k) + 1;
            if (at >= stagedFirst + staged.size() / len) {
                stagedFirst = at;
                const uint32_t count = uint32_t(std::min<size_t>(perRun, copied.size() - k));
                if (const dbf::Status s = stage.table().readRecords(at, count, &staged); !s) return s;
            }
            const std::string_view mine =
                std::string_view(staged).substr(size_t(at - stagedFirst) * len, len);
            ++k;
            if ((record[0] == '*') != (mine[0] == '*'))
                failure = QStringLiteral("Estado borrado distinto en temporal.");
            else if (record.substr(1) != mine.substr(1))
                failure = QStringLiteral("Datos ajenos al lote cambiados.");
            // The walk stops at the first difference.
            return failure.isEmpty() ? dbf::Status::ok() : dbf::Status::fail(dbf::EG_ARG, 0, 0, {});
        });
        if (!failure.isEmpty()) raiseFailure(failure);
        runtime::raiseIfFailed(walked);
        if (k != copied.size()) raiseFailure(QStringLiteral("Datos ajenos al lote cambiados."));
        return;
    }
    const int fields = live.fieldCount();
    for (size_t k = 0; k < copied.size(); ++k) {
        live.goTo(copied[k]);
        stage.goTo(static_cast<uint32_t>(k) + 1);
        if (live.deleted() != stage.deleted())
            raiseFailure(QStringLiteral("Estado borrado distinto en temporal."));
        for (int pos = 1; pos <= fields; ++pos)
            if (!QZVALORIGUAL(live.fieldGet(pos), stage.fieldGet(pos)))
                raiseFailure(QStringLiteral("Datos ajenos al lote cambiados."));
    }
}

}  // namespace

std::vector<dbf::FieldInfo> stagedPayslipLayout() {
    return recordLayout(datastore::driverStructure(datastore::QZESTR(kPayslips)));
}

bool QZNOMPUBLICA(const std::vector<Values>& payslips, const QString& folder,
                  const std::vector<ExistingPayslip>& existing) {
    NewPayslips rendered(stagedPayslipLayout(), payslips.size());
    for (size_t k = 0; k < payslips.size(); ++k) rendered.put(k, payslips[k]);
    return QZNOMPUBLICA(rendered, folder, existing);
}

bool QZNOMPUBLICA(const NewPayslips& payslips, const QString& folder,
                  const std::vector<ExistingPayslip>& existing) {
    runtime::SettingsGuard keepSettings;
    const QString staged = folder + QStringLiteral("NUEVO");
    const std::optional<runtime::FailureValue> failure = datastore::runProtected([&] {
        WorkArea& live = Database::require(kPayslips);
        live.commit();
        live.ordListClear();

        Database::create(runtime::fsPath(staged), datastore::driverStructure(datastore::QZESTR(kPayslips)));
        Database::setAutoOpen(false);
        if (Database::use(runtime::fsPath(staged), kStage, ShareMode::Exclusive) == 0)
            raiseFailure(QStringLiteral("No puedo abrir ") + staged + QStringLiteral(".DBF en exclusiva."));
        Database::setDeletedHidden(false);
        WorkArea& stage = Database::require(kStage);

        checkStagedLayout(stage, payslips);
        const std::vector<uint32_t> copied = copyKeptRecords(live, stage, payslips, existing);
        appendNewPayslips(stage, payslips);
        checkNewPayslips(stage, payslips);
        checkCopiedRecords(live, stage, copied);

        if (stage.lastRec() != copied.size() + payslips.size())
            raiseFailure(QStringLiteral("Conteo temporal incorrecto."));

        Database::close(kStage);
        Database::close(kPayslips);
        if (Database::use(runtime::fsPath(staged), kPayslips, ShareMode::Exclusive) == 0)
            raiseFailure(QStringLiteral("No puedo abrir ") + staged + QStringLiteral(".DBF en exclusiva."));
        datastore::QZINDEXTAGS(kPayslips, runtime::fsPath(staged));
        Database::require(kPayslips).commit();
        Database::close(kPayslips);

        if (!QZNOMINSTALA(staged, folder))
            raiseFailure(QStringLiteral("No se instala el lote; se conserva la copia previa."));
        if (Database::use(kPayslips, kPayslips, ShareMode::Exclusive) == 0)
            raiseFailure(QStringLiteral("No puedo abrir HNOMINA.DBF en exclusiva."));
    });
    const bool ok = !failure;
    try {
        Database::close(kStage);
    } catch (...) {
    }
    if (!ok)
        kit::MsgStop(datastore::QZERRORMANT(failure.value_or(runtime::FailureValue())),
                     QStringLiteral("Lote de nóminas"));
    return ok;
}

}  // namespace payroll
