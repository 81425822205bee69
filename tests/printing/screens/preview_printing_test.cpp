// Printing from the preview on the real queues of the private CUPS that scripts/test starts, read
// back with poppler; and on the virtual PDF device when no printer is installed.
#include "tests/printing/screens/PreviewTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include "datastore/TablePreparation.h"
#include "kit/Dialog.h"
#include "kit/controls/Button.h"
#include "kit/controls/Choice.h"
#include "kit/controls/Get.h"
#include "kit/services/MessageScript.h"
#include "printing/WorkerList.h"
#include "runtime/Database.h"
#include "tests/printing/screens/PrivateCups.h"
#include "tests/support/Records.h"

using namespace printing;

namespace printing_tests {
namespace {

class PrintingTest : public PreviewTest {
protected:
    void SetUp() override {
        if (PrivateCups::folder().isEmpty())
            GTEST_SKIP() << "no private CUPS (scripts/test starts one when run as root)";
        PreviewTest::SetUp();
        cups_.take();
    }
    void TearDown() override {
        kit::Dialog::setHook(nullptr);
        PreviewTest::TearDown();
    }

    QString nextPdf(int queue) const { return cups_.nextPdf(queue); }
    QString queuedDocument() const { return cups_.queuedDocument(); }
    QStringList loggedTitles() const { return cups_.loggedTitles(); }

    static QString info(const QString& pdf, const QString& key) {
        for (const QString& line : toolOutput("pdfinfo", {pdf}).split('\n'))
            if (line.startsWith(key + ':')) return line.mid(key.size() + 1).trimmed();
        return {};
    }
    static QString pageText(const QString& pdf, int page) {
        return toolOutput("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), pdf, "-"})
            .simplified();
    }
    // Answers the range dialog: option, and for a range the two fields typed as a user would.
    static void answerRange(int option, const QString& from = {}, const QString& to = {}) {
        kit::Dialog::setHook([=](kit::Dialog& dialog) {
            kit::Dialog::setHook(nullptr);
            dialog.activateWindow();
            QApplication::setActiveWindow(&dialog);
            kit::RadioGroup& range = kit::RadioGroup::of(dialog, {101, 102, 103});
            range.radio(option)->click();
            if (option == 3) {
                for (auto [id, text] : {std::pair{111, from}, std::pair{112, to}}) {
                    kit::Get& field = kit::Get::of(dialog, id);
                    field.edit()->setFocus();
                    QTest::keyClicks(field.edit(), text);
                }
                kit::Get::of(dialog, 111).edit()->setFocus();
            }
            kit::Button::of(dialog, 1).click();
        });
    }

    PrivateCups cups_;
};

const QString kWaitTitle = QStringLiteral("Printing Report");

TEST_F(PrintingTest, AllPagesOnTheDefaultPrinter) {
    inPreview(document(3), [](TPreview& preview) {
        EXPECT_EQ(preview.oDevice.printerName(), QStringLiteral("nodira-pdf-1"));
        kit::MessageScript script;
        script.wait(kWaitTitle, QStringLiteral("Documento de prueba"));
        answerRange(1);
        preview.barButtons[6]->trigger();
    });
    const QString pdf = nextPdf(1);
    EXPECT_EQ(info(pdf, "Pages"), "3");
    EXPECT_TRUE(info(pdf, "Page size").startsWith("595 x 842")) << info(pdf, "Page size").toStdString();
    EXPECT_EQ(info(pdf, "Page rot"), "0");
    const QString queued = queuedDocument();
    EXPECT_EQ(info(queued, "Pages"), "3");
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(pageText(queued, page), QStringLiteral("Pagina %1 de 3 Importe 1.234,00").arg(page));
}

TEST_F(PrintingTest, TheCurrentPageAndARange) {
    inPreview(document(3), [](TPreview& preview) {
        kit::MessageScript script;
        script.wait(kWaitTitle, QStringLiteral("Documento de prueba"));
        preview.GoPage(2);
        preview.TwoPages();  // the left page is the current one
        answerRange(2);
        preview.PrintPage();
    });
    const QString current = nextPdf(1);
    EXPECT_EQ(info(current, "Pages"), "1");
    EXPECT_EQ(pageText(queuedDocument(), 1), QStringLiteral("Pagina 2 de 3 Importe 1.234,00"));

    int beeps = 0;
    inPreview(document(3), [&](TPreview& preview) {
        kit::MessageScript script;
        // 3 to 2 is refused by the field (a beep, the focus stays); 2 to 3 then prints two pages.
        kit::Dialog::setHook([&](kit::Dialog& dialog) {
            kit::Dialog::setHook(nullptr);
            dialog.activateWindow();
            QApplication::setActiveWindow(&dialog);
            kit::RadioGroup::of(dialog, {101, 102, 103}).radio(3)->click();
            kit::Get& from = kit::Get::of(dialog, 111);
            kit::Get& to = kit::Get::of(dialog, 112);
            EXPECT_TRUE(from.edit()->isEnabled());
            from.edit()->setFocus();
            QTest::keyClicks(from.edit(), "3");
            to.edit()->setFocus();
            QTest::keyClicks(to.edit(), "2");
            from.edit()->setFocus();
            beeps = script.beeps();
            kit::Button::of(dialog, 2).click();  // closed without "Aceptar": nothing printed
        });
        preview.PrintPage();
        script.wait(kWaitTitle, QStringLiteral("Documento de prueba"));
        answerRange(3, "2", "3");
        preview.PrintPage();
    });
    EXPECT_EQ(beeps, 1);
    const QString range = nextPdf(1);
    EXPECT_EQ(info(range, "Pages"), "2");
    EXPECT_EQ(pageText(queuedDocument(), 1), QStringLiteral("Pagina 2 de 3 Importe 1.234,00"));
    EXPECT_EQ(pageText(queuedDocument(), 2), QStringLiteral("Pagina 3 de 3 Importe 1.234,00"));
}

TEST_F(PrintingTest, AOnePageDocumentPrintsWithoutTheDialogUnderItsTitleCutTo31) {
    const QString title = QStringLiteral("Certificado de retenciones I.R.P.F.");
    inPreview(document(1, kit::PageOrientation::Portrait, title), [&](TPreview& preview) {
        kit::Dialog::setHook([](kit::Dialog& dialog) {
            ADD_FAILURE() << "a dialog opened: " << dialog.windowTitle().toStdString();
            dialog.end(false);
        });
        kit::MessageScript script;
        script.wait(kWaitTitle, title);
        preview.menuPrint->trigger();
    });
    const QString pdf = nextPdf(1);
    EXPECT_EQ(info(pdf, "Pages"), "1");
    EXPECT_TRUE(loggedTitles().contains(QStringLiteral("Certificado de retenciones I.R.")))
        << loggedTitles().join('|').toStdString();
}

TEST_F(PrintingTest, AfterAChangeOfPrinterTheNewOnePrintsEveryPageOnItsOwnPaper) {
    inPreview(document(2, kit::PageOrientation::Landscape), [](TPreview& preview) {
        QMenu* printers = preview.PrintersMenu();
        QStringList names, checked;
        for (QAction* item : printers->actions()) {
            names << item->text();
            if (item->isChecked()) checked << item->text();
        }
        EXPECT_TRUE(names.contains("nodira-pdf-1") && names.contains("nodira-pdf-2"));
        EXPECT_EQ(checked, QStringList{"nodira-pdf-1"});
        {
            kit::MessageScript script;  // the printer the job already uses: true, nothing changes
            EXPECT_TRUE(preview.SelPrinter(" NODIRA-PDF-1 "));
        }
        for (QAction* item : printers->actions())
            if (item->text() == "nodira-pdf-2") item->trigger();
        checked.clear();
        for (QAction* item : printers->actions())
            if (item->isChecked()) checked << item->text();
        EXPECT_EQ(checked, QStringList{"nodira-pdf-2"});
        EXPECT_EQ(preview.oDevice.printerName(), "nodira-pdf-2");
        kit::MessageScript script;
        script.wait(kWaitTitle, QStringLiteral("Documento de prueba"));
        answerRange(1);
        preview.PrintPage();
    });
    const QString pdf = nextPdf(2);
    EXPECT_EQ(info(pdf, "Pages"), "2");
    // Letter, the second queue's own paper; the job's pages are landscape Letter (792 x 612
    // points), which the queue turns onto its portrait sheets.
    EXPECT_TRUE(info(pdf, "Page size").startsWith("612 x 792")) << info(pdf, "Page size").toStdString();
    const QString queued = info(queuedDocument(), "Page size"), turned = info(queuedDocument(), "Page rot");
    EXPECT_TRUE(queued.startsWith("792 x 612") || (queued.startsWith("612 x 792") && turned == "90"))
        << queued.toStdString() << " rot " << turned.toStdString();
    EXPECT_EQ(pageText(queuedDocument(), 2), QStringLiteral("Pagina 2 de 2 Importe 1.234,00"));
}

TEST_F(PrintingTest, APrinterThatCannotBeOpenedLeavesTheJobAsItWas) {
    inPreview(document(1), [](TPreview& preview) {
        kit::MessageScript script;
        script.stop(QStringLiteral("Impresora"), QStringLiteral("No se pudo abrir la impresora: no-existe"));
        EXPECT_FALSE(preview.SelPrinter("no-existe"));
        EXPECT_FALSE(preview.SelPrinter(""));
        EXPECT_EQ(preview.oDevice.printerName(), "nodira-pdf-1");
    });
}

// The list of workers (five blocks a landscape page) printed from its preview to the queue.
TEST_F(PrintingTest, TheListOfWorkersOnTheQueue) {
    QTemporaryDir data;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(data.path());
    runtime::Database::setDeletedHidden(true);
    {
        kit::MessageScript boxes;
        ASSERT_TRUE(datastore::QZPREPARAFICHEROS());
    }
    test_support::addRecord("HEMPRESA", {{"NumCliente", "0001"}, {"Nombre", "GARCÍA LUZ"}});
    for (int n = 1; n <= 6; ++n)
        test_support::addRecord("HTRABAJA",
                                {{"NumTrabaja", QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'))},
                                 {"NombreTra", QStringLiteral("PÉREZ %1, ANA").arg(n)},
                                 {"ClaveTra", QStringLiteral("0001%1").arg(n, 4, 10, QLatin1Char('0'))}});
    runtime::Database::require("HTRABAJA").setOrder("NOMBRETRA");
    kit::setPreviewHook([](kit::PagePrinter& job) {
        TPreview preview(job);
        job.preview = &preview;
        QTimer::singleShot(0, &preview, [&] {
            kit::guarded([&] {
                kit::MessageScript script;
                script.wait(kWaitTitle, QStringLiteral("Listado de trabajadoras"));
                answerRange(1);
                preview.barButtons[6]->trigger();
            });
            if (!preview.lExit) preview.Close();
        });
        preview.Activate();
    });
    printing::QZLISTTRA();
    kit::setPreviewHook({});
    runtime::Database::closeAll();
    QDir::setCurrent(previous);

    const QString queued = queuedDocument();
    EXPECT_EQ(info(queued, "Pages"), "2");
    EXPECT_TRUE(info(queued, "Page size").startsWith("842 x 595")) << info(queued, "Page size").toStdString();
    const QString first = pageText(queued, 1), second = pageText(queued, 2);
    EXPECT_TRUE(first.startsWith("LISTADO DE TRABAJADORAS Fecha: ")) << first.toStdString();
    for (int n = 1; n <= 5; ++n) EXPECT_TRUE(first.contains(QStringLiteral("PÉREZ %1, ANA").arg(n))) << n;
    EXPECT_TRUE(first.contains("Empleador: GARCÍA LUZ"));
    EXPECT_TRUE(second.startsWith("LISTADO DE TRABAJADORAS")) << second.toStdString();
    EXPECT_TRUE(second.contains("PÉREZ 6, ANA"));
    EXPECT_FALSE(second.contains("PÉREZ 5, ANA"));
    nextPdf(1);  // the queue's own PDF, taken out of the way of the next test
}

TEST_F(PreviewTest, PrintingOnTheVirtualDeviceSaysItCannotPrint) {
    kit::NoPrintersScope noPrinters;
    inPreview(document(1), [](TPreview& preview) {
        EXPECT_TRUE(preview.PrintersMenu()->actions().isEmpty());
        kit::MessageScript script;
        script.wait(kWaitTitle, QStringLiteral("Documento de prueba"));
        script.stop(QStringLiteral("Impresora"), QStringLiteral("No se ha podido imprimir en PDF virtual."));
        preview.barButtons[6]->trigger();
        EXPECT_EQ(preview.nPage, 1);
        EXPECT_FALSE(preview.lExit);
    });
}

TEST_F(PreviewTest, TheVirtualDeviceStillWritesAPdf) {
    kit::NoPrintersScope noPrinters;
    const QString pdf = folder_.filePath("salida.pdf");
    inPreview(document(2), [&](TPreview& preview) { EXPECT_TRUE(preview.oDevice.writePdf(pdf, {0, 1})); });
    const QString text = toolOutput("pdftotext", {pdf, "-"}).simplified();
    ASSERT_FALSE(text.isEmpty()) << "pdftotext (poppler-utils, in the package list) read nothing";
    EXPECT_EQ(text, QStringLiteral("Pagina 1 de 2 Importe 1.234,00 Pagina 2 de 2 Importe 1.234,00"));
}

}  // namespace
}  // namespace printing_tests
