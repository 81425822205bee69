// The batch payroll of a month.
#include "payroll/BatchPayroll.h"

#include "runtime/Text.h"

#include <QSet>

#include "datastore/DataPaths.h"
#include "datastore/MaintenanceMode.h"
#include "kit/services/MessageBox.h"
#include "payroll/BatchCensus.h"
#include "payroll/PeriodRules.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"
#include "runtime/Parallel.h"
#include "runtime/RuntimeError.h"

namespace payroll {

using runtime::kCrLf;

using runtime::Database;
using runtime::Decimal;
using runtime::raiseFailure;
using runtime::Value;
using runtime::WorkArea;

namespace {

const QString kTitle = QStringLiteral("Nóminas");

// Returns -1 for anything that is not a whole number: 3.00 gives 3, 3.5 gives -1. The range checks
// on year and month then reject it without a separate test.
int wholeNumber(const Value& v) {
    if (!v.isNumeric()) return -1;
    const Decimal n = v.number();
    return n == n.truncate(0) ? static_cast<int>(n.toInt64()) : -1;
}

// Asks before regenerating payslips of the month that exist already.
void confirmRegeneration(const QString& month, const std::vector<ExistingPayslip>& existing) {
    if (existing.empty()) return;
    kit::MsgInfo(
        QStringLiteral("Esa nómina ya existe; para generarla de nuevo hay que eliminarla previamente.") +
            kCrLf + QStringLiteral("Mes/año: ") + month.mid(4, 2) + QStringLiteral("/") + month.left(4) +
            kCrLf + QZDUPTEXTO(existing),
        QStringLiteral("Nóminas existentes"));
    if (!kit::MsgYesNo(
            QStringLiteral("¿Quiere eliminar automáticamente las nóminas indicadas de este mes/año y "
                           "generarlas de nuevo?") +
                kCrLf + QStringLiteral("No se cambia ningún otro mes ni relación."),
            QStringLiteral("Eliminar y regenerar")))
        raiseFailure(QStringLiteral("Operación cancelada. No se ha eliminado ni escrito nada."));
}

// Where the walk over the worker records stops the batch: the record and the
// failure text.
struct WalkStop {
    uint32_t record = 0;
    QString failure;
};

// The walk's own checks, by record number, on the records as the census read
// them: the records to build a payslip for, in order, up to the first record
// that stops the batch.
std::vector<uint32_t> recordsToBuild(WorkArea& workers, const BatchCensus& census, const QString& relationKey,
                                     const runtime::Date& first, const runtime::Date& last,
                                     std::optional<WalkStop>& stop) {
    // A field the table lacks is read by name, which raises its error.
    const auto position = [&](const char* name) { return workers.fieldPos(QString::fromLatin1(name)); };
    const int keyPos = position("ClaveTra"), hiredPos = position("Antiguedad"), leftPos = position("FechaB"),
              namePos = position("NombreTra");
    const auto field = [&](uint32_t n, int pos, const char* name) {
        return pos != 0 ? census.cardField(n, pos) : workers.fieldGet(QString::fromLatin1(name));
    };
    // Marks are indexed by record number, which starts at 1, hence the extra element.
    std::vector<uint32_t> records;
    // A relation key met already: its cards (one list per key) seen before.
    std::vector<bool> keySeen(size_t(workers.lastRec()) + 1, false);
    const uint32_t count = workers.lastRec();
    for (uint32_t n = 1; n <= count; ++n) {
        // Deleted cards are passed over before any check, so bad dates in one do not stop the
        // batch.
        if (census.cardDeleted(n)) continue;
        const QString key = field(n, keyPos, "ClaveTra").text();
        // Trailing blanks are ignored on both sides. When one relation is asked for, the cards of
        // others are neither checked nor built.
        if (!relationKey.isEmpty() && runtime::trimRight(key) != runtime::trimRight(relationKey)) continue;
        const runtime::Date hired = field(n, hiredPos, "Antiguedad").date();
        const runtime::Date left = field(n, leftPos, "FechaB").date();
        // This comes before the test on the month, so a card with no hiring date, or one leaving
        // before it was hired, stops the batch even if it lies outside the month. Leaving on the
        // day of hiring is accepted.
        if (hired.isEmpty() || (!left.isEmpty() && left < hired)) {
            stop = WalkStop{n, QStringLiteral("Fecha de alta/baja incoherente en ") +
                                   runtime::trimRight(field(n, namePos, "NombreTra").text()) +
                                   QStringLiteral(". No se ha guardado el lote.")};
            break;
        }
        // Keeps cards whose registration touches the month. For February 2024, hired on 1 March or
        // left on 31 January is skipped, left on 1 February is kept, and an empty leaving date
        // counts as still registered.
        if (hired > last || (!left.isEmpty() && left < first)) continue;
        const std::vector<uint32_t>* sameKey = census.sameKeyAs(n);
        // The first record of the shared list stands for the key, so all its cards meet at one
        // mark without comparing texts.
        const uint32_t firstOfKey = sameKey && !sameKey->empty() ? sameKey->front() : n;
        // Only cards that reached this point count. Two cards with one key are accepted when just
        // one of them has days in the month, as when someone left in January and returned in
        // February.
        if (keySeen[firstOfKey]) {
            stop = WalkStop{n, QStringLiteral("Relación duplicada: ") + key};
            break;
        }
        keySeen[firstOfKey] = true;
        records.push_back(n);
    }
    return records;
}

// Builds one calculated payslip per relation with days of registration in the
// month; the first bad record stops it all. The payslips are made ahead on
// worker threads and taken here in record order; a card a worker could not
// make (one that needs a message, or a rate table not yet chosen and checked)
// is made again here, so messages, progress and failures come exactly as in
// one walk over the records.
NewPayslips buildPayslips(const QString& month, const QString& relationKey, const runtime::Date& first,
                          const runtime::Date& last, const kit::ProgressReport& progress) {
    WorkArea& workers = Database::require(QStringLiteral("HTRABAJA"));
    // Being a local, the census stays active until this function returns or throws. It must exist
    // before the records are chosen and while the threads read cards from it.
    const BatchCensus census;
    std::optional<WalkStop> stop;
    const std::vector<uint32_t> records = recordsToBuild(workers, census, relationKey, first, last, stop);
    // The walk ends at the stopping record, so a card before it that cannot be calculated is
    // reported first.
    const uint32_t end = stop ? stop->record : workers.lastRec();

    // Each payslip has its own slot, numbered as in records, so the order in which threads finish
    // does not change the result.
    NewPayslips payslips(stagedPayslipLayout(), records.size());
    const auto buildHere = [&](uint32_t n, size_t k) {
        // QZNOMMODELO takes the current record, so the table is moved first. The calculation may
        // leave it elsewhere, and it is put back because the failure text reads the worker's name
        // from it.
        workers.goTo(n);
        std::optional<Values> payslip = QZNOMMODELO(month);
        if (workers.recNo() != n || workers.eof()) workers.goTo(n);
        if (!payslip)
            raiseFailure(QStringLiteral("No se puede calcular ") +
                         runtime::trimRight(workers.fieldGet(QStringLiteral("NombreTra")).text()) +
                         QStringLiteral(". No se ha guardado ninguna nómina."));
        payslips.put(k, std::move(*payslip));
    };
    // Started after the first payslip, which chooses and checks the rate table
    // the others use.
    std::optional<runtime::InOrderResults<bool>> ahead;
    // Index in records of the next payslip due. It moves on only when that payslip is in its slot.
    size_t next = 0;
    for (uint32_t n = 1; n <= end; ++n) {
        // Reports the records already finished, so the last call here gives one less than the
        // total; the caller reports the full count.
        progress(static_cast<int>(n - 1));
        if (stop && n == stop->record) {
            workers.goTo(n);
            raiseFailure(stop->failure);
        }
        if (next == records.size() || records[next] != n) continue;
        bool made = false;
        // The first payslip is made on this thread. A batch with a single record therefore starts
        // no threads.
        if (next > 0) {
            if (!ahead)
                ahead.emplace(records.size() - 1, [&](size_t i) -> std::optional<bool> {
                    // Each thread makes its payslips in the memory of its last one.
                    thread_local Values scratch;
                    // Job i makes payslip i + 1, because slot 0 is already filled: job 0 reads
                    // records[1]. The take below uses next - 1 for the same reason.
                    Values payslip = QZNOMMODELOAPARTE(month, records[i + 1], std::move(scratch));
                    // Passed without a move, since the next line hands its memory back for this
                    // thread's next payslip.
                    payslips.put(i + 1, payslip);
                    scratch = std::move(payslip);
                    return true;
                });
            // An empty result means the thread did not make this payslip; it is then built here
            // into the same slot.
            made = ahead->take(next - 1).has_value();
        }
        if (!made) buildHere(n, next);
        ++next;
    }
    // Leaves HTRABAJA on the last record walked, although cards made by threads never moved it. An
    // empty table is left alone, as there is no record 0 to go to.
    if (end != 0 && (workers.recNo() != end || workers.eof())) workers.goTo(end);
    return payslips;
}

}  // namespace

std::optional<QString> promptedMonth(const Value& year, const Value& month) {
    const int y = wholeNumber(year);
    const int m = wholeNumber(month);
    if (y < 1900 || y > 2100 || m < 1 || m > 12) {
        kit::MsgStop(QStringLiteral("Indique un año y mes válidos."), kTitle);
        return std::nullopt;
    }
    return QStringLiteral("%1%2").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

bool QZNOMLOTE(const QString& month, const QString& relationKey) {
    const int year = month.left(4).toInt();
    const int monthNumber = month.mid(4, 2).toInt();
    const runtime::Date first(year, monthNumber, 1);
    const runtime::Date last = QZULTDIA(year, monthNumber);

    datastore::MaintenanceState state;
    size_t made = 0;
    const std::optional<runtime::FailureValue> failure = datastore::runProtected([&] {
        datastore::QZMANTINICIO(state);
        datastore::QZABREEXCLUSIVA();
        const std::vector<ExistingPayslip> existing = QZNOMDUPLICADAS(month, relationKey);
        confirmRegeneration(month, existing);
        Database::require(QStringLiteral("HTABLAS")).ordListAdd(QStringLiteral("HTABLAS.CDX"));
        NewPayslips payslips;
        const int cards = static_cast<int>(Database::require(QStringLiteral("HTRABAJA")).lastRec());
        kit::MsgWaitCount(QStringLiteral("Calculando las nóminas de ") + month.mid(4, 2) +
                              QStringLiteral("/") + month.left(4) + QStringLiteral("..."),
                          kTitle, cards, [&](const kit::ProgressReport& progress) {
                              payslips = buildPayslips(month, relationKey, first, last, progress);
                              progress(cards);
                          });
        if (payslips.empty())
            raiseFailure(QStringLiteral("No hay relaciones con días de alta en el mes elegido."));
        const QString folder = QZTMPNOM();
        if (folder.isEmpty())
            raiseFailure(QStringLiteral("No puedo crear la carpeta de recuperación temporal del lote."));
        if (!QZNOMPUBLICA(payslips, folder, existing))
            raiseFailure(QStringLiteral("El lote no pudo publicarse. Recuperación técnica en ") + folder);
        made = payslips.size();
        datastore::QZLIMPIATMP(folder);
    });
    const bool ok = !failure;
    // Asked through the file seam, like the install itself; a seam that cannot
    // tell is taken as a journal left behind.
    if (datastore::probeFile(QStringLiteral("QZ_NOM_LOTE.JSON")).value_or(true)) {
        datastore::QZMANTCERRAR(
            datastore::QZERRORMANT(failure.value_or(runtime::FailureValue())) + kCrLf +
            QStringLiteral("Hay un diario de lote pendiente. No continúe editando; conserve las copias."));
        return false;
    }
    if (!datastore::QZMANTFIN(state)) return false;
    if (ok)
        kit::MsgInfo(QString::number(made) + QStringLiteral(" nómina(s) calculadas."), kTitle);
    else
        kit::MsgStop(datastore::QZERRORMANT(failure.value_or(runtime::FailureValue())), kTitle);
    return ok;
}

}  // namespace payroll
