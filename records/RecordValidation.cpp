#include "records/RecordValidation.h"

#include "kit/services/MessageBox.h"
#include "payroll/Codes.h"
#include "payroll/ModuleState.h"
#include "payroll/RateTable.h"
#include "payroll/WorkerCard.h"
#include "records/NumberChecks.h"
#include "runtime/Database.h"
#include "runtime/Text.h"

namespace records {

using payroll::dateOf;
using payroll::textOf;
using runtime::Database;
using runtime::Value;

namespace {

const QString kFicha = QStringLiteral("Ficha");
const QString kAtencion = QStringLiteral("Atencion");

bool isEmployers(const QString& table) {
    return table.toUpper() == QLatin1String("HEMPRESA");
}
bool isWorkers(const QString& table) {
    return table.toUpper() == QLatin1String("HTRABAJA");
}
bool isRateTables(const QString& table) {
    return table.toUpper() == QLatin1String("HTABLAS");
}

QString comparable(const QString& text) {
    return runtime::trimRight(text).toUpper();
}

// A new worker of the selected employer whose document that employer
// already registered, while "Fecha de alta" is still empty.
bool sameEmployerAlready(const QString& document) {
    runtime::WorkArea& area = Database::require(QStringLiteral("HTRABAJA"));
    runtime::PositionGuard keep(area);
    area.setOrder(QStringLiteral("DNITRA"));
    const QString wanted = comparable(document);
    if (!area.seek(document)) return false;
    for (; !area.eof(); area.skip()) {
        if (comparable(area.fieldGet(QStringLiteral("DniTra")).text()) != wanted) break;
        if (area.fieldGet(QStringLiteral("ClaveTra")).text().left(4) ==
            payroll::moduleState().NewWorkerEmployer)
            return true;
    }
    return false;
}

// The first record holding the document, when it is not the edited one.
bool heldByAnother(const QString& table, const QString& tag, const QString& field, const QString& document,
                   bool isNew) {
    runtime::WorkArea& area = Database::require(table);
    // Must be read before the seek below moves the area, or the edited record could not be told
    // from the one found.
    const uint32_t edited = area.recNo();
    runtime::PositionGuard keep(area);
    area.setOrder(tag);
    if (!area.seek(document)) return false;
    if (comparable(area.fieldGet(field).text()) != comparable(document)) return false;
    return isNew || area.recNo() != edited;
}

bool checkPersonOrCompany(const QString& table, const Dictionary& dict, Values& values, bool isNew) {
    const bool employer = isEmployers(table);
    const QString nameField = employer ? QStringLiteral("Nombre") : QStringLiteral("NombreTra");
    const QString docField = employer ? QStringLiteral("Nif") : QStringLiteral("DniTra");

    if (textOf(dict, values, nameField).trimmed().isEmpty()) {
        kit::MsgInfo(QStringLiteral("Falta el nombre."), kFicha);
        return false;
    }
    QString error;
    const QString stored = QZDOCFMT(textOf(dict, values, docField), error);
    payroll::setValue(dict, values, docField, stored);
    if (!error.isEmpty()) {
        kit::MsgStop(error, kAtencion);
        return false;
    }
    const QString ss = textOf(dict, values, employer ? QStringLiteral("Naf") : QStringLiteral("NafTra"));
    if (!(employer ? QZCHKCCC(ss, error) : QZCHKSS(ss, error))) {
        kit::MsgStop(error, kAtencion);
        return false;
    }
    if (!employer) {
        const runtime::Date from = dateOf(dict, values, QStringLiteral("Antiguedad"));
        const runtime::Date to = dateOf(dict, values, QStringLiteral("FechaB"));
        if (!to.isEmpty() && !from.isEmpty() && to < from) {
            kit::MsgStop(kLeavingBeforeRegistration, kFicha);
            return false;
        }
    }
    const bool hasDocument = !stored.trimmed().isEmpty();
    if (!employer && isNew && !payroll::moduleState().NewWorkerEmployer.isEmpty() && hasDocument &&
        dateOf(dict, values, QStringLiteral("Antiguedad")).isEmpty() && sameEmployerAlready(stored)) {
        kit::MsgStop(QStringLiteral("Ese/a trabajador/a ya está de alta con ese/a empleador/a"), kAtencion);
        return false;
    }
    if (hasDocument && heldByAnother(table, employer ? QStringLiteral("NIF") : QStringLiteral("DNITRA"),
                                     docField, stored, isNew)) {
        if (employer) {
            kit::MsgStop(QStringLiteral("Ya existe un registro con ese NIF/DNI."), kFicha);
            return false;
        }
        if (isNew && !kit::MsgYesNo(QStringLiteral("Ya hay otra alta con ese DNI/NIE.\r\n"
                                                   "Se crea una nueva alta de la misma persona. Continuar?"),
                                    QStringLiteral("Nueva alta")))
            return false;
    }
    return QZVALANCHOS(dict, values);
}

}  // namespace

bool QZESNOMINA(const Dictionary& dict) {
    return datastore::QZPOS(dict, QStringLiteral("AnMesNum")) > 0;
}

QString QZCAMPONUM(const QString& table) {
    if (isEmployers(table)) return QStringLiteral("NumCliente");
    if (isWorkers(table)) return QStringLiteral("NumTrabaja");
    return {};
}

// Takes the last number in the table's number order and adds one, so gaps are not filled: "0041"
// gives "0042", and an empty table gives "0001". It relies on the number being the first field of
// the record. Nothing is reserved, since the record is appended only after the dialog.
QString QZSIGNUM(const QString& table) {
    runtime::WorkArea& area = Database::require(table.toUpper());
    long next = 1;
    {
        runtime::PositionGuard keep(area);
        area.setOrder(isEmployers(table) ? QStringLiteral("NUMCLIENTE") : QStringLiteral("NUMTRABAJA"));
        area.goBottom();
        if (!area.eof()) {
            const Value first = area.fieldGet(1);
            next = (first.isCharacter() ? first.text().trimmed().toLong() : 0) + 1;
        }
    }
    return QStringLiteral("%1").arg(next, 4, 10, QLatin1Char('0'));
}

bool numberExhausted(const QString& number) {
    return number.size() > 4;
}

QString valueTooWideText(const FieldDef& field) {
    QString size = QString::number(field.width) + QStringLiteral(" posiciones");
    if (field.type == 'N' && field.decimals > 0)
        size += QStringLiteral(", ") + QString::number(field.decimals) + QStringLiteral(" decimales");
    const QString named =
        field.caption.isEmpty() ? field.name : field.caption + QStringLiteral(" (") + field.name + u')';
    return QStringLiteral("El valor de ") + named + QStringLiteral(" no cabe en el campo (") + size +
           QStringLiteral("). Corrija ese dato.");
}

bool QZVALANCHOS(const Dictionary& dict, const Values& values) {
    // Stops at the first value that does not fit, so the user corrects one field at a time.
    for (size_t i = 0; i < dict.size() && i < values.size(); ++i) {
        if (!payroll::fitsField(dict[i], values[i])) {
            kit::MsgStop(valueTooWideText(dict[i]), kFicha);
            return false;
        }
    }
    return true;
}

bool QZVALIDA(const QString& table, const Dictionary& dict, Values& values, bool isNew) {
    if (isWorkers(table)) {
        if (!payroll::QZCODIGOS(values, dict)) return false;
        if (payroll::flagOf(dict, values, QStringLiteral("FamNum")) && !payroll::QZFAMUNICA(values))
            return false;
    }
    if (isRateTables(table)) {
        if (!payroll::QZTABLAVAL(values)) return false;
        if (textOf(dict, values, QStringLiteral("Anyo")).trimmed().isEmpty()) {
            kit::MsgInfo(QStringLiteral("Falta el año de la tabla."), kFicha);
            return false;
        }
        if (!QZVALANCHOS(dict, values)) return false;
        payroll::setValue(dict, values, QStringLiteral("BenTabOK"), true);
        return true;
    }
    if (QZESNOMINA(dict)) return QZVALANCHOS(dict, values);
    return checkPersonOrCompany(table, dict, values, isNew);
}

}  // namespace records
