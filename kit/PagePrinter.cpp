#include "kit/PagePrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPicture>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include "kit/Fonts.h"
#include "kit/PageFiles.h"
#include "kit/Printers.h"
#include "kit/services/TempFolder.h"
#include "runtime/RuntimeError.h"

namespace kit {
namespace {

PreviewHook previewHook;
int jobSerial = 0;

QFont deviceFont(const PrinterFont& font) {
    QFont qt = fontByPixels(font.family, font.pixelHeight, font.bold);
    qt.setHintingPreference(QFont::PreferNoHinting);
    return qt;
}

class PagePrinterMaker : public PrintJobMaker {
public:
    std::unique_ptr<PrintJob> start(const QString& title) override {
        return std::make_unique<PagePrinter>(title);
    }
};
PagePrinterMaker pagePrinterMaker;
PrintJobMaker* replacedMaker = nullptr;

}  // namespace

QString PagePrinter::virtualDeviceName() {
    return QStringLiteral("PDF virtual");
}

PagePrinter::PagePrinter(const QString& title) : title_(title), serial_(++jobSerial) {
    const QString name = defaultPrinterName();
    if (!name.isEmpty()) {
        printer_ = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    } else {
        virtual_ = true;
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setResolution(600);
        printer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    }
    printer_->setDocName(title);
    startOrientation_ = printer_->pageLayout().orientation();
    hasDevice_ = printer_->isValid() && !privateTempFolder().isEmpty();
    readDevice();
    if (virtual_)
        device_.cModel = virtualDeviceName();
    else
        device_.cModel = name;
}

PagePrinter::~PagePrinter() {
    if (painter_) painter_->end();
    release();
}

void PagePrinter::readDevice() {
    const int dpi = printer_->resolution();
    const QPageLayout layout = printer_->pageLayout();
    const QRect paint = layout.paintRectPixels(dpi);
    const QRectF millimetres = layout.paintRect(QPageLayout::Millimeter);
    const QString model = device_.cModel;
    device_ = PrinterDevice{};
    device_.nHorzRes = paint.width();
    device_.nVertRes = paint.height();
    device_.nHorzSize = qRound(millimetres.width());
    device_.nVertSize = qRound(millimetres.height());
    device_.nLogPixelsX = device_.nLogPixelsY = dpi;
    device_.nXOffset = paint.left();
    device_.nYOffset = paint.top();
    device_.cModel = model;
}

void PagePrinter::setPaper(int paperCode) {
    if (paperCode != kPaperA4 || !hasDevice_) return;
    printer_->setPageSize(QPageSize(QPageSize::A4));
    readDevice();
}

void PagePrinter::setOrientation(PageOrientation orientation) {
    if (!hasDevice_) return;
    printer_->setPageOrientation(orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait);
    readDevice();
}

PageOrientation PagePrinter::orientation() const {
    return printer_->pageLayout().orientation() == QPageLayout::Landscape ? PageOrientation::Landscape
                                                                          : PageOrientation::Portrait;
}

PrinterFont PagePrinter::createFont(const QString& family, int pixelHeight, bool bold) {
    return {family, pixelHeight, bold};
}

void PagePrinter::startPage() {
    if (!hasDevice_ || painter_) return;
    page_ = std::make_unique<QPicture>();
    painter_ = std::make_unique<QPainter>(page_.get());
    painter_->setRenderHint(QPainter::Antialiasing);
    painter_->setBackgroundMode(Qt::TransparentMode);
    // A saved picture keeps the bounds of what was drawn on it, not the bounding rectangle set on
    // it: an invisible frame over the whole printable area makes them the page's.
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(QRectF(0, 0, device_.nHorzRes, device_.nVertRes));
}

void PagePrinter::endPage() {
    if (!painter_) return;
    painter_->end();
    painter_.reset();
    page_->setBoundingRect(QRect(0, 0, device_.nHorzRes, device_.nVertRes));
    const QString file = QDir(privateTempFolder())
                             .filePath(QStringLiteral("pagina-%1-%2-%3.pic")
                                           .arg(QCoreApplication::applicationPid())
                                           .arg(serial_)
                                           .arg(pageFiles_.size() + 1));
    if (!page_->save(file))
        runtime::raiseFailure(QStringLiteral("No se ha podido guardar la página %1 de la vista previa en %2")
                                  .arg(pageFiles_.size() + 1)
                                  .arg(QDir::toNativeSeparators(file)));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    pageFiles_ << file;
    page_.reset();
}

int PagePrinter::textWidth(const QString& text, const PrinterFont& font) {
    return static_cast<int>(
        std::ceil(QFontMetricsF(deviceFont(font), printer_.get()).horizontalAdvance(text)));
}

void PagePrinter::drawText(int x, int top, int bandWidth, const QString& text, const PrinterFont& font,
                           TextAlign align) {
    if (!painter_ || bandWidth <= 0) return;
    const QFont qt = deviceFont(font);
    painter_->setFont(qt);
    painter_->setPen(Qt::black);
    // A text inside its band needs no clip. Each clip is a state change that every replay of
    // the page pays again (a PDF writes the clip path and the graphics state anew), so the
    // pages clip only the texts wider than their band.
    const QFontMetricsF metrics(qt, printer_.get());
    const bool clipped = metrics.horizontalAdvance(text) > bandWidth;
    if (clipped) painter_->setClipRect(QRect(x, 0, bandWidth, device_.nVertRes));
    const Qt::Alignment horizontal = align == TextAlign::Right    ? Qt::AlignRight
                                     : align == TextAlign::Centre ? Qt::AlignHCenter
                                                                  : Qt::AlignLeft;
    const QRectF line(x, top, bandWidth, metrics.height());
    painter_->drawText(line, int(horizontal | Qt::AlignTop) | Qt::TextSingleLine | Qt::TextDontClip, text);
    if (clipped) painter_->setClipping(false);
}

void PagePrinter::drawBox(int left, int top, int right, int bottom, const PrinterPen& pen) {
    if (!painter_) return;
    painter_->setPen(QPen(Qt::black, pen.width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(QRectF(left, top, right - left, bottom - top));
}

void PagePrinter::drawLine(int x1, int y1, int x2, int y2, const PrinterPen& pen) {
    if (!painter_) return;
    painter_->setPen(QPen(Qt::black, pen.width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter_->drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

bool PagePrinter::drawImage(const QString& file, const QRect& rect) {
    if (!painter_ || rect.width() <= 0 || rect.height() <= 0) return false;
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull()) return false;
    const QSize fitted = image.size().scaled(rect.size(), Qt::KeepAspectRatio);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform);
    painter_->drawImage(QRect(rect.topLeft(), fitted), image);
    return true;
}

void PagePrinter::end() {
    if (ended_) return;
    ended_ = true;
    if (painter_) endPage();
    if (!pageFiles_.isEmpty() && hasDevice_ && previewHook) {
        const PreviewHook hook = previewHook;
        hook(*this);
    }
    release();
}

void PagePrinter::release() {
    if (released_) return;
    released_ = true;
    for (const QString& file : pageFiles_) QFile::remove(file);
    if (printer_) printer_->setPageOrientation(startOrientation_);
    selected_.reset();
    hasDevice_ = false;
}

bool PagePrinter::selectPrinter(const QString& name) {
    if (!printerInstalled(name)) return false;
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    auto chosen = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!chosen->isValid()) return false;
    chosen->setPageSize(info.defaultPageSize());
    chosen->setPageOrientation(printer_->pageLayout().orientation());
    const QRect paint = chosen->pageLayout().paintRectPixels(chosen->resolution());
    device_.nXOffset = paint.left();
    device_.nYOffset = paint.top();
    device_.cModel = name;
    selected_ = std::move(chosen);
    virtual_ = false;
    return true;
}

bool PagePrinter::playInto(QPrinter& target, const std::vector<int>& pages, bool wholePaper) const {
    target.setResolution(pagePictureDpi());
    QPainter painter;
    if (!painter.begin(&target)) return false;
    painter.setRenderHint(QPainter::Antialiasing);
    const QPageLayout layout = target.pageLayout();
    // The painter's origin is the printable area's corner; the target is the printable area, or
    // the whole paper when the page goes over all of it.
    const double scale = pagePictureDpi() / 72.0;
    const QRectF paper = layout.fullRectPoints();
    const QRectF printable = layout.paintRect(QPageLayout::Point);
    const QRectF area = wholePaper ? QRectF(-printable.left() * scale, -printable.top() * scale,
                                            paper.width() * scale, paper.height() * scale)
                                   : QRectF(0, 0, printable.width() * scale, printable.height() * scale);
    bool first = true;
    for (int index : pages) {
        if (index < 0 || index >= pageFiles_.size()) continue;
        if (!first && !target.newPage()) return false;
        first = false;
        playPage(painter, loadPage(pageFiles_.at(index)), area);
    }
    return painter.end();
}

bool PagePrinter::printPages(const std::vector<int>& pages) {
    if (virtual_ || released_) return false;
    QPrinter* device = selected_ ? selected_.get() : printer_.get();
    QTemporaryFile spool(QDir(privateTempFolder()).filePath(QStringLiteral("impresion-XXXXXX.pdf")));
    if (!spool.open()) return false;
    spool.close();
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(spool.fileName());
    pdf.setDocName(title_.left(31));
    pdf.setPageLayout(device->pageLayout());
    if (!playInto(pdf, pages, false)) return false;
    return submitPdf(device_.cModel, spool.fileName(), title_.left(31));
}

bool PagePrinter::writePdf(const QString& path, const std::vector<int>& pages) const {
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(path);
    pdf.setDocName(title_);
    QPageLayout layout = printer_->pageLayout();
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(QMarginsF());
    pdf.setPageLayout(layout);
    return playInto(pdf, pages, true);
}

QSizeF PagePrinter::paperMillimetres() const {
    return printer_->pageLayout().fullRect(QPageLayout::Millimeter).size();
}

QImage PagePrinter::pageImage(int index, int dpi) const {
    if (index < 0 || index >= pageFiles_.size()) return {};
    const QPicture page = loadPage(pageFiles_.at(index));
    if (page.boundingRect().isEmpty()) return {};
    const QPageLayout layout = printer_->pageLayout();
    const double scale = dpi / 25.4;  // pixels per millimetre
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
    const QRectF printable = layout.paintRect(QPageLayout::Millimeter);
    QImage image = pageCanvas(QSize(qRound(paper.width() * scale), qRound(paper.height() * scale)));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    playPage(painter, page,
             QRectF(printable.left() * scale, printable.top() * scale, printable.width() * scale,
                    printable.height() * scale));
    painter.end();
    const int dotsPerMetre = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

PreviewHook setPreviewHook(PreviewHook hook) {
    PreviewHook previous = std::move(previewHook);
    previewHook = std::move(hook);
    return previous;
}

void installPagePrinters() {
    replacedMaker = installPrintJobMaker(&pagePrinterMaker);
}

void removePagePrinters() {
    installPrintJobMaker(replacedMaker);
    replacedMaker = nullptr;
}

}  // namespace kit
