#include "datastore/TablePreparation.h"

#include <QFile>

#include "datastore/DataDictionary.h"
#include "datastore/FileSteps.h"
#include "datastore/IndexTags.h"
#include "datastore/ModuleState.h"
#include "kit/services/MessageBox.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"
#include "runtime/RuntimeError.h"

namespace datastore {

using runtime::Database;

namespace {

const QString kDataTitle = QStringLiteral("Datos v30");

bool sameStructure(const std::vector<dbf::FieldDefinition>& found, const Structure& wanted) {
    if (found.size() != wanted.size()) return false;
    for (size_t i = 0; i < wanted.size(); ++i) {
        const dbf::FieldDefinition& f = found[i];
        const StructureField& w = wanted[i];
        if (QString::fromStdString(f.name).toUpper() != w.name.toUpper() || f.type != w.type ||
            f.width != w.width || f.decimals != w.decimals)
            return false;
    }
    return true;
}

// An index file left without its table would point at records that no longer
// exist; it is kept under a dated name before a new empty table is created.
bool setAsideOrphanIndex(const QString& table) {
    const QString index = table + QStringLiteral(".CDX");
    if (!QFile::exists(index)) return true;
    // QFile::rename does not overwrite an existing file, so the target has to be a name that is
    // still free.
    if (QFile::rename(index, setAsideIndexName(table))) return true;
    kit::MsgStop(QStringLiteral("No puedo conservar el índice antiguo ") + table +
                     QStringLiteral(".CDX. No se ha creado el DBF."),
                 QStringLiteral("QZ 0.34"));
    return false;
}

// A new empty table is made under a temporary name (the driver forces it to
// disk) and renamed into place, the folder synced: a power cut meanwhile never
// leaves a table cut short under its own name, which would stop every later
// start as damaged; the next start makes it again.
void createWhole(const QString& table, const Structure& structure) {
    const QString temporary = table + QStringLiteral(".DBF.TMP");
    try {
        Database::create(temporary, driverStructure(structure));
        renameFile(temporary, table + QStringLiteral(".DBF"));
        syncFolder();
    } catch (...) {
        removeQuietly(temporary);
        throw;
    }
}

bool createTable(const QString& table) {
    const QString file = table + QStringLiteral(".DBF");
    try {
        createWhole(table, QZESTR(table));
    } catch (const runtime::RuntimeError&) {
        // Reported below as the table that could not be created.
    }
    if (QFile::exists(file)) return true;
    kit::MsgStop(QStringLiteral("No puedo crear ") + file + QStringLiteral(" en la carpeta actual."),
                 QStringLiteral("Error"));
    return false;
}

bool prepareTable(const QString& table) {
    if (!QFile::exists(table + QStringLiteral(".DBF"))) {
        if (!setAsideOrphanIndex(table) || !createTable(table)) return false;
    }
    PreparationSteps& steps = *moduleState().preparationSteps;
    if (table == QStringLiteral("HTRABAJA") && !steps.workerFieldUpgrade()) {
        Database::closeAll();
        return false;
    }
    if (!QZMIGRA10(table)) {
        Database::closeAll();
        return false;
    }
    if (!QFile::exists(table + QStringLiteral(".CDX")) && !QZINDICES(table)) return false;
    if (table == QStringLiteral("HTRABAJA") && !steps.workerTagUpgrade()) return false;
    if (table == QStringLiteral("HNOMINA") && !steps.payslipTagUpgrades()) return false;
    return true;
}

}  // namespace

bool PreparationSteps::notesTable() {
    if (QFile::exists(QStringLiteral("HNOTAS.DBF"))) return true;
    createWhole(QStringLiteral("HNOTAS"), QZNOTAESTR());
    return true;
}

QString setAsideIndexName(const QString& table) {
    const QString date = runtime::Clock::today().toString(QStringLiteral("yyyyMMdd"));
    for (int counter = 1;; ++counter) {
        const QString name = table + QStringLiteral("_pre23_") + date + QStringLiteral("_") +
                             QStringLiteral("%1").arg(counter, 4, 10, QLatin1Char('0')) +
                             QStringLiteral(".CDX");
        if (!QFile::exists(name)) return name;
    }
}

bool QZMIGRA10(const QString& table) {
    const QString file = table + QStringLiteral(".DBF");
    const QString cannotCheck =
        QStringLiteral("No puedo comprobar la estructura de ") + file + QStringLiteral(".");
    runtime::SelectGuard keepSelection;
    int area = 0;
    {
        runtime::SettingsGuard keepSettings;
        Database::setAutoOpen(false);
        try {
            area = Database::use(table, QStringLiteral("QZ_CHECK"), runtime::ShareMode::Shared, true);
        } catch (const runtime::RuntimeError& error) {
            // A file that is not a table we can read: refused, naming it.
            kit::MsgStop(cannotCheck + QStringLiteral("\r\n") + runtime::failureText(error), kDataTitle);
            return false;
        }
    }
    if (Database::netErr() || area == 0 || !Database::area(QStringLiteral("QZ_CHECK"))) {
        kit::MsgStop(cannotCheck, kDataTitle);
        return false;
    }
    const bool matches = sameStructure(Database::area(area)->structure(), QZESTR(table));
    Database::close(QStringLiteral("QZ_CHECK"));
    if (!matches) {
        kit::MsgStop(
            QStringLiteral("La estructura de ") + file +
                QStringLiteral(" no es v30. Instale en carpeta nueva con copias de seguridad. No se borra ni "
                               "convierte ningún fichero anterior."),
            kDataTitle);
        return false;
    }
    return true;
}

bool QZPREPARAFICHEROS() {
    PreparationSteps& steps = *moduleState().preparationSteps;
    if (!steps.restoreRecovery()) return false;
    if (!steps.payrollRecovery()) return false;
    for (const QString& table : mainTables())
        if (!prepareTable(table)) return false;
    for (const QString& table : mainTables()) {
        QString detail;
        int area = 0;
        try {
            area = Database::use(table, table, runtime::ShareMode::Shared);
        } catch (const runtime::RuntimeError& error) {
            // A damaged table or index file: refused, naming the file.
            detail = QStringLiteral("\r\n") + runtime::failureText(error);
        }
        if (area == 0) {
            kit::MsgStop(QStringLiteral("No puedo abrir ") + table + QStringLiteral(".DBF") + detail,
                         QStringLiteral("Error"));
            Database::closeAll();
            return false;
        }
    }
    steps.keyFill();
    steps.officialTables();
    return steps.notesTable();
}

}  // namespace datastore
