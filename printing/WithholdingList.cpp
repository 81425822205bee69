#include "printing/WithholdingList.h"

#include <vector>

#include "kit/services/MessageBox.h"
#include "printing/ScopedOrder.h"
#include "printing/WithholdingPeriods.h"

namespace printing {

using runtime::Database;
using runtime::Decimal;
using runtime::WorkArea;

namespace {

constexpr double kFirstLine = 104;
constexpr double kLastLineStart = 752;  // a line or the totals below this y go on a new page

struct Sums {
    Decimal pay, withholding, socialSecurity, days;

    Sums& operator+=(const Sums& other) {
        pay += other.pay;
        withholding += other.withholding;
        socialSecurity += other.socialSecurity;
        days += other.days;
        return *this;
    }
};

struct WorkerLine {
    QString document;  // as stored
    QString name;      // of the worker's first payslip of the year
    Sums sums;         // over the payslips of the period
};

struct ListContent {
    std::vector<WorkerLine> workers;
    Sums totals;
    bool anyInPeriod = false;
};

// One walk over the employer's year, a worker at a time (the payslips of a document are
// consecutive and in month order in the tag IRPF).
ListContent readList(const QString& year, const QString& period, const QString& nif) {
    ListContent content;
    WorkArea& payslips = Database::require(kPayslipTable);
    const ScopedOrder read(payslips, kIrpfTag, yearScope(year, nif));
    payslips.goTop();
    while (!payslips.eof()) {
        WorkerLine worker;
        worker.document = fieldText(payslips, "Dni");
        worker.name = fieldText(payslips, "Nombre").trimmed();
        for (; !payslips.eof() && fieldText(payslips, "Dni") == worker.document; payslips.skip()) {
            if (!QZIRPFOK(period, fieldText(payslips, "AnMesNum").mid(4, 2))) continue;
            content.anyInPeriod = true;
            worker.sums += Sums{fieldNumber(payslips, "TotDev"), fieldNumber(payslips, "ImpIRPF"),
                                fieldNumber(payslips, "TotTra"), fieldNumber(payslips, "TDias")};
        }
        content.totals += worker.sums;
        content.workers.push_back(worker);
    }
    return content;
}

void text(PrintPage& page, double x, double y, double width, const QString& content, int size, char align) {
    QZRO(page, 'T', x, y, width, 10, content, size, QLatin1Char(align));
}

void rule(PrintPage& page, double y) {
    QZRO(page, 'L', 28, y, 507, 0, {}, 8, 'L');
}

void workerLine(PrintPage& page, double y, const WorkerLine& worker) {
    text(page, 35, y, 75, worker.document, 8, 'L');
    text(page, 105, y, 205, worker.name, 8, 'L');
    text(page, 250, y, 87, pictureText(worker.sums.pay, kAmountPicture), 8, 'R');
    text(page, 315, y, 87, pictureText(worker.sums.withholding, kAmountPicture), 8, 'R');
    text(page, 408, y, 57, pictureText(worker.sums.socialSecurity, QStringLiteral("@E 9,999.99")), 8, 'R');
    text(page, 470, y, 37, pictureText(worker.sums.days, QStringLiteral("@E 999")), 8, 'R');
}

void totalsLine(PrintPage& page, double y, const Sums& totals) {
    text(page, 35, y, 190, QStringLiteral("TOTALES"), 10, 'L');
    text(page, 232, y, 105, pictureText(totals.pay, QStringLiteral("@E 99,999,999.99")), 10, 'R');
    text(page, 312, y, 90, pictureText(totals.withholding, QStringLiteral("@E 99,999,999.99")), 10, 'R');
    text(page, 395, y, 70, pictureText(totals.socialSecurity, kAmountPicture), 10, 'R');
    text(page, 467, y, 40, pictureText(totals.days, QStringLiteral("@E 99,999")), 10, 'R');
}

}  // namespace

double QZLICAB(PrintPage& page, const QString& employerLine, const QString& titleLine) {
    QZRO(page, 'T', 28, 24, 539, 12, employerLine, 10, 'L');
    QZRO(page, 'T', 28, 42, 539, 12, titleLine, 10, 'L');
    text(page, 35, 62, 75, QStringLiteral("DNI"), 10, 'L');
    text(page, 105, 62, 205, QStringLiteral("Apellidos y Nombre"), 10, 'L');
    text(page, 250, 62, 87, QStringLiteral("Importe"), 10, 'R');
    text(page, 250, 76, 87, QStringLiteral("Abonado"), 10, 'R');
    text(page, 315, 62, 87, QStringLiteral("Importe"), 10, 'R');
    text(page, 315, 76, 87, QStringLiteral("Retenido"), 10, 'R');
    text(page, 408, 62, 57, QStringLiteral("Desctos."), 10, 'R');
    text(page, 408, 76, 57, QStringLiteral("Seg.Soc."), 10, 'R');
    text(page, 470, 62, 37, QStringLiteral("Días"), 10, 'R');
    text(page, 470, 76, 37, QStringLiteral("Trabaj."), 10, 'R');
    rule(page, 90);
    return kFirstLine;
}

std::optional<PrintedDocument> withholdingListDocument(const QString& year, const QString& period,
                                                       const QString& nif) {
    const WorkArea& employers = Database::require(QStringLiteral("HEMPRESA"));
    const QString employerLine = QStringLiteral("Empleador: ") +
                                 fieldText(employers, "NumCliente").trimmed() + QStringLiteral(" - ") +
                                 fieldText(employers, "Nombre").trimmed();
    const QString titleLine = periodTitleLine(period, year);
    const ListContent content = readList(year, period, nif);
    if (!content.anyInPeriod) {
        kit::MsgInfo(QStringLiteral("No hay nóminas de ese periodo para este empleador."), kWithholdingTitle);
        return std::nullopt;
    }

    PrintedDocument document;
    document.title = QStringLiteral("Listado trabajadoras ejercicio ") + year;
    document.orientation = kit::PageOrientation::Portrait;
    document.boldBigFont = true;
    document.messageTitle = kWithholdingTitle;
    double y = QZLICAB(document.pages.emplace_back(), employerLine, titleLine);
    const auto roomOrNewPage = [&] {
        if (y > kLastLineStart) y = QZLICAB(document.pages.emplace_back(), employerLine, titleLine);
    };
    for (const WorkerLine& worker : content.workers) {
        if (worker.sums.pay.sign() <= 0) continue;  // unpaid in the period: only in the totals
        roomOrNewPage();
        workerLine(document.pages.back(), y, worker);
        y += 14;
    }
    roomOrNewPage();
    PrintPage& last = document.pages.back();
    rule(last, y);
    y += 12;
    totalsLine(last, y, content.totals);
    y += 12;
    rule(last, y);
    return document;
}

void QZLISTIRPF(const QString& year, const QString& period, const QString& nif) {
    const runtime::SelectGuard selection;
    if (const std::optional<PrintedDocument> document = withholdingListDocument(year, period, nif))
        printDocument(*document);
}

}  // namespace printing
