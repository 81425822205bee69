#include "records/RecordForm.h"

#include "kit/MessageBox.h"
#include "kit/controls/Get.h"
#include "payroll/ModuleState.h"
#include "payroll/PayslipCalc.h"
#include "records/ImportState.h"
#include "records/NumberChecks.h"
#include "records/RecordValidation.h"
#include "records/ResourceDialog.h"
#include "records/TableLook.h"
#include "runtime/Database.h"

using payroll::textOf;
using runtime::Database;
using runtime::Value;

namespace {

// Null covers three cases: a position out of range, a field without a control, and a control that
// is not a Get. Callers then just skip the control.
kit::Get* getAt(const Controls& controls, int position) {
    if (position < 1 || position > int(controls.size())) return nullptr;
    return dynamic_cast<kit::Get*>(controls[size_t(position - 1)]);
}

// Takes the control's text into its value (a text that is not a value keeps the old one).
void takeText(const Controls& controls, int position) {
    if (kit::Get* get = getAt(controls, position)) get->assign();
}

// Position must lie between 1 and the number of values; it is not checked here. A value that is
// not character text reads as empty.
QString valueText(const Values& values, int position) {
    const Value& value = values[size_t(position - 1)];
    return value.isCharacter() ? value.text() : QString();
}

// Worker fields an earlier registration never passes on: the employment and its conditions.
const QStringList& notCopiedFromEarlier() {
    static const QStringList fields = {"NUMTRABAJA", "CLAVETRA",   "ANTIGUEDAD", "FECHAB",   "INACTIVO",
                                       "IRPFTRA",    "CONTRATO",   "JORNADA",    "HORASSEM", "MODO",
                                       "SALARIOFIJ", "PRECIOHORA", "NUMPAGAS",   "PAGASEX",  "PRORRATA",
                                       "VALESPECIE", "INTERNA",    "FAMNUM"};
    return fields;
}

bool isTable(const QString& table, const char* name) {
    return table.toUpper() == QLatin1String(name);
}

}  // namespace

void QZREFRESCA(const Controls& controls) {
    for (kit::Control* control : controls)
        if (control) control->refresh();
}

bool QZVALDOC(Values& values, const Controls& controls, int position,
              const std::function<void()>& importAction) {
    takeText(controls, position);
    QString error;
    values[size_t(position - 1)] = QZDOCFMT(valueText(values, position), error);
    if (kit::Get* get = getAt(controls, position)) get->refresh();
    if (!error.isEmpty()) {
        kit::MsgStop(error, QStringLiteral("Atencion"));
        return false;
    }
    if (importAction) importAction();
    return true;
}

bool QZVALSS(Values& values, const Controls& controls, int position, bool accountCode) {
    takeText(controls, position);
    QString error;
    const QString number = valueText(values, position);
    if (accountCode ? QZCHKCCC(number, error) : QZCHKSS(number, error)) return true;
    kit::MsgStop(error, QStringLiteral("Atencion"));
    return false;
}

bool QZAUTO(Values& values, const Controls& controls, const Dictionary&, int docPosition,
            const std::function<bool()>& tableImport, QString& lastKey) {
    takeText(controls, docPosition);
    const QString key = QZDOCKEY(valueText(values, docPosition));
    if (key.isEmpty() || key == lastKey) return true;
    // The key is remembered before the import runs, so a document that finds nothing is not
    // searched again each time the field is left. Another key starts a new search.
    lastKey = key;
    if (tableImport && tableImport()) {
        QZREFRESCA(controls);
    } else if (!ImportError.isEmpty() && !ImportErrorShown) {
        ImportErrorShown = true;
        kit::MsgInfo(ImportError, QStringLiteral("Importacion desde velarno"));
    }
    return true;
}

bool QZIMPALTA(Values& worker) {
    const Dictionary dict = QZDEF(QStringLiteral("HTRABAJA"));
    const QString key = QZDOCKEY(textOf(dict, worker, QStringLiteral("DniTra")));
    if (key.isEmpty()) return false;
    runtime::WorkArea& area = Database::require(QStringLiteral("HTRABAJA"));
    Values earlier;
    {
        // The inner block ends the guard's life once the scan and the read are done, before the
        // information box opens; the values read are declared outside it.
        runtime::PositionGuard keep(area);
        area.setOrder(QString());
        uint32_t found = 0;
        // Compares computed keys record by record, since the same person may be stored in
        // different written forms. The loop does not stop at the first match: each later one
        // replaces it, so the last registration found wins.
        for (area.goTop(); !area.eof(); area.skip())
            if (!area.deleted() && QZDOCKEY(area.fieldGet(QStringLiteral("DniTra")).text()) == key)
                found = area.recNo();
        if (found == 0) return false;
        area.goTo(found);
        earlier = QZREGISTRO(QStringLiteral("HTRABAJA"));
    }
    for (size_t i = 0; i < dict.size(); ++i) {
        // Fields without a caption and the listed employment fields keep the new record's values,
        // among them its number and dates. A nil in the earlier record overwrites nothing either.
        if (dict[i].caption.isEmpty() || notCopiedFromEarlier().contains(dict[i].name.toUpper())) continue;
        if (!earlier[i].isNil()) worker[i] = earlier[i];
    }
    ImportError.clear();
    kit::MsgInfo(QStringLiteral("Esa persona ya tiene alta anterior (copiados sus datos personales).\r\n"
                                "Revise empleador, fechas de alta y baja y condiciones de esta nueva alta."),
                 QStringLiteral("Nueva alta"));
    return true;
}

bool saveRecord(const QString& table, const Dictionary& dict, const Values& values, bool isNew) {
    runtime::WorkArea& area = Database::require(table);
    if (isNew) {
        // From here both branches work on the area's current record: the appended one, or the one
        // being edited once its lock is held.
        if (!area.append()) {
            kit::MsgStop(QStringLiteral("No puedo añadir el registro."), QStringLiteral("Error"));
            return false;
        }
    } else if (!area.rlock()) {
        kit::MsgStop(QStringLiteral("El registro está en uso por otro usuario."), QStringLiteral("Error"));
        return false;
    }
    try {
        // Nil values and dictionary entries with no column in the table are passed over, so those
        // columns keep their content.
        for (size_t i = 0; i < dict.size() && i < values.size(); ++i)
            if (!values[i].isNil() && area.fieldPos(dict[i].name) > 0) area.fieldPut(dict[i].name, values[i]);
        // Must follow the loop, because NumTrabaja is read back from the record just written.
        // Employer "0003" and worker "0012" give "00030012"; sameEmployerAlready relies on the
        // employer being the first four characters.
        if (isTable(table, "HTRABAJA") && isNew && !NewWorkerEmployer.isEmpty())
            area.fieldPut(QStringLiteral("ClaveTra"),
                          NewWorkerEmployer + area.fieldGet(QStringLiteral("NumTrabaja")).text());
        // Runs for edited payslips too, so the keys follow a changed period or worker. Period
        // "2025030007" with worker "12" gives AnMes "202503" and ClaveNom "0007" plus "12" padded
        // to four characters.
        if (QZESNOMINA(dict)) {
            const QString period = area.fieldGet(QStringLiteral("AnMesNum")).text();
            QString worker = area.fieldGet(QStringLiteral("NumTra")).text();
            worker = worker.leftJustified(4, u' ', true);
            area.fieldPut(QStringLiteral("ClaveNom"), period.mid(6, 4).leftJustified(4, u' ', true) + worker);
            area.fieldPut(QStringLiteral("AnMes"), period.left(6));
        }
        area.commit();
    } catch (...) {
        // The lock is released before the exception goes on; otherwise the record would stay
        // locked for other users.
        area.unlock();
        throw;
    }
    area.unlock();
    return true;
}

bool QZFICHA(const QString& table, bool isNew, const QString& title) {
    const QString name = table.toUpper();
    const Dictionary dict = QZDEF(name);
    const TableLook look = QZCFG(name);
    const QString caption = title.isEmpty() ? look.editTitle : title;
    runtime::WorkArea& area = Database::require(name);
    if (!isNew && area.eof()) return false;

    Values values = isNew ? payroll::emptyValues(dict) : QZREGISTRO(name);
    Controls controls(dict.size(), nullptr);
    QString lastKey;
    std::function<void()> importAction;
    int docPosition = 0;

    const bool employer = name == QLatin1String("HEMPRESA");
    const bool worker = name == QLatin1String("HTRABAJA");
    if (employer || worker) {
        docPosition = QZPOS(dict, employer ? QStringLiteral("Nif") : QStringLiteral("DniTra"));
        if (isNew) {
            const QString number = QZSIGNUM(name);
            if (numberExhausted(number)) {
                kit::MsgStop(kNumbersExhausted, QStringLiteral("Ficha"));
                return false;
            }
            payroll::setValue(dict, values, QZCAMPONUM(name), number);
            const std::function<bool()> tableImport =
                employer ? std::function<bool()>([&values] {
                    return QZIMPORTA(QStringLiteral("HEMPRESA"), values, QStringLiteral("EMPRESAS"),
                                     QStringLiteral("Nif"));
                })
                         : std::function<bool()>([&values] {
                               return QZIMPALTA(values) ||
                                      QZIMPORTA(QStringLiteral("HTRABAJA"), values, QStringLiteral("TRABAJA"),
                                                QStringLiteral("DniTra"));
                           });
            importAction = [&values, &controls, &dict, docPosition, tableImport, &lastKey] {
                QZAUTO(values, controls, dict, docPosition, tableImport, lastKey);
            };
        }
    }
    if (QZESNOMINA(dict) && !QZCALCULA(values)) return false;

    if (!QZDLGRES(name, dict, values, controls, isNew, caption, look, importAction, docPosition))
        return false;
    return saveRecord(name, dict, values, isNew);
}
