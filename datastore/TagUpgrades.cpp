// The tag upgrades of the worker and payslip index files. Each opens its table
// exclusively with its index file on every start; a tag is only ever added or
// destroyed on a copy of the index file, which then replaces it, so a stop
// halfway leaves the index file as it was.
#include "datastore/DataDictionary.h"
#include "datastore/IndexFiles.h"
#include "datastore/StartupUpgrades.h"
#include "kit/services/MessageBox.h"
#include "runtime/Database.h"
#include "runtime/RuntimeError.h"

namespace datastore {

using runtime::Database;

namespace {

QString expressionOf(const QString& table, const QString& tag) {
    for (const TagDef& def : indexTagDefs(table))
        if (def.name == tag) return def.expression;
    return {};
}

struct TagChange {
    QString table;
    QString added;      // created when missing
    QString destroyed;  // destroyed when present; empty for none
};

// A runtime error after the opening is not trapped: it reaches the kit's error handler.
bool upgradeTags(const TagChange& change) {
    runtime::SettingsGuard keepSettings;
    runtime::SelectGuard keepSelection;
    Database::setAutoOpen(true);
    const QString& table = change.table;
    int opened = 0;
    try {
        opened = Database::use(table, table, runtime::ShareMode::Exclusive);
    } catch (const runtime::RuntimeError& error) {
        // A damaged table or index file: refused, naming the file, as the
        // shared opening that follows would.
        kit::MsgStop(QStringLiteral("No puedo abrir ") + table + QStringLiteral(".DBF") + runtime::kCrLf +
                         runtime::failureText(error),
                     QStringLiteral("Error"));
        return false;
    }
    if (opened == 0 || Database::netErr()) {
        kit::MsgStop(QStringLiteral("No puedo abrir ") + table +
                         QStringLiteral(".DBF en exclusiva para añadir el índice ") + change.added +
                         QStringLiteral("."),
                     QStringLiteral("Error"));
        return false;
    }
    runtime::CloseGuard closer(table);
    runtime::WorkArea& area = Database::require(table);
    const bool destroy = !change.destroyed.isEmpty() && area.tagExists(change.destroyed);
    const bool add = !area.tagExists(change.added);
    if (destroy || add) {
        changeIndexTags(area, table, [&](const QString& indexFile) {
            if (destroy) area.destroyTag(change.destroyed);
            if (add) area.createTag(change.added, expressionOf(table, change.added), indexFile);
        });
    }
    Database::close(table);
    return true;
}

}  // namespace

bool QZTAGBAJA() {
    return upgradeTags(
        {QStringLiteral("HTRABAJA"), QStringLiteral("CLAVEBAJ2"), QStringLiteral("CLAVEBAJA")});
}

bool QZTAGNOMDESC() {
    return upgradeTags({QStringLiteral("HNOMINA"), QStringLiteral("CLAVENOM2"), {}});
}

bool QZTAGIRPF() {
    return upgradeTags({QStringLiteral("HNOMINA"), QStringLiteral("IRPF"), {}});
}

}  // namespace datastore
