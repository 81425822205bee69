#include "printing/PagePainter.h"

#include <exception>

#include "datastore/DiagnosticLog.h"
#include "kit/services/MessageBox.h"
#include "runtime/RuntimeError.h"

namespace printing {

namespace {

kit::TextAlign alignment(QChar letter) {
    if (letter == QLatin1Char('R')) return kit::TextAlign::Right;
    if (letter == QLatin1Char('C')) return kit::TextAlign::Centre;
    return kit::TextAlign::Left;
}

void paintText(kit::PrintJob& printer, const kit::PrinterFont& font, const PrintItem& item) {
    const int x = printer.cmToPixelsX(pointsToCm(item.x));
    const int top = printer.cmToPixelsY(pointsToCm(item.y - item.size));
    const int band = printer.cmWidthToPixelsX(pointsToCm(item.width));
    const kit::TextAlign align = alignment(item.align);
    if (printer.textWidth(item.text, font) <= band) {
        printer.drawText(x, top, band, item.text, font, align);
        return;
    }
    // One wrap: the longest head that fits (possibly none, possibly inside a word) goes left-aligned
    // on the first line, the rest one eighth of an inch lower with the item's alignment.
    qsizetype n = item.text.size() - 1;
    while (n > 0 && printer.textWidth(item.text.left(n), font) > band) --n;
    printer.drawText(x, top, band, item.text.left(n), font, kit::TextAlign::Left);
    const int below = top + static_cast<int>(0.125 * printer.device().nLogPixelsY);
    printer.drawText(x, below, band, item.text.mid(n), font, align);
}

}  // namespace

void QZRPINTA(kit::PrintJob& printer, const kit::PrinterFont& smallFont, const kit::PrinterFont& bigFont,
              const kit::PrinterPen& pen, const PrintItem& item) {
    const double x = pointsToCm(item.x), y = pointsToCm(item.y);
    const double width = pointsToCm(item.width), height = pointsToCm(item.height);
    if (item.kind == QLatin1Char('T')) {
        paintText(printer, item.size == 10 ? bigFont : smallFont, item);
    } else if (item.kind == QLatin1Char('I')) {
        QZFIRMAPINTA(printer, y, x, item.text, width, height);
    } else if (item.kind == QLatin1Char('B')) {
        printer.drawBox(printer.cmToPixelsX(x), printer.cmToPixelsY(y), printer.cmToPixelsX(x + width),
                        printer.cmToPixelsY(y + height), pen);
    } else {
        printer.drawLine(printer.cmToPixelsX(x), printer.cmToPixelsY(y), printer.cmToPixelsX(x + width),
                         printer.cmToPixelsY(y + height), pen);
    }
}

bool QZFIRMAPINTA(kit::PrintJob& printer, double topCm, double leftCm, const QString& file, double widthCm,
                  double heightCm) {
    bool drawn = false;
    try {
        const QRect rect(printer.cmToPixelsX(leftCm), printer.cmToPixelsY(topCm),
                         printer.cmWidthToPixelsX(widthCm), printer.cmHeightToPixelsY(heightCm));
        drawn = printer.drawImage(file, rect);
    } catch (const std::exception&) {
        drawn = false;
    }
    if (!drawn) {
        datastore::QZLOG(QStringLiteral("Firma no dibujada: ") + file);
        kit::MsgInfo(QStringLiteral("No se ha podido dibujar la firma del empleador/a.") + runtime::kCrLf +
                         QStringLiteral("El recibo conserva el espacio para firmar. Revise la imagen."),
                     QStringLiteral("Recibo"));
    }
    return drawn;
}

}  // namespace printing
