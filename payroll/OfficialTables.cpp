#include "payroll/OfficialTables.h"

#include "datastore/DiagnosticLog.h"
#include "kit/services/MessageBox.h"
#include "runtime/Database.h"
#include "runtime/RuntimeError.h"

namespace payroll {

using runtime::Date;
using runtime::Decimal;
using runtime::Value;

namespace {

// One year's figures, amounts as written in the official tables.
struct OfficialYear {
    const char* year;
    // Index 0 is L1. The payslip calculation takes the base of the first positive limit not below
    // the reference pay: in 2025 a pay of 500 passes 319 and 495, stops at 672 and gets base 584.
    // The zero in L8 is skipped there, so a pay above L7 is its own base.
    const char* limits[8];
    const char* bases[8];
    const char* smi;
    const char* smiHour;
    // TipoCC, TipoCCT, TipoDeE, TipoDeT, TipoDeEE, TipoDeTE, TipoFoE, TipoMEIE,
    // TipoMEIT, TipoProfE, ReduFamNum, BenCC, BenDe, BenFo
    const char* rates[14];
};

// Records are added in this order. A year put here must also go into officialYears(), which is a
// separate list.
const OfficialYear kYears[] = {
    {"2025",
     {"319", "495", "672", "850", "1029", "1204", "1381.20", "0"},
     {"296", "423", "584", "761", "941", "1116", "1381.20", "0"},
     "1184",
     "9.26",
     {"23.60", "4.70", "5.50", "1.55", "6.70", "1.60", "0.20", "0.67", "0.13", "1.50", "45", "20", "80",
      "80"}},
    {"2026",
     {"329", "510", "693", "877", "1061", "1242", "1424.40", "0"},
     {"306", "436", "602", "785", "970", "1151", "1424.40", "0"},
     "1221",
     "9.55",
     {"23.60", "4.70", "5.50", "1.55", "6.70", "1.60", "0.20", "0.75", "0.15", "1.50", "45", "20", "80",
      "80"}},
};

// Runs parallel to OfficialYear::rates: position i names the field that receives rates[i], so both
// must change together.
const char* const kRateFields[14] = {"TipoCC",     "TipoCCT", "TipoDeE",  "TipoDeT",  "TipoDeEE",
                                     "TipoDeTE",   "TipoFoE", "TipoMEIE", "TipoMEIT", "TipoProfE",
                                     "ReduFamNum", "BenCC",   "BenDe",    "BenFo"};

// Going from text to Decimal keeps 1381.20 exact, with no binary fraction in between.
Decimal amount(const char* text) {
    return Decimal::fromString(QString::fromLatin1(text));
}

// The pointer is into the static array, so it stays valid; null means the year has no figures.
const OfficialYear* findYear(const QString& year) {
    for (const OfficialYear& y : kYears)
        if (year == QLatin1String(y.year)) return &y;
    return nullptr;
}

// The fields of a year in the order they are written: L8 and B8 last.
std::vector<std::pair<QString, Value>> fieldsInWriteOrder(const OfficialYear& y) {
    std::vector<std::pair<QString, Value>> out;
    const QString year = QString::fromLatin1(y.year);
    out.emplace_back(QStringLiteral("Anyo"), year);
    // In force from 1 January, so the table's date never falls after the start of a period within
    // that year.
    out.emplace_back(QStringLiteral("FechaR"), Date(year.toInt(), 1, 1));
    for (int k = 1; k <= 7; ++k) out.emplace_back(QStringLiteral("L%1").arg(k), amount(y.limits[k - 1]));
    for (int k = 1; k <= 7; ++k) out.emplace_back(QStringLiteral("B%1").arg(k), amount(y.bases[k - 1]));
    out.emplace_back(QStringLiteral("SMI"), amount(y.smi));
    out.emplace_back(QStringLiteral("SMIHora"), amount(y.smiHour));
    for (int i = 0; i < 14; ++i) out.emplace_back(QString::fromLatin1(kRateFields[i]), amount(y.rates[i]));
    out.emplace_back(QStringLiteral("BenTabOK"), true);
    out.emplace_back(QStringLiteral("L8"), amount(y.limits[7]));
    out.emplace_back(QStringLiteral("B8"), amount(y.bases[7]));
    return out;
}

// Every record counts, deleted ones included; walking by record number keeps
// an order or scope left on the table from hiding any.
bool yearPresent(runtime::WorkArea& area, const QString& year) {
    // Record numbers start at 1, and an empty table gives no turns and answers false.
    const uint32_t count = area.lastRec();
    for (uint32_t n = 1; n <= count; ++n) {
        area.goTo(n);
        if (area.fieldGet(QStringLiteral("Anyo")).text() == year) return true;
    }
    return false;
}

void addYear(runtime::WorkArea& area, const OfficialYear& y) {
    const QString year = QString::fromLatin1(y.year);
    if (!area.append())
        runtime::raiseFailure(QStringLiteral("No puedo añadir el año ") + year +
                              QStringLiteral(" a HTABLAS."));
    for (const auto& [name, value] : fieldsInWriteOrder(y)) area.fieldPut(name, value);
    area.commit();
    datastore::QZLOG(QStringLiteral("Tabla oficial anadida: ") + year +
                     QStringLiteral(" (sin sustituir registros previos)"));
}

}  // namespace

const QStringList& officialYears() {
    static const QStringList years{QStringLiteral("2025"), QStringLiteral("2026")};
    return years;
}

Values officialTableValues(const QString& year) {
    const OfficialYear* y = findYear(year);
    if (!y) return {};
    const Dictionary& dict = payroll::dictionary(QStringLiteral("HTABLAS"));
    // Fields that the list does not name keep their empty value.
    Values out = payroll::emptyValues(dict);
    for (const auto& [name, value] : fieldsInWriteOrder(*y)) payroll::setValue(dict, out, name, value);
    return out;
}

bool QZTABLASOFICIALES() {
    runtime::FailureValue failure;
    bool ok = true;
    runtime::WorkArea* area = nullptr;
    uint32_t recno = 0;
    bool locked = false;
    runtime::SettingsGuard settings;
    try {
        area = &runtime::Database::require(QStringLiteral("HTABLAS"));
        recno = area->recNo();
        locked = area->flock();
        if (!locked)
            runtime::raiseFailure(QStringLiteral(
                "No puedo bloquear HTABLAS para añadir los años oficiales. Se reintentara al arrancar."));
        runtime::Database::setDeletedHidden(false);
        for (const OfficialYear& y : kYears)
            if (!yearPresent(*area, QString::fromLatin1(y.year))) addYear(*area, y);
    } catch (...) {
        failure = runtime::caughtFailure();
        ok = false;
    }
    if (area) {
        try {
            if (locked) area->unlock();
            area->goTo(recno);
        } catch (const runtime::RuntimeError&) {
        }
    }
    if (!ok) kit::MsgStop(runtime::failureText(failure), QStringLiteral("Tablas oficiales"));
    return ok;
}

}  // namespace payroll
