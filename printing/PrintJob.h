#pragma once
// The print job every document runs once its pages are built: a job in preview mode with the
// document's title on the default printer, A4 in the document's orientation, the two fonts and
// the pen made for the job's device, each page painted item by item, and the end of the job,
// which opens the preview and comes back when it has closed. The selected work area is put back.
#include <QString>

#include <vector>

#include "kit/services/Printer.h"
#include "printing/PrintItems.h"

namespace printing {

struct PrintedDocument {
    QString title;  // the job's title: the preview's caption and the name in the printer's queue
    kit::PageOrientation orientation = kit::PageOrientation::Portrait;
    bool boldBigFont = false;  // the big font (size 10) bold
    QString messageTitle;      // the title of the box shown when no device can be had
    std::vector<PrintPage> pages;
};

// Runs the job; false when it had no device (the stop box was shown, nothing was drawn).
bool printDocument(const PrintedDocument& document);

// Character height in device pixels of a size in points on a device of `dpi` pixels per inch,
// rounded as Windows' MulDiv rounds.
int pointsToDevicePixels(int points, int dpi);

}  // namespace printing
