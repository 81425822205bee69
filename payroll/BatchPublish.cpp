// Publishing a batch: the complete new payslip table is staged in the
// recovery folder, checked record by record, indexed and swapped in under the
// install journal.
#include <QSet>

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

// True when both tables store every field at the same place, with the same
// type, width and decimals: a record of one is then a record of the other.
// True when a field of one table is stored as the other's field: the same
// place, type, width and decimals.
bool samePlace(const dbf::FieldInfo& x, const dbf::FieldInfo& y) {
    return x.type == y.type && x.width == y.width && x.decimals == y.decimals && x.offset == y.offset;
}

bool sameLayout(const WorkArea& a, const WorkArea& b) {
    const std::vector<dbf::FieldInfo>& x = a.table().fields();
    const std::vector<dbf::FieldInfo>& y = b.table().fields();
    if (x.size() != y.size() || a.table().dbf().recordLength() != b.table().dbf().recordLength())
        return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (!samePlace(x[i], y[i])) return false;
    return true;
}

void check(const dbf::Status& s) {
    if (!s.isOk()) throw runtime::RuntimeError::fromStatus(s);
}

// Copies the payslips that stay, field bytes unchanged, and answers their
// record numbers in HNOMINA. With the same layout the record is copied whole
// (the deletion flag as deleted() reads it); otherwise field by field.
std::vector<uint32_t> copyKeptRecords(WorkArea& live, WorkArea& stage, const NewPayslips& payslips,
                                      const std::vector<ExistingPayslip>& existing) {
    std::vector<uint32_t> copied;
    const uint32_t count = live.lastRec();
    if (count == 0) return copied;
    const QSet<QString> replace = keysToReplace(payslips, existing);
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
            check(stage.table().putRecord(record));
        } else {
            for (int pos = 1; pos <= fields; ++pos) check(stage.table().put(pos, live.table().raw(pos)));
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
        check(stage.table().appendRecords(payslips.records(k, run)));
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
// values); records copied field by field are compared by value.
void checkCopiedRecords(WorkArea& live, WorkArea& stage, const std::vector<uint32_t>& copied) {
    const int fields = live.fieldCount();
    const bool whole = sameLayout(live, stage);
    for (size_t k = 0; k < copied.size(); ++k) {
        live.goTo(copied[k]);
        stage.goTo(static_cast<uint32_t>(k) + 1);
        if (live.deleted() != stage.deleted())
            raiseFailure(QStringLiteral("Estado borrado distinto en temporal."));
        if (whole) {
            if (live.table().record().substr(1) != stage.table().record().substr(1))
                raiseFailure(QStringLiteral("Datos ajenos al lote cambiados."));
            continue;
        }
        for (int pos = 1; pos <= fields; ++pos)
            if (!QZVALORIGUAL(live.fieldGet(pos), stage.fieldGet(pos)))
                raiseFailure(QStringLiteral("Datos ajenos al lote cambiados."));
    }
}

void closeIfOpen(const QString& alias) {
    if (Database::area(alias)) Database::close(alias);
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
        closeIfOpen(kStage);
    } catch (...) {
    }
    if (!ok)
        kit::MsgStop(datastore::QZERRORMANT(failure.value_or(runtime::FailureValue())),
                     QStringLiteral("Lote de nóminas"));
    return ok;
}

}  // namespace payroll
