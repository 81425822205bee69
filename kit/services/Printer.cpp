#include "kit/services/Printer.h"

#include <algorithm>

namespace kit {
namespace {

PrintJobMaker* installedMaker = nullptr;

int position(double cm, int pixels, int millimetres, int offset) {
    if (millimetres <= 0) return 0;
    const double value = cm * 10.0 * double(pixels) / double(millimetres) - double(offset);
    return static_cast<int>(std::max(0.0, value));
}

// A job of a program without a printer: no device; drawing does nothing.
class DeviceLessJob : public PrintJob {
public:
    explicit DeviceLessJob(QString title) : title_(std::move(title)) {}
    bool hasDevice() const override { return false; }
    QString document() const override { return title_; }
    PrinterDevice device() const override { return {}; }
    void setPaper(int) override {}
    void setOrientation(PageOrientation orientation) override { orientation_ = orientation; }
    PageOrientation orientation() const override { return orientation_; }
    PrinterFont createFont(const QString& family, int pixelHeight, bool bold) override {
        return {family, pixelHeight, bold};
    }
    PrinterPen createPen(int width) override { return {width}; }
    void startPage() override {}
    void endPage() override {}
    int textWidth(const QString&, const PrinterFont&) override { return 0; }
    void drawText(int, int, int, const QString&, const PrinterFont&, TextAlign) override {}
    void drawBox(int, int, int, int, const PrinterPen&) override {}
    void drawLine(int, int, int, int, const PrinterPen&) override {}
    bool drawImage(const QString&, const QRect&) override { return false; }
    void end() override {}

private:
    QString title_;
    PageOrientation orientation_ = PageOrientation::Portrait;
};

}  // namespace

int PrintJob::cmToPixelsX(double cm) const {
    const PrinterDevice d = device();
    return position(cm, d.nHorzRes, d.nHorzSize, d.nXOffset);
}

int PrintJob::cmToPixelsY(double cm) const {
    const PrinterDevice d = device();
    return position(cm, d.nVertRes, d.nVertSize, d.nYOffset);
}

int PrintJob::cmWidthToPixelsX(double cm) const {
    return static_cast<int>(cm / 2.54 * device().nLogPixelsX);
}

int PrintJob::cmHeightToPixelsY(double cm) const {
    return static_cast<int>(cm / 2.54 * device().nLogPixelsY);
}

std::unique_ptr<PrintJob> startPrintJob(const QString& title) {
    if (installedMaker) return installedMaker->start(title);
    return std::make_unique<DeviceLessJob>(title);
}

PrintJobMaker* installPrintJobMaker(PrintJobMaker* maker) {
    PrintJobMaker* previous = installedMaker;
    installedMaker = maker;
    return previous;
}

}  // namespace kit
