#include "payroll/WorkerCard.h"

#include "runtime/Text.h"

#include "payroll/BatchCensus.h"

#include "kit/services/MessageBox.h"
#include "payroll/ModuleState.h"
#include "payroll/PeriodRules.h"
#include "runtime/Database.h"

namespace payroll {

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
    runtime::RecordGuard putBack(area);
    const uint32_t count = area.lastRec();
    for (uint32_t n = 1; n <= count; ++n) {
        area.goTo(n);
        if (area.deleted()) continue;
        if (!visit(area)) break;
    }
}

// Used in place of an empty leave date, so that open-ended employment compares like an ordinary
// range.
const Date kEndOfTime(9999, 12, 31);

// The fields QZAUTONOM reads and writes on every payslip, their places found once.
struct AutoFields {
    // Must stay declared before the keys: members initialise in declaration order, and nom() reads
    // it while they are built.
    const QString nomina = QStringLiteral("HNOMINA");
    FieldKey nom(const char* name) const { return FieldKey(nomina, QString::fromLatin1(name)); }
    FieldKey tra(const char* name) const { return FieldKey(kTrabaja, QString::fromLatin1(name)); }

    const FieldKey claveNom = nom("ClaveNom"), dni = nom("Dni"), anMesNum = nom("AnMesNum"),
                   retMes = nom("RetMes"), benSin = nom("BenSin"), benGen = nom("BenGen"),
                   benFam = nom("BenFam"), benDes = nom("BenDes"), benFog = nom("BenFog"),
                   benConf = nom("BenConf"), benDesde = nom("BenDesde"), benHasta = nom("BenHasta"),
                   cotDesde = nom("CotDesde"), cotHasta = nom("CotHasta"), tDias = nom("TDias");
    const FieldKey dniTra = tra("DniTra"), antiguedad = tra("Antiguedad"), fechaB = tra("FechaB"),
                   modo = tra("Modo"), prorrata = tra("Prorrata"), pagasEx = tra("PagasEx"),
                   salarioFij = tra("SalarioFij"), valEspecie = tra("ValEspecie"), famNum = tra("FamNum");
};

const AutoFields& autoFields() {
    static const AutoFields fields;
    return fields;
}

}  // namespace

bool QZAUTONOM(Values& payslip, uint32_t* cardRecord) {
    static const Dictionary& nom = payroll::dictionary(QStringLiteral("HNOMINA"));
    static const Dictionary& tra = payroll::dictionary(kTrabaja);
    const AutoFields& f = autoFields();
    const QString key = textOf(nom, payslip, f.claveNom);

    int count = 0;
    uint32_t recno = 0;
    Values walked;
    const Values* found = &walked;
    const bool hasKey = !QStringView(key).trimmed().isEmpty();
    if (hasKey && BatchCensus::active()) {
        const std::vector<uint32_t>& cards = BatchCensus::active()->workersWithKey(key);
        count = static_cast<int>(cards.size());
        if (count == 1) {
            // Nothing changes the cards during the census, so the census keeps
            // the card the payslip was built from.
            recno = cards.front();
            found = &BatchCensus::active()->card(recno);
        }
    } else if (hasKey) {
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
    const QString cardDni = textOf(tra, card, f.dniTra);
    const QString payslipDni = textOf(nom, payslip, f.dni);
    // The same text (as a built payslip has it) needs no upper-cased copies.
    if (QStringView(cardDni).trimmed() != QStringView(payslipDni).trimmed() &&
        cardDni.trimmed().toUpper() != payslipDni.trimmed().toUpper()) {
        kit::MsgStop(QStringLiteral("El documento de la ficha no coincide con la nómina. No se calcula."),
                     QStringLiteral("Nómina"));
        return false;
    }
    const std::optional<MonthDates> month =
        QZFECHASNOM(textOf(nom, payslip, f.anMesNum).left(6), dateOf(tra, card, f.antiguedad),
                    dateOf(tra, card, f.fechaB));
    if (!month) return false;

    if (textOf(tra, card, f.modo) == u"M" || numberOf(nom, payslip, f.retMes).sign() <= 0) {
        const Decimal extra = flagOf(tra, card, f.prorrata) ? numberOf(tra, card, f.pagasEx) : Decimal();
        setValue(nom, payslip, f.retMes,
                 numberOf(tra, card, f.salarioFij) + extra + numberOf(tra, card, f.valEspecie));
    }
    const bool famNum = flagOf(tra, card, f.famNum);
    setValue(nom, payslip, f.benSin, false);
    setValue(nom, payslip, f.benGen, !famNum);
    setValue(nom, payslip, f.benFam, famNum);
    setValue(nom, payslip, f.benDes, true);
    setValue(nom, payslip, f.benFog, true);
    setValue(nom, payslip, f.benConf, true);
    setValue(nom, payslip, f.benDesde, month->from);
    setValue(nom, payslip, f.benHasta, month->to);
    if (famNum && !QZFAMUNICA(card)) return false;
    setValue(nom, payslip, f.cotDesde, month->from);
    setValue(nom, payslip, f.cotHasta, month->to);
    setValue(nom, payslip, f.tDias, month->days);
    if (cardRecord) *cardRecord = recno;
    return true;
}

bool QZBENVAL(const Dictionary& dict, const Values& payslip, const QString& table) {
    if (flagOf(dict, payslip, QStringLiteral("BenFam"))) return QZBENFAMILIA(dict, payslip, table);
    return true;
}

// With HTRABAJA at end of file the card reads as empty values, so the missing start date makes
// QZFAMUNICA refuse.
bool QZBENFAMILIA(const Dictionary&, const Values&, const QString&) {
    return QZFAMUNICA(QZREGISTRO(kTrabaja));
}

bool QZFAMUNICA(const Values& card) {
    const Dictionary& tra = payroll::dictionary(kTrabaja);
    QString key = runtime::trimRight(textOf(tra, card, QStringLiteral("ClaveTra")));
    if (key.isEmpty())
        key = payroll::moduleState().NewWorkerEmployer +
              runtime::trimRight(textOf(tra, card, QStringLiteral("NumTrabaja")));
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

}  // namespace payroll
