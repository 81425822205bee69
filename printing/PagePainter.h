#pragma once
// The page painter: one print item drawn on the current page of a started job, with the unit
// conversions (points -> centimetres -> device pixels, kit/services/Printer.h) and the one-line
// wrap of a text wider than its band.
#include "kit/services/Printer.h"
#include "printing/PrintItems.h"

namespace printing {

// Draws one item. Called only between the start and the end of a page.
void QZRPINTA(kit::PrintJob& printer, const kit::PrinterFont& smallFont, const kit::PrinterFont& bigFont,
              const kit::PrinterPen& pen, const PrintItem& item);

// Draws an image file into a rectangle given in centimetres from the paper's top-left corner, its
// proportions kept. When it cannot be drawn the failure is logged and shown, and the page goes on
// without it; answers whether it was drawn.
bool QZFIRMAPINTA(kit::PrintJob& printer, double topCm, double leftCm, const QString& file, double widthCm,
                  double heightCm);

}  // namespace printing
