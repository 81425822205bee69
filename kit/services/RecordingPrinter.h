#pragma once
// The recording double of the printer for layout tests. While alive it is the printer every job
// starts on: each call a job makes is recorded with its arguments as one line of text, in order,
// for example
//     start Recibo            paper 9            orientation 2         font Arial 66 bold
//     pen 8                   startPage          endPage               end
//     text 120 340 900 R Arial/66 "1.234,50"     (x, top, band width, alignment, font, text)
//     box 10 20 300 400 /8    line 10 20 300 20 /8   (corners or ends, pen width)
//     image /path/firma.png 10 20 300 400 drawn  (or "failed")
// Measurements are not drawing and go to measured(). The device, the text widths and the image
// answers are the test's to set.
#include "kit/services/Printer.h"

#include <QStringList>

#include <functional>
#include <set>

namespace kit {

class RecordingPrinter : public PrintJobMaker {
public:
    RecordingPrinter();
    ~RecordingPrinter() override;
    RecordingPrinter(const RecordingPrinter&) = delete;
    RecordingPrinter& operator=(const RecordingPrinter&) = delete;

    // The portrait device (landscape swaps the axes). Default: A4 at 600 dpi, margins of 100 pixels.
    void setDevice(const PrinterDevice& portrait) { portrait_ = portrait; }
    // Jobs start without a device (no printer installed or usable).
    void setNoDevice(bool none) { noDevice_ = none; }
    // Text widths; default: half the font's pixel height per character.
    void setTextWidth(std::function<int(const QString&, const PrinterFont&)> width) {
        width_ = std::move(width);
    }
    // Image files that fail to draw (others are drawn when they exist).
    void failImage(const QString& file) { failing_.insert(file); }
    // Runs inside end() when pages were recorded, as the preview would (a test's stand-in).
    void onEnd(std::function<void(PrintJob&)> preview) { onEnd_ = std::move(preview); }

    const QStringList& calls() const { return calls_; }
    // Only the calls that start with `prefix` ("text", "box"...).
    QStringList calls(const QString& prefix) const;
    const QStringList& measured() const { return measured_; }
    void clear();

    std::unique_ptr<PrintJob> start(const QString& title) override;

    // Used by the recorded jobs.
    void record(const QString& call) { calls_ << call; }
    void measure(const QString& text) { measured_ << text; }
    PrinterDevice device(PageOrientation orientation) const;
    bool noDevice() const { return noDevice_; }
    int width(const QString& text, const PrinterFont& font) const;
    bool imageDrawn(const QString& file) const;
    void ended(PrintJob& job) const {
        if (onEnd_) onEnd_(job);
    }

private:
    PrinterDevice portrait_;
    bool noDevice_ = false;
    std::function<int(const QString&, const PrinterFont&)> width_;
    std::set<QString> failing_;
    std::function<void(PrintJob&)> onEnd_;
    QStringList calls_;
    QStringList measured_;
    PrintJobMaker* previous_ = nullptr;
};

}  // namespace kit
