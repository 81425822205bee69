// The preview window through its real widgets: bar, menu, page list, label, closing, the wait,
// nested previews and the font.
#include "tests/printing/screens/PreviewTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPicture>
#include <QScrollBar>
#include <QToolBar>

#include "kit/MainWindow.h"
#include "kit/PageFiles.h"
#include "kit/Screen.h"
#include "kit/services/MessageScript.h"
#include "printing/screens/PageView.h"

using namespace printing;

namespace printing_tests {
namespace {

TEST_F(PreviewTest, APageFileIsAPictureOfTheWholePrintableAreaInThePrivateFolder) {
    kit::NoPrintersScope noPrinters;
    QStringList files;
    kit::PrinterDevice device;
    inPreview(document(2, kit::PageOrientation::Landscape), [&](TPreview& preview) {
        files = preview.oDevice.pageFiles();
        device = preview.oDevice.device();
        EXPECT_TRUE(preview.oDevice.isVirtual());
        EXPECT_EQ(preview.oDevice.printerName(), QStringLiteral("PDF virtual"));
    });
    ASSERT_EQ(files.size(), 2);
    // The virtual device: A4 (842 x 595 points) landscape at 600 dpi, read after the orientation was set.
    EXPECT_EQ(device.nHorzRes, 7017);
    EXPECT_EQ(device.nVertRes, 4958);
    EXPECT_EQ(device.nHorzSize, 297);
    EXPECT_EQ(device.nVertSize, 210);
    EXPECT_TRUE(QFileInfo(files[0]).absolutePath() == QFileInfo(folder_.path()).absoluteFilePath());
    for (const QString& file : files) EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
}

TEST_F(PreviewTest, BoundingRectangleIsThePageNotTheItems) {
    kit::NoPrintersScope noPrinters;
    kit::PagePrinter job(QStringLiteral("Medidas"));
    job.startPage();
    job.drawLine(100, 100, 200, 100, {8});
    job.endPage();
    ASSERT_EQ(job.pageCount(), 1);
    QPicture page;
    ASSERT_TRUE(page.load(job.pageFiles()[0]));
    EXPECT_EQ(page.boundingRect(), QRect(0, 0, 4958, 7017));
    job.release();
    EXPECT_FALSE(QFile::exists(job.pageFiles()[0]));
}

TEST_F(PreviewTest, ATextWiderThanItsBandIsClippedToItAndOneInsideItIsWhole) {
    kit::NoPrintersScope noPrinters;
    kit::PagePrinter job(QStringLiteral("Recorte"));
    const kit::PrinterFont font = job.createFont(QStringLiteral("Arial"), 200, false);
    job.startPage();
    job.drawText(800, 800, 1600, QStringLiteral("WWWWWWWWWWWWWWWWWWWW"), font, kit::TextAlign::Left);
    job.drawText(800, 2400, 1600, QStringLiteral("WWW"), font, kit::TextAlign::Right);
    job.endPage();
    // The page played at an eighth of its size.
    QImage image = kit::pageCanvas(QSize(4958 / 8, 7017 / 8));
    {
        QPainter painter(&image);
        kit::playPage(painter, kit::loadPage(job.pageFiles()[0]),
                      QRectF(0, 0, image.width(), image.height()));
    }
    const auto inked = [&](int top, int bottom, int left, int right) {
        for (int y = top / 8; y < bottom / 8; ++y)
            for (int x = left / 8; x < right / 8; ++x)
                if (qGray(image.pixel(x, y)) < 128) return true;
        return false;
    };
    EXPECT_TRUE(inked(800, 1000, 800, 2400));
    EXPECT_FALSE(inked(800, 1100, 2400 + 16, 4958));  // nothing beyond the band
    EXPECT_TRUE(inked(2400, 2600, 1800, 2400));       // right-aligned, inside its band
    EXPECT_FALSE(inked(2400, 2700, 0, 1600));
    job.release();
}

TEST_F(PreviewTest, AOnePageDocumentRefusesTwoPagesAndHasOneThumbnail) {
    kit::NoPrintersScope noPrinters;
    inPreview(document(1), [](TPreview& preview) {
        kit::MessageScript script;
        EXPECT_TRUE(preview.barButtons[5]->isEnabled());
        EXPECT_FALSE(preview.oMenuTwoPages->isEnabled());
        preview.barButtons[5]->trigger();
        EXPECT_FALSE(preview.lTwoPages);
        EXPECT_EQ(script.beeps(), 1);
        EXPECT_EQ(preview.oLvw->count(), 1);
        EXPECT_EQ(preview.oLvw->iconSize(), QSize(80, 100));
        EXPECT_EQ(preview.oLvw->width(), 125);
        EXPECT_EQ(preview.oPage->text(), QStringLiteral("Número de página:1 / 1"));
    });
}

TEST_F(PreviewTest, LandscapeThumbnailsAndTheirList) {
    kit::NoPrintersScope noPrinters;
    inPreview(document(3, kit::PageOrientation::Landscape), [](TPreview& preview) {
        EXPECT_EQ(preview.thumbnailSize(), QSize(100, 80));
        EXPECT_EQ(preview.oLvw->iconSize(), QSize(100, 80));
        EXPECT_EQ(preview.oLvw->width(), 145);
        EXPECT_EQ(preview.oLvw->count(), 3);
        EXPECT_EQ(preview.oLvw->item(2)->text(), QStringLiteral("3"));
        kit::MessageScript script;
        preview.TwoPages();  // landscape pages are never shown two at a time
        EXPECT_FALSE(preview.lTwoPages);
        EXPECT_EQ(script.beeps(), 1);
    });
}

TEST_F(PreviewTest, TheWindowAndItsBar) {
    kit::NoPrintersScope noPrinters;
    inPreview(document(3), [](TPreview& preview) {
        QMainWindow* window = preview.window();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Documento de prueba"));
        EXPECT_TRUE(window->isMaximized());
        EXPECT_EQ(preview.oPage->text(), QStringLiteral("Número de página:1 / 3"));
        const QStringList tooltips = {"Primera",
                                      "Anterior",
                                      "Siguiente",
                                      "Ultima",
                                      "Aumentar",
                                      "Dos páginas",
                                      "Imprimir",
                                      "Guardar como",
                                      "Exportar a PDF",
                                      "Enviar por email como PDF",
                                      "Enviar por WhatsApp como PDF",
                                      "Exportar a MS Word",
                                      "Exportar a Excel",
                                      "Salir"};
        for (int i = 0; i < 14; ++i) {
            EXPECT_EQ(preview.barButtons[i]->toolTip(), tooltips[i]);
            EXPECT_EQ(preview.barButtons[i]->isEnabled(), i != 12) << i;  // Excel: no document carries one
            if (i != 10) {
                EXPECT_FALSE(preview.barButtons[i]->icon().isNull()) << i;
            }
        }
        EXPECT_EQ(preview.oFactor->count(), 9);
        EXPECT_TRUE(preview.aFactor[0]->isChecked());
        EXPECT_FALSE(preview.oMenuUnZoom->isEnabled());
        EXPECT_FALSE(preview.oMenuOnePage->isEnabled());
        EXPECT_TRUE(preview.oMenuTwoPages->isEnabled());
        EXPECT_EQ(preview.vScrollBar->maximum(), 0);
        EXPECT_TRUE(preview.vScrollBar->isHidden());
        EXPECT_EQ(preview.oMeta1->page(), preview.oDevice.pageFiles()[0]);
    });
}

TEST_F(PreviewTest, TheCloseBoxAndSalirBothDeleteEveryPageFile) {
    kit::NoPrintersScope noPrinters;
    for (bool closeBox : {true, false}) {
        QStringList seen;
        inPreview(document(3), [&](TPreview& preview) {
            seen = preview.oDevice.pageFiles();
            for (const QString& file : seen) EXPECT_TRUE(QFile::exists(file));
            if (closeBox)
                preview.window()->close();
            else
                preview.barButtons[13]->trigger();
            EXPECT_TRUE(preview.lExit);
            EXPECT_EQ(preview.window(), nullptr);
            EXPECT_EQ(preview.oDevice.preview, nullptr);
        });
        ASSERT_EQ(seen.size(), 3);
        for (const QString& file : seen)
            EXPECT_FALSE(QFile::exists(file)) << (closeBox ? "close box" : "Salir");
        EXPECT_FALSE(previewOpen());
    }
}

TEST_F(PreviewTest, TheEndOfTheMainWindowEndsTheWait) {
    kit::NoPrintersScope noPrinters;
    kit::MainWindow main(QStringLiteral("QZ"));
    bool printed = false, returned = false;
    QStringList files;
    main.setOnInit([] {});
    QTimer::singleShot(0, &main, [&] {
        kit::setPreviewHook([&](kit::PagePrinter& job) {
            TPreview preview(job);
            files = job.pageFiles();
            QTimer::singleShot(0, &main, [&] { main.closeWithoutQuestion(); });
            preview.Activate();
            EXPECT_TRUE(preview.lExit);  // closed with the wait
        });
        printed = printDocument(document(2));
        returned = true;
    });
    main.activate();
    EXPECT_TRUE(printed);
    EXPECT_TRUE(returned);
    ASSERT_EQ(files.size(), 2);
    for (const QString& file : files) EXPECT_FALSE(QFile::exists(file));
}

TEST_F(PreviewTest, ASecondDocumentPreviewedWhileOneIsOpen) {
    kit::NoPrintersScope noPrinters;
    QStringList order;
    kit::setPreviewHook([&](kit::PagePrinter& job) {
        TPreview preview(job);
        const QString title = job.document();
        QTimer::singleShot(0, &preview, [&, title] {
            if (title == QStringLiteral("Primero")) {
                order << QStringLiteral("outer open");
                EXPECT_EQ(moduleState().OpenPreviews, 1);
                printDocument(document(1, kit::PageOrientation::Portrait, QStringLiteral("Segundo")));
                order << QStringLiteral("inner returned");
                preview.Close();
            } else {
                order << QStringLiteral("inner open");
                EXPECT_EQ(moduleState().OpenPreviews, 2);
                preview.Close();
            }
        });
        preview.Activate();
        order << QStringLiteral("preview of ") + title + QStringLiteral(" closed");
    });
    printDocument(document(2, kit::PageOrientation::Portrait, QStringLiteral("Primero")));
    order << QStringLiteral("outer returned");
    EXPECT_EQ(order, (QStringList{"outer open", "inner open", "preview of Segundo closed", "inner returned",
                                  "preview of Primero closed", "outer returned"}));
}

TEST_F(PreviewTest, ThePreviewFontFollowsTheScreensResolution) {
    kit::NoPrintersScope noPrinters;
    kit::overrideScreenDpi(120);
    EXPECT_EQ(QZPRVFONT47(-12), -15);
    EXPECT_EQ(QZPRVFONT47(10), 13);  // 12.5 rounds away from zero
    inPreview(document(1), [](TPreview& preview) { EXPECT_EQ(preview.oFont.pixelSize(), 15); });
    kit::overrideScreenDpi(std::nullopt);
    EXPECT_EQ(QZPRVFONT47(-12), -12);
}

}  // namespace
}  // namespace printing_tests
