#include "kit/services/RecordingPrinter.h"

#include <QFileInfo>

namespace kit {
namespace {

QString alignLetter(TextAlign align) {
    switch (align) {
        case TextAlign::Right:
            return QStringLiteral("R");
        case TextAlign::Centre:
            return QStringLiteral("C");
        case TextAlign::Left:
            break;
    }
    return QStringLiteral("L");
}

class RecordedJob : public PrintJob {
public:
    RecordedJob(RecordingPrinter& printer, QString title) : printer_(printer), title_(std::move(title)) {
        printer_.record(QStringLiteral("start ") + title_);
    }

    bool hasDevice() const override { return !printer_.noDevice(); }
    QString document() const override { return title_; }
    PrinterDevice device() const override {
        return hasDevice() ? printer_.device(orientation_) : PrinterDevice{};
    }
    void setPaper(int code) override { printer_.record(QStringLiteral("paper %1").arg(code)); }
    void setOrientation(PageOrientation orientation) override {
        orientation_ = orientation;
        printer_.record(QStringLiteral("orientation %1").arg(int(orientation)));
    }
    PageOrientation orientation() const override { return orientation_; }
    PrinterFont createFont(const QString& family, int pixelHeight, bool bold) override {
        printer_.record(QStringLiteral("font %1 %2%3").arg(family).arg(pixelHeight).arg(bold ? " bold" : ""));
        return {family, pixelHeight, bold};
    }
    PrinterPen createPen(int width) override {
        printer_.record(QStringLiteral("pen %1").arg(width));
        return {width};
    }
    void startPage() override {
        printer_.record(QStringLiteral("startPage"));
        ++pages_;
    }
    void endPage() override { printer_.record(QStringLiteral("endPage")); }
    int textWidth(const QString& text, const PrinterFont& font) override {
        printer_.measure(text);
        return printer_.width(text, font);
    }
    void drawText(int x, int top, int band, const QString& text, const PrinterFont& font,
                  TextAlign align) override {
        printer_.record(QStringLiteral("text %1 %2 %3 %4 %5/%6 \"%7\"")
                            .arg(x)
                            .arg(top)
                            .arg(band)
                            .arg(alignLetter(align), font.family)
                            .arg(font.pixelHeight)
                            .arg(text));
    }
    void drawBox(int left, int top, int right, int bottom, const PrinterPen& pen) override {
        printer_.record(
            QStringLiteral("box %1 %2 %3 %4 /%5").arg(left).arg(top).arg(right).arg(bottom).arg(pen.width));
    }
    void drawLine(int x1, int y1, int x2, int y2, const PrinterPen& pen) override {
        printer_.record(
            QStringLiteral("line %1 %2 %3 %4 /%5").arg(x1).arg(y1).arg(x2).arg(y2).arg(pen.width));
    }
    bool drawImage(const QString& file, const QRect& rect) override {
        const bool drawn = printer_.imageDrawn(file);
        printer_.record(QStringLiteral("image %1 %2 %3 %4 %5 %6")
                            .arg(file)
                            .arg(rect.left())
                            .arg(rect.top())
                            .arg(rect.left() + rect.width())
                            .arg(rect.top() + rect.height())
                            .arg(drawn ? "drawn" : "failed"));
        return drawn;
    }
    void end() override {
        if (ended_) return;
        ended_ = true;
        if (pages_ > 0 && hasDevice()) printer_.ended(*this);
        printer_.record(QStringLiteral("end"));
    }

private:
    RecordingPrinter& printer_;
    QString title_;
    PageOrientation orientation_ = PageOrientation::Portrait;
    int pages_ = 0;
    bool ended_ = false;
};

}  // namespace

RecordingPrinter::RecordingPrinter() {
    // A4 at 600 dpi with a margin of 100 pixels all round.
    portrait_.nLogPixelsX = portrait_.nLogPixelsY = 600;
    portrait_.nXOffset = portrait_.nYOffset = 100;
    portrait_.nHorzRes = 4960 - 200;
    portrait_.nVertRes = 7016 - 200;
    portrait_.nHorzSize = 202;
    portrait_.nVertSize = 288;
    portrait_.cModel = QStringLiteral("Grabadora");
    previous_ = installPrintJobMaker(this);
}

RecordingPrinter::~RecordingPrinter() {
    installPrintJobMaker(previous_);
}

QStringList RecordingPrinter::calls(const QString& prefix) const {
    QStringList chosen;
    for (const QString& call : calls_)
        if (call.startsWith(prefix)) chosen << call;
    return chosen;
}

void RecordingPrinter::clear() {
    calls_.clear();
    measured_.clear();
}

std::unique_ptr<PrintJob> RecordingPrinter::start(const QString& title) {
    return std::make_unique<RecordedJob>(*this, title);
}

PrinterDevice RecordingPrinter::device(PageOrientation orientation) const {
    if (orientation == PageOrientation::Portrait) return portrait_;
    PrinterDevice d = portrait_;
    std::swap(d.nHorzRes, d.nVertRes);
    std::swap(d.nHorzSize, d.nVertSize);
    std::swap(d.nLogPixelsX, d.nLogPixelsY);
    std::swap(d.nXOffset, d.nYOffset);
    return d;
}

int RecordingPrinter::width(const QString& text, const PrinterFont& font) const {
    if (width_) return width_(text, font);
    return int(text.size()) * font.pixelHeight / 2;
}

bool RecordingPrinter::imageDrawn(const QString& file) const {
    return !failing_.count(file) && QFileInfo(file).isFile();
}

}  // namespace kit
