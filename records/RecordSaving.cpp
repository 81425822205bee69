#include "records/RecordSaving.h"

#include "kit/services/MessageBox.h"
#include "payroll/ModuleState.h"
#include "records/LockedChange.h"
#include "records/ModuleState.h"
#include "records/NumberChecks.h"
#include "records/RecordValidation.h"
#include "runtime/Database.h"

namespace records {

using payroll::textOf;
using runtime::Database;

namespace {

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

bool QZIMPALTA(payroll::Values& worker) {
    const Dictionary dict = datastore::QZDEF(QStringLiteral("HTRABAJA"));
    const QString key = QZDOCKEY(textOf(dict, worker, QStringLiteral("DniTra")));
    if (key.isEmpty()) return false;
    runtime::WorkArea& area = Database::require(QStringLiteral("HTRABAJA"));
    payroll::Values earlier;
    {
        runtime::PositionGuard keep(area);
        area.setOrder(QString());
        uint32_t found = 0;
        for (area.goTop(); !area.eof(); area.skip())
            if (!area.deleted() && QZDOCKEY(area.fieldGet(QStringLiteral("DniTra")).text()) == key)
                found = area.recNo();
        if (found == 0) return false;
        area.goTo(found);
        earlier = payroll::QZREGISTRO(QStringLiteral("HTRABAJA"));
    }
    for (size_t i = 0; i < dict.size(); ++i) {
        if (dict[i].caption.isEmpty() || notCopiedFromEarlier().contains(dict[i].name.toUpper())) continue;
        if (!earlier[i].isNil()) worker[i] = earlier[i];
    }
    records::moduleState().ImportError.clear();
    kit::MsgInfo(QStringLiteral("Esa persona ya tiene alta anterior (copiados sus datos personales).\r\n"
                                "Revise empleador, fechas de alta y baja y condiciones de esta nueva alta."),
                 QStringLiteral("Nueva alta"));
    return true;
}

bool saveRecord(const QString& table, const Dictionary& dict, const Values& values, bool isNew) {
    runtime::WorkArea& area = Database::require(table);
    if (isNew) {
        if (!area.append()) {
            kit::MsgStop(QStringLiteral("No puedo añadir el registro."), QStringLiteral("Error"));
            return false;
        }
    } else if (!lockCurrentRecord(area)) {
        return false;
    }
    commitAndUnlock(area, [&] {
        for (size_t i = 0; i < dict.size() && i < values.size(); ++i)
            if (!values[i].isNil() && area.fieldPos(dict[i].name) > 0) area.fieldPut(dict[i].name, values[i]);
        if (isTable(table, "HTRABAJA") && isNew && !payroll::moduleState().NewWorkerEmployer.isEmpty())
            area.fieldPut(QStringLiteral("ClaveTra"), payroll::moduleState().NewWorkerEmployer +
                                                          area.fieldGet(QStringLiteral("NumTrabaja")).text());
        if (QZESNOMINA(dict)) {
            const QString period = area.fieldGet(QStringLiteral("AnMesNum")).text();
            QString worker = area.fieldGet(QStringLiteral("NumTra")).text();
            worker = worker.leftJustified(4, u' ', true);
            area.fieldPut(QStringLiteral("ClaveNom"), period.mid(6, 4).leftJustified(4, u' ', true) + worker);
            area.fieldPut(QStringLiteral("AnMes"), period.left(6));
        }
    });
    return true;
}

}  // namespace records
