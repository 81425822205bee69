// The print preview of a 50-page document of texts, boxes and lines: recording its page files,
// opening the preview with its thumbnails up to the first paint, and replaying every page into a
// PDF file, beside painting the same items straight into Qt's PDF writer.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QMainWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "bench/support/BenchMain.h"
#include "kit/Application.h"
#include "kit/Fonts.h"
#include "kit/PagePrinter.h"
#include "kit/Printers.h"
#include "kit/services/TempFolder.h"
#include "printing/PagePainter.h"
#include "printing/PrintJob.h"
#include "printing/screens/PageView.h"
#include "printing/screens/Preview.h"

namespace {

// A list-like page: a title, 40 rows of five columns with rules, two boxes.
printing::PrintPage listPage(int n) {
    printing::PrintPage page;
    printing::QZRO(page, 'T', 40, 40, 500, 0, QStringLiteral("Listado de prueba - página %1").arg(n), 10,
                   'L');
    printing::QZRO(page, 'B', 30, 50, 535, 740, {}, 8, 'L');
    for (int row = 0; row < 40; ++row) {
        const double y = 70 + row * 18;
        for (int column = 0; column < 5; ++column)
            printing::QZRO(page, 'T', 40 + column * 105, y, 100, 0,
                           column == 0 ? QStringLiteral("Trabajadora número %1").arg(row + 1)
                                       : printing::QZRNUM(runtime::Decimal(1000 * row + column)),
                           8, column == 0 ? 'L' : 'R');
        printing::QZRO(page, 'L', 30, y + 4, 535, 0, {}, 8, 'L');
    }
    printing::QZRO(page, 'B', 400, 790, 160, 30, {}, 8, 'L');
    return page;
}

std::vector<printing::PrintPage> document() {
    std::vector<printing::PrintPage> pages;
    for (int n = 1; n <= 50; ++n) pages.push_back(listPage(n));
    return pages;
}

// Records the document on the virtual device (no preview).
std::unique_ptr<kit::PagePrinter> record(const std::vector<printing::PrintPage>& pages) {
    auto job = std::make_unique<kit::PagePrinter>(QStringLiteral("Listado de prueba"));
    job->setPaper(kit::kPaperA4);
    const int dpi = job->device().nLogPixelsY;
    const kit::PrinterFont small = job->createFont("Arial", printing::pointsToDevicePixels(8, dpi), false);
    const kit::PrinterFont big = job->createFont("Arial", printing::pointsToDevicePixels(10, dpi), true);
    const kit::PrinterPen pen = job->createPen(printing::pointsToDevicePixels(1, dpi));
    for (const printing::PrintPage& page : pages) {
        job->startPage();
        for (const printing::PrintItem& item : page) printing::QZRPINTA(*job, small, big, pen, item);
        job->endPage();
    }
    return job;
}

struct Setting {
    QTemporaryDir folder;
    kit::TempFolderOverride temp{folder.path()};
    kit::NoPrintersScope noPrinters;
    std::vector<printing::PrintPage> pages = document();
};

void BM_RecordPageFiles(benchmark::State& state) {
    Setting setting;
    for (auto _ : state) {
        auto job = record(setting.pages);
        benchmark::DoNotOptimize(job->pageCount());
    }
}
BENCHMARK(BM_RecordPageFiles)->Unit(benchmark::kMillisecond);

void BM_OpenPreviewToFirstPaint(benchmark::State& state) {
    Setting setting;
    auto job = record(setting.pages);
    for (auto _ : state) {
        printing::TPreview preview(*job);
        preview.window()->showMaximized();
        preview.PaintMeta();
        preview.window()->grab();  // paints the window, thumbnails and page view included
        state.PauseTiming();
        preview.window()->hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPreviewToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_ReplayPagesToPdf(benchmark::State& state) {
    Setting setting;
    auto job = record(setting.pages);
    std::vector<int> all(50);
    for (int i = 0; i < 50; ++i) all[size_t(i)] = i;
    const QString pdf = setting.folder.filePath("replay.pdf");
    for (auto _ : state) benchmark::DoNotOptimize(job->writePdf(pdf, all));
}
BENCHMARK(BM_ReplayPagesToPdf)->Unit(benchmark::kMillisecond);

// The same items painted straight into Qt's PDF writer, at the same positions and fonts.
void BM_PaintItemsStraightToPdf(benchmark::State& state) {
    Setting setting;
    auto job = record({});
    const kit::PrinterDevice d = job->device();
    const QString pdf = setting.folder.filePath("direct.pdf");
    for (auto _ : state) {
        QPdfWriter writer(pdf);
        writer.setResolution(d.nLogPixelsY);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        QFont small = kit::fontByPixels("Arial", printing::pointsToDevicePixels(8, d.nLogPixelsY));
        QFont big = kit::fontByPixels("Arial", printing::pointsToDevicePixels(10, d.nLogPixelsY), true);
        painter.setPen(QPen(Qt::black, printing::pointsToDevicePixels(1, d.nLogPixelsX)));
        bool first = true;
        for (const printing::PrintPage& page : setting.pages) {
            if (!first) writer.newPage();
            first = false;
            for (const printing::PrintItem& item : page) {
                const int x = job->cmToPixelsX(printing::pointsToCm(item.x));
                if (item.kind == 'T') {
                    const QFont& font = item.size == 10 ? big : small;
                    painter.setFont(font);
                    const int top = job->cmToPixelsY(printing::pointsToCm(item.y - item.size));
                    const int w = job->cmWidthToPixelsX(printing::pointsToCm(item.width));
                    // Clipped to its band only when wider than it, as the page files clip.
                    const bool clipped = QFontMetricsF(font, &writer).horizontalAdvance(item.text) > w;
                    if (clipped) painter.setClipRect(QRect(x, 0, w, d.nVertRes));
                    painter.drawText(QRectF(x, top, w, 200),
                                     (item.align == 'R' ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop,
                                     item.text);
                    if (clipped) painter.setClipping(false);
                } else {
                    const QPointF a(x, job->cmToPixelsY(printing::pointsToCm(item.y)));
                    const QPointF b(job->cmToPixelsX(printing::pointsToCm(item.x + item.width)),
                                    job->cmToPixelsY(printing::pointsToCm(item.y + item.height)));
                    if (item.kind == 'B')
                        painter.drawRect(QRectF(a, b));
                    else
                        painter.drawLine(a, b);
                }
            }
        }
    }
}
BENCHMARK(BM_PaintItemsStraightToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    kit::Application app(argc, argv);
    bench::runBenchmarks(&argc, argv);
    return 0;
}
