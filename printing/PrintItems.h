#pragma once
// Print items: what every printed document is built of before anything is drawn. A page is the
// ordered list of its items (a later item draws over an earlier one), measured in points (1/72
// inch) from the paper's top-left corner; a document is a list of pages.
//
// How a document is printed:
//     printing::PrintedDocument doc;
//     doc.title = QStringLiteral("Listado de trabajadoras");
//     doc.orientation = kit::PageOrientation::Landscape;
//     doc.boldBigFont = true;
//     doc.messageTitle = QStringLiteral("Listado");
//     printing::PrintPage& page = doc.pages.emplace_back();
//     printing::QZRO(page, 'T', 40, 60, 300, 0, QStringLiteral("Nombre"), 10, 'L');
//     printing::QZRO(page, 'L', 40, 64, 500, 0, {}, 8, 'L');
//     printing::QZRO(page, 'T', 340, 80, 100, 0, printing::QZRNUM(amount), 8, 'R');
//     printing::printDocument(doc);  // returns once the preview has closed (printing/PrintJob.h)
#include <QChar>
#include <QString>

#include <vector>

#include "runtime/Decimal.h"

namespace printing {

struct PrintItem {
    QChar kind;         // 'T' text, 'B' box, 'I' image; anything else is a line
    double x = 0;       // left edge
    double y = 0;       // text: its reference line (its top is `size` points above); others: top edge
    double width = 0;   // text: the band the text is aligned and clipped in
    double height = 0;  // 0 for horizontal lines; not used by texts
    QString text;       // the text, or the image file's full path
    double size = 0;    // text: 10 selects the big font, anything else the small one
    QChar align;        // text: 'L', 'R' or 'C'; anything else is 'L'
};

using PrintPage = std::vector<PrintItem>;

// Appends one item to the end of the page.
void QZRO(PrintPage& page, QChar kind, double x, double y, double width, double height, const QString& text,
          double size, QChar align);

// The amount text of a number as the documents print it: rounded to two decimals, a comma before
// the decimals, points between thousands, a minus sign in front: 1234.5 -> "1.234,50",
// 0 -> "0,00", -5 -> "-5,00". Amounts of a million or more are written the same way in full
// (the six-digit picture would show only asterisks).
QString QZRNUM(const runtime::Decimal& value);

// Points to centimetres, without rounding.
inline double pointsToCm(double points) {
    return points / 72.0 * 2.54;
}

}  // namespace printing
