#pragma once
// The printer of a print job, as documents draw on it (Qt Core only, so that the logic that lays
// out a document is tested without a screen). A job is started in preview mode on the default
// printer; every page drawn between startPage() and endPage() is recorded, and end() hands the
// recorded pages to the preview and returns when the preview has closed.
//
// Coordinates are device pixels with (0, 0) at the top-left corner of the printable area. The
// centimetre conversions take the unprintable margin into account:
//     position: max(0, cm * 10 * pixels / millimetres - offset), on each axis
//     width:    cm / 2.54 * logical pixels per inch
// Both truncate to whole pixels.
//
// Example (a document's print job, see printing/PrintJob.h for the whole of it):
//     std::unique_ptr<kit::PrintJob> job = kit::startPrintJob(title);
//     job->setPaper(kit::kPaperA4);
//     kit::PrinterFont font = job->createFont("Arial", 66, false);
//     job->startPage();
//     job->drawText(job->cmToPixelsX(2), job->cmToPixelsY(3), 500, "Hola", font, kit::TextAlign::Left);
//     job->endPage();
//     job->end();  // the preview opens; back here once it has closed
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

namespace kit {

inline constexpr int kPaperA4 = 9;  // the Windows paper code of A4

enum class PageOrientation { Portrait = 1, Landscape = 2 };
enum class TextAlign { Left, Right, Centre };

// What the job's device measures.
struct PrinterDevice {
    int nHorzRes = 0, nVertRes = 0;        // printable width and height in device pixels
    int nHorzSize = 0, nVertSize = 0;      // printable width and height in millimetres
    int nLogPixelsX = 0, nLogPixelsY = 0;  // logical pixels per inch
    int nXOffset = 0, nYOffset = 0;        // the unprintable margin (physical offsets), in device pixels
    QString cModel;                        // the printer's name

    bool operator==(const PrinterDevice&) const = default;
};

// A font made for the job's device: face and character height in device pixels.
struct PrinterFont {
    QString family;
    int pixelHeight = 0;
    bool bold = false;
};

// A solid black pen, its width in device pixels.
struct PrinterPen {
    int width = 1;
};

class PrintJob {
public:
    virtual ~PrintJob() = default;

    // False when no device could be had: nothing can be drawn, end() only releases.
    virtual bool hasDevice() const = 0;
    virtual QString document() const = 0;  // the title the job was started with
    virtual PrinterDevice device() const = 0;

    // Paper (Windows paper code; only A4 is known) and orientation; the device members are read
    // again after each.
    virtual void setPaper(int paperCode) = 0;
    virtual void setOrientation(PageOrientation orientation) = 0;
    virtual PageOrientation orientation() const = 0;

    virtual PrinterFont createFont(const QString& family, int pixelHeight, bool bold) = 0;
    virtual PrinterPen createPen(int width) = 0;

    virtual void startPage() = 0;
    virtual void endPage() = 0;

    // The width of a text drawn with the font, measured on the device.
    virtual int textWidth(const QString& text, const PrinterFont& font) = 0;
    // Black text on a transparent background; `top` is the top of its line. It is aligned within
    // the band from x to x + bandWidth (left: starts at x; right: ends at x + bandWidth; centre:
    // centred on x + bandWidth / 2) and clipped to that band.
    virtual void drawText(int x, int top, int bandWidth, const QString& text, const PrinterFont& font,
                          TextAlign align) = 0;
    // The outline of a rectangle, and a straight line.
    virtual void drawBox(int left, int top, int right, int bottom, const PrinterPen& pen) = 0;
    virtual void drawLine(int x1, int y1, int x2, int y2, const PrinterPen& pen) = 0;
    // An image file (BMP, JPEG, PNG) into the rectangle, its proportions kept, its transparent
    // parts left transparent; false when it could not be drawn (never throws for a bad file).
    virtual bool drawImage(const QString& file, const QRect& rect) = 0;

    // Ends the job: with pages recorded it hands them to the preview and returns once the preview
    // has closed; then it deletes the page files, puts the orientation back and releases the
    // device. Calling it again does nothing.
    virtual void end() = 0;

    // The centimetre conversions described at the top of this file.
    int cmToPixelsX(double cm) const;
    int cmToPixelsY(double cm) const;
    int cmWidthToPixelsX(double cm) const;
    int cmHeightToPixelsY(double cm) const;
};

// Starts a job in preview mode with a title on the default printer, through the maker installed
// by the kit (or the recording printer of a test). Without either: a job with no device.
std::unique_ptr<PrintJob> startPrintJob(const QString& title);

class PrintJobMaker {
public:
    virtual ~PrintJobMaker() = default;
    virtual std::unique_ptr<PrintJob> start(const QString& title) = 0;
};

// Installs the maker (not owned; null removes it) and answers the previous one.
PrintJobMaker* installPrintJobMaker(PrintJobMaker* maker);

}  // namespace kit
