// The one-time key fill: payslips without relation key get it from AnMesNum
// and NumTra, and workers without one get the employer of their latest payslip.
#include <QHash>

#include <memory>

#include "datastore/DiagnosticLog.h"
#include "datastore/FileSteps.h"
#include "datastore/StartupUpgrades.h"
#include "dbf/FileSeam.h"
#include "kit/services/MessageBox.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"
#include "runtime/Value.h"

namespace datastore {

using runtime::Database;

namespace {

const QString kMarker = QStringLiteral("QZ_V12.OK");

// What the payslips tell of one worker number.
struct WorkerSeen {
    QString anMesNum;  // of the latest payslip met (the first met of its month)
    bool severalEmployers = false;
};

struct Counts {
    int keyed = 0, assigned = 0, withoutEmployer = 0, several = 0;
};

QString employerOf(const QString& anMesNum) {
    return anMesNum.mid(6, 4);
}

bool blank(const QString& text) {
    return runtime::Value(text).isEmpty();
}

// Walks every visible record of the area in record order.
template <typename Visit>
void walk(runtime::WorkArea& area, Visit visit) {
    area.setOrder({});
    for (area.goTop(); !area.eof(); area.skip(1))
        if (!area.deleted()) visit();
}

QHash<QString, WorkerSeen> fillPayslipKeys(runtime::WorkArea& payslips, Counts& counts) {
    QHash<QString, WorkerSeen> workers;
    walk(payslips, [&] {
        const QString anMesNum = payslips.fieldGet(QStringLiteral("AnMesNum")).text();
        if (blank(anMesNum)) return;
        const QString numTra = payslips.fieldGet(QStringLiteral("NumTra")).text();
        if (blank(payslips.fieldGet(QStringLiteral("ClaveNom")).text()) && payslips.rlock(payslips.recNo())) {
            payslips.fieldPut(QStringLiteral("ClaveNom"),
                              runtime::Value(employerOf(anMesNum) + numTra.leftJustified(4, u' ', true)));
            payslips.fieldPut(QStringLiteral("AnMes"), runtime::Value(anMesNum.left(6)));
            payslips.commit();
            payslips.unlock();
            ++counts.keyed;
        }
        if (blank(numTra)) return;
        auto seen = workers.find(numTra);
        if (seen == workers.end()) {
            workers.insert(numTra, {anMesNum, false});
            return;
        }
        if (employerOf(seen->anMesNum) != employerOf(anMesNum)) seen->severalEmployers = true;
        // Between payslips of one month the first met stays.
        if (anMesNum.left(6) > seen->anMesNum.left(6)) seen->anMesNum = anMesNum;
    });
    return workers;
}

void fillWorkerKeys(runtime::WorkArea& workers, const QHash<QString, WorkerSeen>& seen, Counts& counts) {
    walk(workers, [&] {
        if (!blank(workers.fieldGet(QStringLiteral("ClaveTra")).text())) return;
        const QString number = workers.fieldGet(QStringLiteral("NumTrabaja")).text();
        if (blank(number)) return;
        const auto entry = seen.constFind(number);
        if (entry == seen.constEnd() || !workers.rlock(workers.recNo())) {
            ++counts.withoutEmployer;
            return;
        }
        const QString employer = employerOf(entry->anMesNum);
        workers.fieldPut(QStringLiteral("ClaveTra"), runtime::Value(employer + number));
        workers.commit();
        workers.unlock();
        ++counts.assigned;
        if (entry->severalEmployers) {
            ++counts.several;
            QZLOG(QStringLiteral("Rellena12: la trabajadora ") + number +
                  QStringLiteral(" tiene nóminas de varios empleadores; se asigna el de la nómina más "
                                 "reciente (") +
                  employer + QStringLiteral(")"));
        }
    });
}

// "v12 " + dd-mm-yyyy + the end-of-file byte. Only its existence counts: a
// marker that cannot be written makes the fill run again, which only touches
// keys still empty.
void writeMarker() {
    const QByteArray text =
        "v12 " + runtime::Clock::today().toString(QStringLiteral("dd-MM-yyyy")).toLatin1() + '\x1A';
    std::unique_ptr<dbf::File> file;
    if (!dbf::Env::current()->open(kMarker.toStdString(), dbf::OpenMode::Create, &file).isOk()) return;
    if (file->write(0, text.constData(), static_cast<size_t>(text.size())).isOk()) (void)file->sync();
}

}  // namespace

void QZRELLENA12() {
    if (fileThere(kMarker)) return;
    runtime::SelectGuard keepSelection;
    runtime::WorkArea& payslips = Database::require(QStringLiteral("HNOMINA"));
    runtime::WorkArea& workers = Database::require(QStringLiteral("HTRABAJA"));
    Counts counts;
    const QHash<QString, WorkerSeen> seen = fillPayslipKeys(payslips, counts);
    fillWorkerKeys(workers, seen, counts);
    payslips.setOrder(QStringLiteral("ANMESNUM"));
    workers.setOrder(QStringLiteral("NOMBRETRA"));
    QZLOG(QStringLiteral("Rellena12: nóminas con clave=%1 trabajadoras asignadas=%2 sin empleador=%3 con "
                         "varios empleadores=%4")
              .arg(counts.keyed)
              .arg(counts.assigned)
              .arg(counts.withoutEmployer)
              .arg(counts.several));
    writeMarker();
    if (counts.several > 0)
        kit::MsgInfo(
            QString::number(counts.several) +
                QStringLiteral(" trabajadora(s) tienen nóminas de varios empleadores. Se ha asignado el "
                               "empleador de la nómina más reciente. Detalle en qz_import.log."),
            QStringLiteral("Conversión v28"));
}

}  // namespace datastore
