#include "payroll/WorkerCard.h"

#include "runtime/Text.h"

#include "payroll/BatchCensus.h"

#include "kit/MessageBox.h"
#include "payroll/ModuleState.h"
#include "payroll/PeriodRules.h"
#include "runtime/Database.h"

using payroll::dateOf;
using payroll::flagOf;
using payroll::numberOf;
using payroll::setValue;
using payroll::textOf;
using runtime::Date;
using runtime::Decimal;

namespace {

const QString kTrabaja = QStringLiteral("HTRABAJA");

// Visits every record of HTRABAJA that is not deleted, by record number, with
// the record current; the visitor answers false to stop. The record that was
// current before is current again afterwards, also when the visitor throws.
template <class Visitor>
void walkWorkers(Visitor visit) {
    runtime::WorkArea& area = runtime::Database::require(kTrabaja);
    struct PutBack {
        runtime::WorkArea& area;
        uint32_t recno;
        ~PutBack() {
            try {
                area.goTo(recno);
            } catch (...) {
            }
        }
    } putBack{area, area.recNo()};
    const uint32_t count = area.lastRec();
    for (uint32_t n = 1; n <= count; ++n) {
        area.goTo(n);
        if (area.deleted()) continue;
        if (!visit(area)) break;
    }
}


const Date kEndOfTime(9999, 12, 31);

}  // namespace

bool QZAUTONOM(Values& payslip, uint32_t* cardRecord) {
    const Dictionary& nom = payroll::dictionary(QStringLiteral("HNOMINA"));
    const Dictionary& tra = payroll::dictionary(kTrabaja);
    const QString key = textOf(nom, payslip, QStringLiteral("ClaveNom"));

    int count = 0;
    uint32_t recno = 0;
    Values walked;
    const Values* found = &walked;
    if (!key.trimmed().isEmpty() && BatchCensus::active()) {
        const std::vector<uint32_t>& cards = BatchCensus::active()->workersWithKey(key);
        count = static_cast<int>(cards.size());
        if (count == 1) {
            // Nothing changes the cards during the census, so the census keeps
            // the card the payslip was built from.
            recno = cards.front();
            found = &BatchCensus::active()->card(recno);
        }
    } else if (!key.trimmed().isEmpty()) {
        walkWorkers([&](runtime::WorkArea& area) {
            if (area.fieldGet(QStringLiteral("ClaveTra")).text() == key) {
                if (++count == 1) {
                    recno = area.recNo();
                    walked = QZREGISTRO(kTrabaja);
                }
            }
            return true;
        });
    }
    const Values& card = *found;
    if (count != 1) {
        kit::MsgStop(
            QStringLiteral("No hay una única ficha de trabajadora para esta nómina. Revise su relación, "
                           "sin cambiar históricos."),
            QStringLiteral("Nómina"));
        return false;
    }
    if (textOf(tra, card, QStringLiteral("DniTra")).trimmed().toUpper() !=
        textOf(nom, payslip, QStringLiteral("Dni")).trimmed().toUpper()) {
        kit::MsgStop(QStringLiteral("El documento de la ficha no coincide con la nómina. No se calcula."),
                     QStringLiteral("Nómina"));
        return false;
    }
    const std::optional<MonthDates> month = QZFECHASNOM(
        textOf(nom, payslip, QStringLiteral("AnMesNum")).left(6),
        dateOf(tra, card, QStringLiteral("Antiguedad")), dateOf(tra, card, QStringLiteral("FechaB")));
    if (!month) return false;

    if (textOf(tra, card, QStringLiteral("Modo")) == u"M" ||
        numberOf(nom, payslip, QStringLiteral("RetMes")).sign() <= 0) {
        const Decimal extra = flagOf(tra, card, QStringLiteral("Prorrata"))
                                  ? numberOf(tra, card, QStringLiteral("PagasEx"))
                                  : Decimal();
        setValue(nom, payslip, QStringLiteral("RetMes"),
                 numberOf(tra, card, QStringLiteral("SalarioFij")) + extra +
                     numberOf(tra, card, QStringLiteral("ValEspecie")));
    }
    const bool famNum = flagOf(tra, card, QStringLiteral("FamNum"));
    setValue(nom, payslip, QStringLiteral("BenSin"), false);
    setValue(nom, payslip, QStringLiteral("BenGen"), !famNum);
    setValue(nom, payslip, QStringLiteral("BenFam"), famNum);
    setValue(nom, payslip, QStringLiteral("BenDes"), true);
    setValue(nom, payslip, QStringLiteral("BenFog"), true);
    setValue(nom, payslip, QStringLiteral("BenConf"), true);
    setValue(nom, payslip, QStringLiteral("BenDesde"), month->from);
    setValue(nom, payslip, QStringLiteral("BenHasta"), month->to);
    if (famNum && !QZFAMUNICA(card)) return false;
    setValue(nom, payslip, QStringLiteral("CotDesde"), month->from);
    setValue(nom, payslip, QStringLiteral("CotHasta"), month->to);
    setValue(nom, payslip, QStringLiteral("TDias"), month->days);
    if (cardRecord) *cardRecord = recno;
    return true;
}

bool QZBENVAL(const Dictionary& dict, const Values& payslip, const QString& table) {
    if (flagOf(dict, payslip, QStringLiteral("BenFam"))) return QZBENFAMILIA(dict, payslip, table);
    return true;
}

bool QZBENFAMILIA(const Dictionary&, const Values&, const QString&) {
    return QZFAMUNICA(QZREGISTRO(kTrabaja));
}

bool QZFAMUNICA(const Values& card) {
    const Dictionary& tra = payroll::dictionary(kTrabaja);
    QString key = runtime::trimRight(textOf(tra, card, QStringLiteral("ClaveTra")));
    if (key.isEmpty())
        key = NewWorkerEmployer + runtime::trimRight(textOf(tra, card, QStringLiteral("NumTrabaja")));
    const QString employer = key.left(4);
    const Date from = dateOf(tra, card, QStringLiteral("Antiguedad"));
    const Date leave = dateOf(tra, card, QStringLiteral("FechaB"));
    if (from.isEmpty() || (!leave.isEmpty() && leave < from)) {
        kit::MsgStop(QStringLiteral("Revise las fechas de alta/baja de la familia numerosa."),
                     QStringLiteral("Trabajadora"));
        return false;
    }
    const Date to = leave.isEmpty() ? kEndOfTime : leave;

    const auto overlaps = [&](const QString& otherKey, const Date& otherFrom, const Date& otherLeave) {
        const Date otherTo = otherLeave.isEmpty() ? kEndOfTime : otherLeave;
        return otherKey != key && otherKey.startsWith(employer) && otherFrom <= to && from <= otherTo;
    };
    bool clash = false;
    if (const BatchCensus* census = BatchCensus::active()) {
        for (const BatchCensus::FamilyCard& other : census->familyCards())
            if (overlaps(other.key, other.from, other.leave)) clash = true;
    } else {
        walkWorkers([&](runtime::WorkArea& area) {
            if (!area.fieldGet(QStringLiteral("FamNum")).logical()) return true;
            clash = overlaps(runtime::trimRight(area.fieldGet(QStringLiteral("ClaveTra")).text()),
                             area.fieldGet(QStringLiteral("Antiguedad")).date(),
                             area.fieldGet(QStringLiteral("FechaB")).date());
            return !clash;
        });
    }
    if (clash) {
        kit::MsgStop(
            QStringLiteral(
                "Ya hay otra cuidadora con familia numerosa en fechas coincidentes para este empleador."),
            QStringLiteral("Trabajadora"));
        return false;
    }
    return true;
}
