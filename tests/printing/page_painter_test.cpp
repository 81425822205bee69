// The page painter on the recording printer: conversions, the one wrap of a long text, the font
// a size selects, boxes, lines and images, and the amount format.
#include "printing/PagePainter.h"
#include "printing/PrintItems.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "kit/services/MessageScript.h"
#include "kit/services/RecordingPrinter.h"
#include "runtime/RuntimeError.h"
#include "tests/support/Printers.h"

using namespace printing;

namespace {

class PagePainter : public ::testing::Test {
protected:
    void SetUp() override {
        // Every character is 100 pixels wide, so widths are easy to reason about.
        printer_.setTextWidth(
            [](const QString& text, const kit::PrinterFont&) { return int(text.size()) * 100; });
        job_ = kit::startPrintJob(QStringLiteral("Prueba"));
        small_ = job_->createFont(QStringLiteral("Arial"), 67, false);
        big_ = job_->createFont(QStringLiteral("Arial"), 83, true);
        pen_ = job_->createPen(8);
        job_->startPage();
        printer_.clear();
    }

    QStringList paint(const PrintPage& page) {
        for (const PrintItem& item : page) QZRPINTA(*job_, small_, big_, pen_, item);
        return printer_.calls();
    }

    int xPixels(double points) const { return job_->cmToPixelsX(pointsToCm(points)); }
    int yPixels(double points) const { return job_->cmToPixelsY(pointsToCm(points)); }

    kit::RecordingPrinter printer_;
    std::unique_ptr<kit::PrintJob> job_;
    kit::PrinterFont small_, big_;
    kit::PrinterPen pen_;
};

TEST_F(PagePainter, ConversionsTakeTheUnprintableMarginAndTruncate) {
    // A4 at 600 dpi: 4760 pixels over 202 mm across, 6816 over 288 mm down, margins of 100 pixels.
    EXPECT_EQ(job_->cmToPixelsX(2.54), 498);  // 25.4 mm x 23.564 px/mm = 598.5, less 100
    EXPECT_EQ(job_->cmToPixelsY(1.0), 136);   // 10 mm x 23.667 px/mm = 236.7, less 100
    EXPECT_EQ(job_->cmToPixelsX(0.1), 0);     // inside the margin: never below 0
    EXPECT_EQ(job_->cmWidthToPixelsX(2.54), 600);
    EXPECT_EQ(job_->cmHeightToPixelsY(1.0), 236);
    EXPECT_DOUBLE_EQ(pointsToCm(72), 2.54);
}

TEST_F(PagePainter, TextWrapsOnceAtTheLongestHeadThatFits) {
    // The band of a 72-point item is 600 pixels: six characters.
    struct Case {
        const char* name;
        const char* text;
        double width;
        QChar align;
        QStringList lines;  // text, alignment, line (0 first, 1 one eighth of an inch lower)
    };
    const int x = xPixels(100), top = yPixels(200 - 8), below = top + 75;
    auto line = [&](const QString& text, const char* align, int at, int band = 600) {
        return QStringLiteral("text %1 %2 %3 %4 Arial/67 \"%5\"").arg(x).arg(at).arg(band).arg(align, text);
    };
    const std::vector<Case> cases = {
        {"exact width keeps its alignment", "ABCDEF", 72, 'R', {line("ABCDEF", "R", top)}},
        {"one wrap: head left, rest aligned",
         "ABCDEFGH",
         72,
         'R',
         {line("ABCDEF", "L", top), line("GH", "R", below)}},
        {"centred rest", "ABCDEFGHIJ", 72, 'C', {line("ABCDEF", "L", top), line("GHIJ", "C", below)}},
        {"a break inside a word", "ABC DEFGH", 72, 'L', {line("ABC DE", "L", top), line("FGH", "L", below)}},
        {"the rest is never wrapped again",
         "ABCDEFGHIJKLMNO",
         72,
         'L',
         {line("ABCDEF", "L", top), line("GHIJKLMNO", "L", below)}},
    };
    for (const Case& c : cases) {
        printer_.clear();
        PrintPage page;
        QZRO(page, 'T', 100, 200, c.width, 0, QString::fromUtf8(c.text), 8, c.align);
        EXPECT_EQ(paint(page), c.lines) << c.name;
    }
    // Not even the first character fits a 60-pixel band: an empty first line, then all of it.
    printer_.clear();
    PrintPage narrow;
    QZRO(narrow, 'T', 100, 200, 7.2, 0, QStringLiteral("AB"), 8, 'R');
    EXPECT_EQ(paint(narrow), (QStringList{line("", "L", top, 60), line("AB", "R", below, 60)}));
    // The search measures from the end, one character less each time.
    EXPECT_EQ(printer_.measured(), (QStringList{"AB", "A"}));
}

TEST_F(PagePainter, OnlySizeTenSelectsTheBigFontAndTheTopMovesUpBySize) {
    for (int size : {7, 8, 9, 10}) {
        printer_.clear();
        PrintPage page;
        QZRO(page, 'T', 100, 200, 72, 0, QStringLiteral("Hola"), size, 'X');
        const QString font = size == 10 ? QStringLiteral("Arial/83") : QStringLiteral("Arial/67");
        EXPECT_EQ(paint(page), QStringList(QStringLiteral("text %1 %2 600 L %3 \"Hola\"")
                                               .arg(xPixels(100))
                                               .arg(yPixels(200 - size))
                                               .arg(font)))
            << "size " << size;
    }
}

TEST_F(PagePainter, BoxesOutlineAndEveryOtherKindIsALine) {
    PrintPage page;
    QZRO(page, 'B', 100, 200, 300, 50, {}, 8, 'L');
    QZRO(page, 'L', 100, 300, 300, 0, {}, 8, 'L');
    QZRO(page, 'Z', 100, 300, 0, 100, {}, 0, 'L');
    const QString x1 = QString::number(xPixels(100)), x2 = QString::number(xPixels(400));
    EXPECT_EQ(paint(page),
              (QStringList{
                  QStringLiteral("box %1 %2 %3 %4 /8").arg(x1).arg(yPixels(200)).arg(x2).arg(yPixels(250)),
                  QStringLiteral("line %1 %2 %3 %2 /8").arg(x1).arg(yPixels(300)).arg(x2),
                  QStringLiteral("line %1 %2 %1 %3 /8").arg(x1).arg(yPixels(300)).arg(yPixels(400)),
              }));
}

TEST_F(PagePainter, ImagesGoIntoTheirRectangleInCentimetres) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("B12345678.png"));
    QFile(file).open(QIODevice::WriteOnly);
    PrintPage page;
    QZRO(page, 'I', 72, 144, 144, 72, file, 8, 'L');
    EXPECT_EQ(paint(page), QStringList(QStringLiteral("image %1 %2 %3 %4 %5 drawn")
                                           .arg(file)
                                           .arg(xPixels(72))
                                           .arg(yPixels(144))
                                           .arg(xPixels(72) + 1200)
                                           .arg(yPixels(144) + 600)));
}

TEST_F(PagePainter, ASignatureThatCannotBeDrawnIsLoggedAndShownAndThePageGoesOn) {
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const QString file = folder.filePath(QStringLiteral("B12345678.png"));
    QFile corrupt(file);
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("not a picture");
    corrupt.close();
    printer_.failImage(file);
    {
        kit::MessageScript script;
        script.info(QStringLiteral("Recibo"),
                    QStringLiteral("No se ha podido dibujar la firma del empleador/a.") + runtime::kCrLf +
                        QStringLiteral("El recibo conserva el espacio para firmar. Revise la "
                                       "imagen."));
        PrintPage page;
        QZRO(page, 'I', 72, 144, 144, 72, file, 8, 'L');
        QZRO(page, 'L', 0, 0, 72, 0, {}, 8, 'L');
        const QStringList calls = paint(page);
        ASSERT_EQ(calls.size(), 2);
        EXPECT_TRUE(calls[0].endsWith(QStringLiteral("failed")));
        EXPECT_TRUE(calls[1].startsWith(QStringLiteral("line")));
    }
    QFile log(folder.filePath(QStringLiteral("qz_import.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.endsWith(QStringLiteral(" Firma no dibujada: ") + file + QStringLiteral("\r\n")))
        << text.toStdString();
    QDir::setCurrent(previous);
}

TEST(AmountText, TwoDecimalsCommaAndThousandPoints) {
    const std::pair<const char*, const char*> cases[] = {
        {"1234.5", "1.234,50"},
        {"0", "0,00"},
        {"-5", "-5,00"},
        {"0.005", "0,01"},
        {"-0.004", "0,00"},
        {"999999.99", "999.999,99"},
        {"1000000", "1.000.000,00"},
        {"-1234567.891", "-1.234.567,89"},
        {"12345678.995", "12.345.679,00"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(QZRNUM(runtime::Decimal::fromString(QString::fromLatin1(value))), QString::fromLatin1(text))
            << value;
}

}  // namespace
