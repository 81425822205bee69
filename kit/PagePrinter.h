#pragma once
// The kit's printer: a print job in preview mode on the default CUPS printer, or, when no printer
// is installed, on a virtual A4 PDF device, so that the preview always opens and can still save a
// PDF. Every page is recorded as a page file (kit/PageFiles.h) in the private temporary folder.
// end() hands the job to the preview hook (the program's preview, installed at start-up) and
// returns when the preview has closed; release() deletes the page files.
//
// Printing plays the page files over the printable area of the job's printer into a PDF file at
// the printer's paper, which CUPS then prints under the document's title cut to 31 characters.
#include <QPrinter>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "kit/services/Printer.h"

class QPainter;
class QPicture;
class QObject;

namespace kit {

class PagePrinter : public PrintJob {
public:
    explicit PagePrinter(const QString& title);
    ~PagePrinter() override;
    PagePrinter(const PagePrinter&) = delete;
    PagePrinter& operator=(const PagePrinter&) = delete;

    bool hasDevice() const override { return hasDevice_; }
    QString document() const override { return title_; }
    PrinterDevice device() const override { return device_; }
    void setPaper(int paperCode) override;
    void setOrientation(PageOrientation orientation) override;
    PageOrientation orientation() const override;
    PrinterFont createFont(const QString& family, int pixelHeight, bool bold) override;
    PrinterPen createPen(int width) override { return {width}; }
    void startPage() override;
    void endPage() override;
    int textWidth(const QString& text, const PrinterFont& font) override;
    void drawText(int x, int top, int bandWidth, const QString& text, const PrinterFont& font,
                  TextAlign align) override;
    void drawBox(int left, int top, int right, int bottom, const PrinterPen& pen) override;
    void drawLine(int x1, int y1, int x2, int y2, const PrinterPen& pen) override;
    bool drawImage(const QString& file, const QRect& rect) override;
    void end() override;

    // Deletes the page files, puts the orientation back and releases the device (the preview's
    // close does it; so do end() and the destructor). Calling it again does nothing.
    void release();
    bool released() const { return released_; }

    // What the preview reads and changes.
    const QStringList& pageFiles() const { return pageFiles_; }
    int pageCount() const { return int(pageFiles_.size()); }
    // The job stands on the virtual PDF device: no printer is installed.
    bool isVirtual() const { return virtual_; }
    // The printer printing goes to (the job's printer until another is chosen).
    QString printerName() const { return device_.cModel; }
    // Switches printing to another installed printer, opened with its own defaults (its paper)
    // in the job's orientation; false when no printer of that name can be opened. The page files
    // are not redrawn: they are stretched over the new printer's printable area.
    bool selectPrinter(const QString& name);
    // Prints pages (0-based indexes into pageFiles()) as one job on the job's printer; false when
    // the job could not be made or CUPS refused it (and always on the virtual device).
    bool printPages(const std::vector<int>& pages);
    // Writes pages to a PDF file, each page stretched over a whole page of the job's paper.
    bool writePdf(const QString& path, const std::vector<int>& pages) const;
    // The job's paper as its pages stand (landscape: wider than high), in millimetres.
    QSizeF paperMillimetres() const;
    // The picture of page `index` (0-based) over the whole paper at `dpi` dots per inch, the
    // unprintable margin white; a null image for a page that cannot be read.
    QImage pageImage(int index, int dpi) const;
    // The preview showing this job while it is open.
    QObject* preview = nullptr;

    // The name the virtual PDF device goes by.
    static QString virtualDeviceName();

private:
    void readDevice();
    bool playInto(QPrinter& target, const std::vector<int>& pages, bool wholePaper) const;

    QString title_;
    std::unique_ptr<QPrinter> printer_;   // the job's device (metrics, paper, orientation)
    std::unique_ptr<QPrinter> selected_;  // another printer chosen in the preview
    PrinterDevice device_;
    QPageLayout::Orientation startOrientation_ = QPageLayout::Portrait;
    bool hasDevice_ = false;
    bool virtual_ = false;
    bool ended_ = false;
    bool released_ = false;
    QStringList pageFiles_;
    std::unique_ptr<QPicture> page_;
    std::unique_ptr<QPainter> painter_;
    int serial_ = 0;
};

// The preview: called by end() with the job when pages were recorded; it returns when the preview
// has closed. Answers the previous hook; an empty hook ends jobs without a preview.
using PreviewHook = std::function<void(PagePrinter&)>;
PreviewHook setPreviewHook(PreviewHook hook);

// Makes the jobs of startPrintJob() kit printers (kit::Application does it when it starts).
void installPagePrinters();
void removePagePrinters();

}  // namespace kit
