#include "printing/PrintJob.h"

#include "kit/services/MessageBox.h"
#include "printing/PagePainter.h"
#include "runtime/Database.h"

namespace printing {

int pointsToDevicePixels(int points, int dpi) {
    return (points * dpi + 36) / 72;
}

bool printDocument(const PrintedDocument& document) {
    const runtime::SelectGuard selection;
    std::unique_ptr<kit::PrintJob> job = kit::startPrintJob(document.title);
    if (!job->hasDevice()) {
        job->end();
        kit::MsgStop(
            QStringLiteral("No se ha podido abrir el dispositivo para la vista previa. Revise la impresora "
                           "instalada."),
            document.messageTitle);
        return false;
    }
    job->setPaper(kit::kPaperA4);
    job->setOrientation(document.orientation);
    const int dpi = job->device().nLogPixelsY;
    const kit::PrinterFont smallFont =
        job->createFont(QStringLiteral("Arial"), pointsToDevicePixels(8, dpi), false);
    const kit::PrinterFont bigFont =
        job->createFont(QStringLiteral("Arial"), pointsToDevicePixels(10, dpi), document.boldBigFont);
    const kit::PrinterPen pen =
        job->createPen(std::max(1, pointsToDevicePixels(1, job->device().nLogPixelsX)));
    for (const PrintPage& page : document.pages) {
        job->startPage();
        for (const PrintItem& item : page) QZRPINTA(*job, smallFont, bigFont, pen, item);
        job->endPage();
    }
    job->end();
    return true;
}

}  // namespace printing
