// A withholding summary list and a certificate printed from their previews to the private CUPS
// that scripts/test starts, read back with poppler: the totals printed are the sums of the
// fixture's payslips. With NODIRA_SCREENSHOT_DIR set, the pictures of the window and of a
// certificate's preview for the documentation.
#include "tests/printing/screens/WithholdingScreenTest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "kit/PagePrinter.h"
#include "kit/controls/Button.h"
#include "kit/services/ErrorHandler.h"
#include "kit/services/MessageScript.h"
#include "kit/services/TempFolder.h"
#include "printing/PrintItems.h"
#include "printing/WithholdingCertificate.h"
#include "printing/WithholdingList.h"
#include "printing/screens/Preview.h"
#include "tests/printing/screens/PrivateCups.h"
#include "tests/support/Printers.h"

using namespace printing;
using namespace test_support;

namespace printing_tests {
namespace {

using runtime::Decimal;

const QString kYear = QStringLiteral("2026");
const QString kNif = QString::fromLatin1(kEmployerNif);

QString toolOutput(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The sums of the fixture's payslips of the employer's year, walked in record order.
struct FixtureSums {
    Decimal pay, withholding, socialSecurity, days;
};
FixtureSums sumsOf(const QString& document = {}) {
    FixtureSums sums;
    runtime::WorkArea& payslips = runtime::Database::require(kPayslips);
    const runtime::PositionGuard keep(payslips);
    payslips.setOrder({});
    for (payslips.goTop(); !payslips.eof(); payslips.skip()) {
        if (payslips.fieldGet("AnMesNum").text().left(4) != kYear ||
            payslips.fieldGet("NifEmpre").text() != kNif)
            continue;
        if (!document.isEmpty() && payslips.fieldGet("Dni").text().trimmed() != document) continue;
        sums.pay += payslips.fieldGet("TotDev").number();
        sums.withholding += payslips.fieldGet("ImpIRPF").number();
        sums.socialSecurity += payslips.fieldGet("TotTra").number();
        sums.days += payslips.fieldGet("TDias").number();
    }
    return sums;
}

class WithholdingDocuments : public WithholdingScreenTest {
protected:
    void SetUp() override {
        WithholdingScreenTest::SetUp();
        ASSERT_TRUE(pages_.isValid());
        temp_ = std::make_unique<kit::TempFolderOverride>(pages_.path());
        addEmployer();
        addCard("00010001", "X01234567L", "Pérez Núñez, Lucía");
        const char* months[] = {"202601", "202602", "202603", "202604", "202605", "202606"};
        for (int m = 0; m < 6; ++m) {
            const QString pay = QStringLiteral("%1.%2").arg(1000 + 37 * m).arg(15 + m);
            addPayslip("00010001", months[m], "X01234567L", "Pérez, Lucía", pay.toLatin1().constData(),
                       "21.30", "62.09", 30);
        }
        addPayslip("00010002", "202603", "023456789D", "Ruiz Gil, Marta", "812.44", "8.12", "40.35", 16);
        addPayslip("00010002", "202604", "023456789D", "Ruiz Gil, Marta", "812.44", "8.12", "40.35", 17);
        addPayslip("00010003", "202611", "034567890V", "Santos, Rosa", "0.00", "4.00", "5.00", 3);
        addPayslip("00010001", "202512", "X01234567L", "Pérez, Lucía", "9999.99", "99.99", "99.99", 30);
        panelPositions("00010001", 2);
    }
    void TearDown() override {
        kit::setPreviewHook({});
        QApplication::processEvents();
        temp_.reset();
        WithholdingScreenTest::TearDown();
    }

    // Prints a document; inside its preview runs body, then the preview closes.
    static void inPreview(const std::function<void()>& print, const std::function<void(TPreview&)>& body) {
        kit::setPreviewHook([body](kit::PagePrinter& job) {
            TPreview preview(job);
            job.preview = &preview;
            QTimer::singleShot(0, &preview, [&] {
                kit::guarded([&] { body(preview); });
                if (!preview.lExit) preview.Close();
            });
            preview.Activate();
        });
        print();
        kit::setPreviewHook({});
        QApplication::processEvents();
    }

    QTemporaryDir pages_;
    std::unique_ptr<kit::TempFolderOverride> temp_;
};

class WithholdingOnCups : public WithholdingDocuments {
protected:
    void SetUp() override {
        if (PrivateCups::folder().isEmpty())
            GTEST_SKIP() << "no private CUPS (scripts/test starts one when run as root)";
        WithholdingDocuments::SetUp();
        cups_.take();
    }

    // Prints the previewed document on the default queue and answers the text of the document
    // the queue received, laid out as on the page, once cups-pdf has made its PDF.
    QString printedText(const std::function<void()>& print, const QString& title) {
        inPreview(print, [&](TPreview& preview) {
            EXPECT_EQ(preview.oDevice.printerName(), QStringLiteral("nodira-pdf-1"));
            kit::MessageScript script;
            script.wait(QStringLiteral("Printing Report"), title);
            preview.menuPrint->trigger();
        });
        if (cups_.nextPdf(1).isEmpty()) return {};
        return toolOutput("pdftotext", {"-layout", cups_.queuedDocument(), "-"});
    }
    // The printed line holding `label`, its blanks squeezed.
    static QString lineWith(const QString& text, const QString& label) {
        for (const QString& line : text.split('\n'))
            if (line.contains(label)) return line.simplified();
        return {};
    }

    PrivateCups cups_;
};

TEST_F(WithholdingOnCups, TheYearsListPrintsTheFixturesTotals) {
    const QString text = printedText([] { QZLISTIRPF(kYear, QStringLiteral("T"), kNif); },
                                     QStringLiteral("Listado trabajadoras ejercicio 2026"));
    const FixtureSums sums = sumsOf();
    const QString days = QZRNUM(sums.days).chopped(3);
    EXPECT_EQ(lineWith(text, "TOTALES"),
              QStringLiteral("TOTALES %1 %2 %3 %4")
                  .arg(QZRNUM(sums.pay), QZRNUM(sums.withholding), QZRNUM(sums.socialSecurity), days));
    EXPECT_EQ(lineWith(text, "TOTALES"), QStringLiteral("TOTALES 8.180,93 148,04 458,24 216"));
    EXPECT_FALSE(lineWith(text, "Listado Resumen Trabajadores en el Ejercicio 2026").isEmpty());
    EXPECT_FALSE(lineWith(text, "X01234567L").isEmpty());
    EXPECT_TRUE(lineWith(text, "Santos").isEmpty());  // unpaid in the year: in the totals only
}

TEST_F(WithholdingOnCups, TheCertificatePrintsTheWorkersSums) {
    const QString text =
        printedText([] { QZCERTIRPF(kYear, QStringLiteral("0001"), kNif, runtime::Date(2026, 3, 5)); },
                    QStringLiteral("Certificado de retenciones I.R.P.F."));
    const FixtureSums sums = sumsOf(QStringLiteral("X01234567L"));
    EXPECT_TRUE(lineWith(text, "Retribuciones Integras").endsWith(" " + QZRNUM(sums.pay)))
        << lineWith(text, "Retribuciones Integras").toStdString();
    EXPECT_TRUE(lineWith(text, "Retenciones I.R.P.F.").endsWith(" " + QZRNUM(sums.withholding)));
    EXPECT_TRUE(lineWith(text, "Cuotas Seguridad Social").endsWith(" " + QZRNUM(sums.socialSecurity)));
    EXPECT_EQ(QZRNUM(sums.pay), QStringLiteral("6.556,05"));
    EXPECT_FALSE(lineWith(text, "Pérez Núñez, Lucía").isEmpty());
    EXPECT_FALSE(lineWith(text, "En Madrid, a 5 de Marzo de 2026").isEmpty());
}

class WithholdingScreenshots : public WithholdingDocuments {
protected:
    void SetUp() override {
        folder_ = qEnvironmentVariable("NODIRA_SCREENSHOT_DIR");
        if (folder_.isEmpty()) GTEST_SKIP() << "set NODIRA_SCREENSHOT_DIR to save withholding-*.png";
        WithholdingDocuments::SetUp();
        QDir().mkpath(folder_);
    }
    QString folder_;
};

TEST_F(WithholdingScreenshots, TheWindowAndACertificatesPreview) {
    const QString window = QDir(folder_).filePath(QStringLiteral("withholding-window.png"));
    const QString certificate = QDir(folder_).filePath(QStringLiteral("withholding-certificate.png"));
    runtime::Clock::setFixedToday(QDate(2026, 3, 5));
    // The employer's signature: a stroke of ink on a transparent ground.
    QImage signature(420, 150, QImage::Format_ARGB32);
    signature.fill(Qt::transparent);
    {
        QPainter pen(&signature);
        pen.setRenderHint(QPainter::Antialiasing);
        pen.setPen(QPen(QColor(20, 40, 120), 5, Qt::SolidLine, Qt::RoundCap));
        QPainterPath stroke(QPointF(20, 110));
        stroke.cubicTo(80, -20, 120, 160, 170, 70);
        stroke.cubicTo(210, 0, 240, 140, 290, 80);
        stroke.cubicTo(330, 30, 360, 120, 400, 60);
        pen.drawPath(stroke);
    }
    ASSERT_TRUE(signature.save(pages_.filePath(QStringLiteral("012345678Z.png"))));
    printing::moduleState().signatureFolder = pages_.path();
    EXPECT_TRUE(inWindow([&](kit::Dialog& dialog) {
        clickRow(dialog, 3);  // Lucía's January payslip
        kit::DialogDriver::settle();
        EXPECT_TRUE(dialog.grab().save(window));
        inPreview([&] { kit::DialogDriver(dialog).click(109); },
                  [&](TPreview& preview) {
                      preview.window()->resize(1100, 900);
                      QApplication::processEvents();
                      EXPECT_TRUE(preview.window()->grab().save(certificate));
                  });
    }));
}

}  // namespace
}  // namespace printing_tests
