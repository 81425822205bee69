// Pictures of the preview for the documentation: a three-page test document, and the wage
// receipt of the fixture payslip with an employer's signature. Run with NODIRA_SCREENSHOT_DIR set
// (under a real X server for true fonts).
#include <QPainter>
#include <QPainterPath>

#include "tests/printing/screens/SavingTestSupport.h"

#include <QMainWindow>
#include <QScreen>

#include "kit/ResourceLibrary.h"

using namespace printing;

namespace printing_tests {
namespace {

class PreviewScreenshots : public SavingTest {
protected:
    void SetUp() override {
        folder_ = qEnvironmentVariable("NODIRA_SCREENSHOT_DIR");
        if (folder_.isEmpty()) GTEST_SKIP() << "set NODIRA_SCREENSHOT_DIR to save preview-*.png";
        SavingTest::SetUp();
        QDir().mkpath(folder_);
        // The WhatsApp button's picture comes from the resource library.
        ASSERT_NE(kit::ResourceLibrary::load(QStringLiteral(NODIRA_BINARY_DIR "/QZ.DLL")), 0u);
    }
    void TearDown() override {
        kit::ResourceLibrary::unload();
        SavingTest::TearDown();
    }
    // The window as it shows once laid out and painted.
    void save(TPreview& preview, const QString& name) {
        // Maximised, also where no window manager maximises it.
        preview.window()->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        preview.PaintMeta();
        QApplication::processEvents();
        EXPECT_TRUE(preview.window()->grab().save(QDir(folder_).filePath(name)));
    }
    QString folder_;
};

TEST_F(PreviewScreenshots, ThreePagesAndTheReceipt) {
    kit::MessageScript script;
    inDocumentPreview(document(3), [&](TPreview& preview) {
        preview.NextPage();
        save(preview, "preview-three-pages.png");
    });
    // A signature drawn as a user would scan it.
    QImage signature(600, 160, QImage::Format_ARGB32);
    signature.fill(Qt::transparent);
    {
        QPainter painter(&signature);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(20, 40, 120), 6, Qt::SolidLine, Qt::RoundCap));
        QPainterPath path(QPointF(30, 120));
        path.cubicTo(80, 10, 120, 150, 170, 60);
        path.cubicTo(210, 0, 240, 140, 300, 90);
        path.cubicTo(350, 40, 380, 130, 450, 70);
        path.cubicTo(500, 30, 540, 110, 580, 80);
        painter.drawPath(path);
    }
    ASSERT_TRUE(signature.save(signatures_.filePath("012345678Z.png")));
    inReceiptPreview([&](TPreview& preview) { save(preview, "receipt-preview.png"); });
}

}  // namespace
}  // namespace printing_tests
