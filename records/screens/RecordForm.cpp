#include "records/screens/RecordForm.h"

#include "kit/controls/Get.h"
#include "kit/services/MessageBox.h"
#include "payroll/ModuleState.h"
#include "payroll/PayslipCalc.h"
#include "records/ModuleState.h"
#include "records/NumberChecks.h"
#include "records/RecordValidation.h"
#include "records/screens/ResourceDialog.h"
#include "records/screens/TableLook.h"
#include "runtime/Database.h"

namespace records {

using payroll::textOf;
using runtime::Database;
using runtime::Value;

namespace {

kit::Get* getAt(const Controls& controls, int position) {
    if (position < 1 || position > int(controls.size())) return nullptr;
    return dynamic_cast<kit::Get*>(controls[size_t(position - 1)]);
}

// Takes the control's text into its value (a text that is not a value keeps the old one).
void takeText(const Controls& controls, int position) {
    if (kit::Get* get = getAt(controls, position)) get->assign();
}

QString valueText(const Values& values, int position) {
    const Value& value = values[size_t(position - 1)];
    return value.isCharacter() ? value.text() : QString();
}

}  // namespace

void QZREFRESCA(const Controls& controls) {
    for (kit::Control* control : controls)
        if (control) control->refresh();
}

bool QZVALDOC(payroll::Values& values, const Controls& controls, int position,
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

bool QZVALSS(payroll::Values& values, const Controls& controls, int position, bool accountCode) {
    takeText(controls, position);
    QString error;
    const QString number = valueText(values, position);
    if (accountCode ? QZCHKCCC(number, error) : QZCHKSS(number, error)) return true;
    kit::MsgStop(error, QStringLiteral("Atencion"));
    return false;
}

bool QZAUTO(payroll::Values& values, const Controls& controls, const Dictionary&, int docPosition,
            const std::function<bool()>& tableImport, QString& lastKey) {
    takeText(controls, docPosition);
    const QString key = QZDOCKEY(valueText(values, docPosition));
    if (key.isEmpty() || key == lastKey) return true;
    lastKey = key;
    if (tableImport && tableImport()) {
        QZREFRESCA(controls);
    } else if (!records::moduleState().ImportError.isEmpty() && !records::moduleState().ImportErrorShown) {
        records::moduleState().ImportErrorShown = true;
        kit::MsgInfo(records::moduleState().ImportError, QStringLiteral("Importacion desde velarno"));
    }
    return true;
}

bool QZFICHA(const QString& table, bool isNew, const QString& title) {
    const QString name = table.toUpper();
    const Dictionary dict = datastore::QZDEF(name);
    const TableLook look = QZCFG(name);
    const QString caption = title.isEmpty() ? look.editTitle : title;
    runtime::WorkArea& area = Database::require(name);
    if (!isNew && area.eof()) return false;

    payroll::Values values = isNew ? payroll::emptyValues(dict) : payroll::QZREGISTRO(name);
    Controls controls(dict.size(), nullptr);
    QString lastKey;
    std::function<void()> importAction;
    int docPosition = 0;

    const bool employer = name == QLatin1String("HEMPRESA");
    const bool worker = name == QLatin1String("HTRABAJA");
    if (employer || worker) {
        docPosition = datastore::QZPOS(dict, employer ? QStringLiteral("Nif") : QStringLiteral("DniTra"));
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
    if (QZESNOMINA(dict) && !payroll::QZCALCULA(values)) return false;

    if (!QZDLGRES(name, dict, values, controls, isNew, caption, look, importAction, docPosition))
        return false;
    return saveRecord(name, dict, values, isNew);
}

}  // namespace records
