#include "backup/SiblingImport.h"

#include <QStringList>

#include "backup/SiblingFolder.h"
#include "datastore/DataDictionary.h"
#include "datastore/DiagnosticLog.h"
#include "dbf/Status.h"
#include "records/ModuleState.h"
#include "records/NumberChecks.h"
#include "runtime/Database.h"
#include "runtime/RuntimeError.h"

namespace backup {

using payroll::Dictionary;
using payroll::FieldDef;
using payroll::Values;
using runtime::Database;
using runtime::kCrLf;
using runtime::Value;

namespace {

QString yesNo(bool on) {
    return on ? QStringLiteral("SI") : QStringLiteral("NO");
}

void logImport(const QString& siblingTable, const QString& text) {
    datastore::QZLOG(QStringLiteral("Importacion ") + siblingTable + QStringLiteral(": ") + text);
}

bool sameName(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The fields of this program that an import never fills: the numbering field, the category and,
// for a worker, the registration date (the new employment has its own).
bool notImported(const QString& table, const FieldDef& field) {
    if (field.caption.isEmpty()) return true;
    if (sameName(field.name, "NumCliente") || sameName(field.name, "NumTrabaja") ||
        sameName(field.name, "CateTra"))
        return true;
    return sameName(table, "HTRABAJA") && sameName(field.name, "Antiguedad");
}

// A number as the street number shows it: its text with the sibling field's decimals, 0 as nothing.
QString numberPart(const runtime::Decimal& number, int decimals) {
    if (number.isZero()) return {};
    return number.toString(decimals).trimmed();
}

// The routine and line a failure's detail names: "QZFICHA(112)".
QString where(const std::source_location& at) {
    QString function = QString::fromUtf8(at.function_name());
    function = function.left(function.indexOf(u'('));
    function = function.mid(function.lastIndexOf(u' ') + 1);
    if (const qsizetype scope = function.lastIndexOf(QStringLiteral("::")); scope >= 0)
        function = function.mid(scope + 2);
    return function + u'(' + QString::number(at.line()) + u')';
}

// The detail of a failure: every part of a runtime error, or "?" for anything else.
QString failureDetail(const runtime::FailureValue& failure, const std::source_location& caller) {
    const auto* error = std::get_if<runtime::RuntimeError>(&failure);
    if (!error) return QStringLiteral("?");
    return error->description + QStringLiteral(" | operacion=") + error->operation +
           QStringLiteral(" | subsistema=") + error->subsystem + QStringLiteral(" | subcodigo=") +
           QString::number(error->subCode) + QStringLiteral(" | gencodigo=") +
           QString::number(error->genCode) + QStringLiteral(" | oserror=") + QString::number(error->osCode) +
           QStringLiteral(" | fichero=") + error->fileName + QStringLiteral(" | NETERR=") +
           yesNo(Database::netErr()) + QStringLiteral(" | en=") + where(caller);
}

// Copies the matching sibling record's fields into the values (step by step as the import's map says).
void copyFields(const QString& table, const Dictionary& dict, Values& values, runtime::WorkArea& sibling,
                const QString& siblingTable, const QString& documentField) {
    const bool employers = sameName(table, "HEMPRESA");
    if (employers && sibling.fieldPos(QStringLiteral("Telefono2")) == 0)
        logImport(siblingTable, QStringLiteral("no existe el campo Telefono2; el telefono no se importa"));
    for (size_t i = 0; i < dict.size() && i < values.size(); ++i) {
        const FieldDef& field = dict[i];
        if (notImported(table, field)) continue;
        const QString from =
            employers && sameName(field.name, "Telefono") ? QStringLiteral("Telefono2") : field.name;
        const int pos = sibling.fieldPos(from);
        if (pos == 0) continue;
        Value value = sibling.fieldGet(pos);
        if (value.typeLetter() != field.type) continue;
        if (value.isCharacter()) {
            QString text = value.text();
            int kept = int(text.size());
            while (kept > 0 && text[kept - 1] == u' ') --kept;
            if (kept > field.width)
                logImport(siblingTable, from + QStringLiteral(" recortado de ") + QString::number(kept) +
                                            QStringLiteral(" a ") + QString::number(field.width));
            if (sameName(from, documentField.toLatin1().constData()))
                text = records::QZNIEVELARNO(records::QZNORM(text));
            value = Value(text.leftJustified(field.width, u' ', true));
        } else if (value.isNumeric() && !payroll::fitsField(field, value)) {
            // A sibling number wider than this program's field could not be saved: it is left out.
            logImport(siblingTable, from + QStringLiteral(" no cabe (") +
                                        QString::number(value.number().toString(field.decimals).size()) +
                                        QStringLiteral(" > ") + QString::number(field.width) +
                                        QStringLiteral("); no se importa"));
            continue;
        }
        values[i] = std::move(value);
    }
}

}  // namespace

void QZNUMDOM(const QString& table, const Dictionary& dict, Values& values, const QString& alias) {
    const bool employers = sameName(table, "HEMPRESA");
    const QString numberField = employers ? QStringLiteral("NumDomi") : QStringLiteral("NumDoTra");
    const int numberPos = datastore::QZPOS(dict, numberField);
    if (numberPos == 0) return;
    const QStringList sources = employers ? QStringList{"EscaDomi", "PisoDomi", "PuertaDomi"}
                                          : QStringList{"EscaTra", "PisoTra", "PuertaTra"};
    runtime::WorkArea& sibling = Database::require(alias);
    const std::vector<dbf::FieldDefinition> structure = sibling.structure();
    QStringList parts;
    for (const QString& source : sources) {
        const int pos = sibling.fieldPos(source);
        if (pos == 0) continue;
        const Value value = sibling.fieldGet(pos);
        QString part;
        if (value.isNumeric())
            part = numberPart(value.number(), structure[size_t(pos - 1)].decimals);
        else if (value.isCharacter())
            part = value.text().trimmed();
        if (!part.isEmpty()) parts << part;
    }
    if (parts.isEmpty()) return;
    Value& number = values[size_t(numberPos - 1)];
    const QString imported = number.isCharacter() ? number.text().trimmed() : QString();
    const QString combined = imported.isEmpty() ? parts.join(u' ') : imported + u',' + parts.join(u' ');
    const int width = dict[size_t(numberPos - 1)].width;
    if (combined.size() <= width) {
        number = Value(combined.leftJustified(width, u' '));
        return;
    }
    datastore::QZLOG(QStringLiteral("Importacion ") + table +
                     QStringLiteral(": número+escalera/piso/puerta no cabe (") +
                     QString::number(combined.size()) + QStringLiteral(" > ") + QString::number(width) +
                     QStringLiteral("); se deja solo el número"));
}

bool QZIMPORTA(const QString& table, Values& values, const QString& siblingTable, const QString& field,
               const std::source_location& caller) {
    QString& importError = records::moduleState().ImportError;
    importError.clear();
    runtime::SelectGuard keepSelection;
    const bool autoOpen = Database::autoOpen();

    const Dictionary& dict = payroll::dictionary(table);
    const QString key = records::QZDOCKEY(payroll::textOf(dict, values, field));
    if (key.isEmpty()) return false;

    const QString file = QZRUTA() + siblingTable + QStringLiteral(".DBF");
    const QString fsFolder = siblingFsPath(QZRUTA());
    const std::optional<QString> found = findSiblingFile(fsFolder, siblingTable + QStringLiteral(".DBF"));
    if (!found) {
        importError = QStringLiteral("No encuentro ") + file + kCrLf +
                      QStringLiteral("Revise la opcion de menu \"Ruta de los datos de velarno...\".");
        logImport(siblingTable, QStringLiteral("no existe ") + file);
        return false;
    }
    if (Database::area(siblingTable)) Database::close(siblingTable);

    bool imported = false;
    try {
        Database::setAutoOpen(false);
        const int area = Database::use(*found, siblingTable, runtime::ShareMode::Shared, true);
        Database::setAutoOpen(autoOpen);
        runtime::WorkArea* sibling = area ? Database::area(siblingTable) : nullptr;
        if (!sibling) {
            importError = QStringLiteral("No puedo abrir ") + file + QStringLiteral(" (NETERR=") +
                          yesNo(Database::netErr()) + u')';
            logImport(siblingTable, QStringLiteral("dbUseArea sin area. NETERR=") +
                                        yesNo(Database::netErr()) + QStringLiteral(" fichero=") + file);
        } else if (sibling->table().headerCount() > sibling->lastRec()) {
            // A table cut short would be read as far as it goes: the user would be told nothing
            // of the workers lost with it, so it is refused like any damaged file.
            throw runtime::RuntimeError::fromStatus(
                dbf::Status::fail(dbf::EG_CORRUPTION, dbf::EDBF_CORRUPT, 0, found->toStdString(), "DBFOPEN")
                    .withDetail("the header counts more records than the file holds"));
        } else if (sibling->fieldPos(field) == 0) {
            importError =
                QStringLiteral("El fichero ") + file + QStringLiteral(" no tiene el campo ") + field + u'.';
            logImport(siblingTable, QStringLiteral("sin campo ") + field);
        } else {
            const int documentPos = sibling->fieldPos(field);
            int visited = 0;
            bool match = false;
            for (sibling->goTop(); !sibling->eof(); sibling->skip()) {
                ++visited;
                const Value document = sibling->fieldGet(documentPos);
                if (document.isCharacter() && records::QZDOCKEY(document.text()) == key) {
                    match = true;
                    break;
                }
            }
            logImport(siblingTable, QStringLiteral("clave=") + key + QStringLiteral(" revisados=") +
                                        QString::number(visited) + QStringLiteral(" hallado=") +
                                        yesNo(match) + QStringLiteral(" fichero=") + file);
            if (match) {
                copyFields(table, dict, values, *sibling, siblingTable, field);
                QZNUMDOM(table, dict, values, siblingTable);
                imported = true;
            }
        }
    } catch (...) {
        const runtime::FailureValue failure = runtime::caughtFailure();
        Database::setAutoOpen(autoOpen);
        const QString detail = failureDetail(failure, caller);
        importError = QStringLiteral("No puedo leer ") + file + kCrLf + detail;
        logImport(siblingTable, QStringLiteral("error ") + detail);
        imported = false;
    }
    try {
        if (Database::area(siblingTable)) Database::close(siblingTable);
    } catch (...) {
        // Only a read-only opening to let go of: nothing of ours can be lost.
    }
    return imported;
}

}  // namespace backup
