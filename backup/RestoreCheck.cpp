// The check of an extracted table before it may replace a live one.
#include "backup/Restore.h"
#include "datastore/DataDictionary.h"
#include "runtime/Database.h"
#include "runtime/FieldValue.h"
#include "runtime/Paths.h"

namespace backup {

using runtime::Database;

namespace {

const QString kCheckAlias = QStringLiteral("QZ_RESV");

bool sameField(const dbf::FieldInfo& field, const datastore::StructureField& expected) {
    return QString::fromStdString(field.name).compare(expected.name, Qt::CaseInsensitive) == 0 &&
           field.type == expected.type && field.width == expected.width &&
           field.decimals == expected.decimals;
}

// The table is of the structure, holds every record its header counts (a
// missing end-of-file byte aside), and every field of every record, deleted
// ones included, reads through the driver and the runtime.
bool tableMatches(runtime::WorkArea& area, const datastore::Structure& expected) {
    dbf::Table& table = area.table();
    const std::vector<dbf::FieldInfo>& fields = table.fields();
    if (fields.size() != expected.size()) return false;
    uint64_t fileSize = 0;
    if (!table.dbf().file()->size(&fileSize).isOk()) return false;
    const uint64_t needed =
        table.dbf().headerLength() + uint64_t(table.headerCount()) * table.dbf().recordLength();
    if (fileSize < needed) return false;
    for (size_t i = 0; i < fields.size(); ++i)
        if (!sameField(fields[i], expected[i])) return false;
    const dbf::Status read = table.forEachRecord([&](uint32_t, std::string_view record) {
        for (const dbf::FieldInfo& field : fields) {
            if (size_t(field.offset) + field.width > record.size())
                return dbf::Status::fail(dbf::EG_CORRUPTION, dbf::EDBF_CORRUPT, 0, table.path());
            (void)runtime::valueFromField(field, record.substr(field.offset, field.width));
        }
        return dbf::Status::ok();
    });
    return read.isOk();
}

}  // namespace

bool QZRESVALIDA(const QString& path, const QString& table) {
    const datastore::Structure expected = datastore::QZESTR(table);
    runtime::SettingsGuard keepSettings;
    Database::setAutoOpen(false);
    bool matches = false;
    try {
        if (Database::use(runtime::fsPath(path), kCheckAlias, runtime::ShareMode::Shared, true) != 0)
            matches = tableMatches(Database::require(kCheckAlias), expected);
    } catch (...) {
        matches = false;
    }
    try {
        if (Database::area(kCheckAlias)) Database::close(kCheckAlias);
    } catch (...) {
        matches = false;
    }
    return matches;
}

}  // namespace backup
