// Sending from the preview: the PDF's unique name beside the page files, the mail composer with
// its subject, attachment and recipient, the e-mail PDF kept until the preview closes, WhatsApp
// Web with the nine-digit rule, the instruction box, no keystroke, the clipboard and the PDF
// deleted a minute later, recipients of receipts from their own contacts only, and the employer
// of a document of several pages.
#include "tests/printing/screens/SavingTestSupport.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QRegularExpression>

#include "printing/Contacts.h"
#include "printing/screens/PageView.h"

using namespace printing;
using namespace receipt_fixture;

namespace printing_tests {
namespace {

using runtime::Database;

const QString kTitle = QStringLiteral("Recibo de salarios - GARCÍA LÓPEZ, ANA - 202505");
const QString kInstructions = QStringLiteral(
    "El fichero PDF se ha copiado al portapapeles.\r\n\r\nSeleccione un chat en WhatsApp y pulse Ctrl+V\r\n"
    "para pegar el fichero como adjunto.");

// The send PDF's name: the title as a file name, 14 digits, an optional counter.
QRegularExpression sendName(const QString& stem) {
    return QRegularExpression("^" + QRegularExpression::escape(stem) + R"(\d{14}(-\d+)?\.pdf$)");
}

// Fires a timer now (its interval is checked by the caller).
void fire(QTimer* timer) {
    timer->start(0);
    QElapsedTimer clock;
    clock.start();
    while (timer && timer->isActive() && clock.elapsed() < 5000) QApplication::processEvents();
}

TEST_F(SavingTest, EmailHandsThePdfToTheComposerAndKeepsItUntilThePreviewCloses) {
    kit::HandOffScript handOff;
    kit::MessageScript script;
    QString pdf;
    bool existedWhileOpen = false;
    inReceiptPreview([&](TPreview& preview) {
        preview.barButtons[9]->trigger();  // "Enviar por email como PDF"
        ASSERT_EQ(handOff.requests().size(), 1u);
        const kit::HandOffRequest& mail = handOff.requests().front();
        EXPECT_EQ(mail.kind, kit::HandOffKind::StartDetached);
        EXPECT_EQ(mail.target, QStringLiteral("xdg-email"));
        ASSERT_EQ(mail.arguments.size(), 5);
        pdf = mail.arguments[3];
        // The subject is the title as it is; the file name is mapped; the worker of the receipt.
        EXPECT_EQ(mail.arguments,
                  (QStringList{"--subject", kTitle, "--attach", pdf, "ana.garcia@example.com"}));
        EXPECT_EQ(QFileInfo(pdf).absolutePath(), QFileInfo(pageFiles_.first()).absolutePath());
        EXPECT_TRUE(sendName("Recibo de salarios - GARCÍA LÓPEZ_ ANA - 202505")
                        .match(QFileInfo(pdf).fileName())
                        .hasMatch())
            << pdf.toStdString();
        EXPECT_TRUE(toolOutput("pdftotext", {pdf, "-"}).contains("1.265,57"));
        QApplication::processEvents();
        existedWhileOpen = QFile::exists(pdf);
    });
    EXPECT_TRUE(existedWhileOpen);
    EXPECT_FALSE(QFile::exists(pdf));  // deleted when the preview closed
    EXPECT_FALSE(savingAndSending().waitingFiles().count(pdf));
}

TEST_F(SavingTest, EmailAddressesThatAreNotPlainAddressesAreLeftOut) {
    const struct {
        const char* stored;
        bool passed;
    } cases[] = {
        {"ana.garcia@example.com", true},
        {"  ana@example.es  ", true},
        {"--help@example.com", false},
        {"-a@example.com", false},
        {"ana@example.com?attach=/etc/passwd", false},
        {"ana garcia@example.com", false},
        {"", false},
        {"sin arroba", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        kit::HandOffScript handOff;
        kit::MessageScript script;
        // A one-page payslip document (not a receipt) goes to the panel's worker.
        addRecord(kWorkers, {{"NumTrabaja", "0009"}, {"Correo", c.stored}, {"ClaveTra", "00010009"}});
        Database::require(kWorkers).goBottom();
        inDocumentPreview(document(1, kit::PageOrientation::Portrait, QStringLiteral("Nómina de prueba")),
                          [](TPreview& preview) { preview.SendEmail(); });
        ASSERT_EQ(handOff.requests().size(), 1u);
        const QStringList arguments = handOff.requests().front().arguments;
        EXPECT_EQ(arguments.size(), c.passed ? 5 : 4);
        if (c.passed) {
            EXPECT_EQ(arguments.last(), QString::fromUtf8(c.stored).trimmed());
        }
    }
}

TEST_F(SavingTest, WhatsAppNineDigitsTheBoxAlwaysNoKeystrokeAndTheClipboard) {
    const struct {
        const char* mobile;
        QString address;
    } cases[] = {
        {"612345678", "https://web.whatsapp.com/send?phone=34612345678"},
        {"61234567", "https://web.whatsapp.com"},
        {"6&text=hi", "https://web.whatsapp.com"},  // nine characters, not nine digits
        {"61234567X", "https://web.whatsapp.com"},
        {"", "https://web.whatsapp.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mobile);
        kit::HandOffScript handOff;
        kit::ClipboardScript clipboard;
        kit::MessageScript script;
        script.info("WhatsApp", kInstructions);
        QString pdf;
        bool keptForThePaste = false, deletedByTheTimer = false;
        int timers = 0;
        addRecord(kEmployers, employerFields());
        addRecord(kWorkers, with(workerFields(), {{"MovilTra", c.mobile}}));
        Database::require(kPayslips).goTo(addRecord(kPayslips, payslipFields()));
        inPreviewOf(
            [] { QZRECIBO(); },
            [&](TPreview& preview) {
                preview.barButtons[10]->trigger();  // "Enviar por WhatsApp como PDF"
                ASSERT_EQ(clipboard.requests().size(), 1u);
                ASSERT_EQ(clipboard.requests().front().size(), 1);
                pdf = clipboard.requests().front().first();
                EXPECT_EQ(handOff.requests(),
                          (std::vector<kit::HandOffRequest>{{kit::HandOffKind::OpenAddress, c.address, {}}}));
                // One timer: the deletion a minute later; none to send a keystroke.
                const QList<QTimer*> all = preview.window()->findChildren<QTimer*>();
                for (QTimer* timer : all)
                    if (timer->isActive()) ++timers;
                QTimer* deletion = preview.window()->findChild<QTimer*>("whatsAppDeletion");
                ASSERT_NE(deletion, nullptr);
                EXPECT_EQ(deletion->interval(), 60000);
                EXPECT_TRUE(deletion->isSingleShot());
                keptForThePaste = QFile::exists(pdf);
                fire(deletion);
                deletedByTheTimer = !QFile::exists(pdf);
                EXPECT_TRUE(preview.oMeta1->hasFocus() || !QApplication::focusWidget());
            });
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(timers, 1);
        EXPECT_TRUE(keptForThePaste);
        EXPECT_TRUE(deletedByTheTimer);
        Database::closeAll();
        for (const QString& table : {kEmployers, kWorkers, kPayslips})
            QFile::remove(table + ".DBF"), QFile::remove(table + ".CDX");
        ASSERT_TRUE(datastore::QZPREPARAFICHEROS());
    }
}

TEST_F(SavingTest, AWhatsAppPdfOutlivingItsPreviewGoesAtTheEndOfTheRun) {
    kit::HandOffScript handOff;
    kit::ClipboardScript clipboard;
    kit::MessageScript script;
    script.info("WhatsApp", kInstructions);
    inReceiptPreview([](TPreview& preview) { preview.SendWhatsApp(); });
    ASSERT_EQ(clipboard.requests().size(), 1u);
    const QString pdf = clipboard.requests().front().first();
    EXPECT_TRUE(QFile::exists(pdf));  // the preview closed before the minute was out
    EXPECT_TRUE(savingAndSending().waitingFiles().count(pdf));
    savingAndSending().deleteWaitingFiles();  // what the end of the run does
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(SavingTest, AClipboardThatRefusesThePdf) {
    kit::HandOffScript handOff;
    kit::ClipboardScript clipboard;
    clipboard.answer(false);
    kit::MessageScript script;
    script.info("Información", "No se pudo copiar el PDF al portapapeles");
    inReceiptPreview([](TPreview& preview) { preview.SendWhatsApp(); });
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(handOff.requests().empty());  // the browser is not opened
    EXPECT_EQ(sendPdfs(), QStringList());     // and the PDF is gone
}

TEST_F(SavingTest, SendsInTheSameSecondGetNamesOfTheirOwn) {
    kit::HandOffScript handOff;
    kit::MessageScript script;
    inDocumentPreview(document(2, kit::PageOrientation::Portrait, "Certificado de retenciones I.R.P.F."),
                      [](TPreview& preview) {
                          for (int i = 0; i < 3; ++i) preview.SendEmail();
                      });
    ASSERT_EQ(handOff.requests().size(), 3u);
    QStringList names;
    for (const kit::HandOffRequest& r : handOff.requests()) {
        names << QFileInfo(r.arguments[3]).fileName();
        EXPECT_EQ(r.arguments[1], "Certificado de retenciones I.R.P.F.");  // the subject keeps its dots
        EXPECT_TRUE(sendName("Certificado de retenciones IRPF").match(names.last()).hasMatch())
            << names.last().toStdString();
    }
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 3);
}

TEST_F(SavingTest, AReceiptsRecipientComesFromItsOwnContactsNeverFromThePanel) {
    addReceipt();
    // The contacts of an earlier receipt (another title); the panel stands on a worker with an
    // e-mail and a mobile.
    QZPRVCONTACTOS(QStringList{"Recibo de salarios - OTRA - 202504", "jefe@example.com", "911111111",
                               "otra@example.com", "699999999"});
    Database::require(kWorkers).goTop();
    Database::require(kEmployers).goTop();
    EXPECT_EQ(QZPRVDESTINO(kTitle, true, true), QString());
    EXPECT_EQ(QZPRVDESTINO(kTitle, true, false), QString());
    EXPECT_EQ(QZPRVDESTINO(kTitle, false, true), QString());
    // Printed with its contacts: those of this receipt.
    kit::HandOffScript handOff;
    kit::MessageScript script;
    inPreviewOf(
        [] {
            const std::optional<ReceiptDocument> receipt = buildReceipt();
            ASSERT_TRUE(receipt);
            printDocument(receipt->document);  // the contacts were not handed over
        },
        [](TPreview& preview) { preview.SendEmail(); });
    ASSERT_EQ(handOff.requests().size(), 1u);
    EXPECT_EQ(handOff.requests().front().arguments.size(), 4);  // no recipient
    // The contacts of this receipt: the worker's, and the employer's with the other flags.
    QZPRVCONTACTOS(QStringList{kTitle, "luis@example.com ", " 915550101", "ana@example.com", " 612345678 "});
    EXPECT_EQ(QZPRVDESTINO(kTitle, true, true), QStringLiteral("ana@example.com"));
    EXPECT_EQ(QZPRVDESTINO(kTitle, true, false), QStringLiteral("612345678"));
    EXPECT_EQ(QZPRVDESTINO(kTitle, false, true), QStringLiteral("luis@example.com"));
    EXPECT_EQ(QZPRVDESTINO(kTitle, false, false), QStringLiteral("915550101"));
    QZPRVCONTACTOS(QStringList{kTitle, "luis@example.com"});  // not five
    EXPECT_EQ(QZPRVDESTINO(kTitle, true, true), QString());
}

TEST_F(SavingTest, ADocumentOfSeveralPagesGoesToThePanelsEmployer) {
    addReceipt();
    Database::require(kEmployers).goTop();
    Database::require(kWorkers).goTop();
    kit::HandOffScript handOff;
    kit::MessageScript script;
    inDocumentPreview(document(2, kit::PageOrientation::Landscape, "Listado de trabajadoras"),
                      [](TPreview& preview) { preview.SendEmail(); });
    ASSERT_EQ(handOff.requests().size(), 1u);
    EXPECT_EQ(handOff.requests().front().arguments.last(), QStringLiteral("luis.ruiz@example.com"));
    EXPECT_TRUE(sentToWorker("Nómina de prueba", 1));
    EXPECT_TRUE(sentToWorker(kTitle, 1));
    EXPECT_FALSE(sentToWorker(kTitle, 2));
    EXPECT_FALSE(sentToWorker("Certificado de retenciones I.R.P.F.", 1));
    // Past the end of the employers: no recipient.
    Database::require(kEmployers).goBottom();
    Database::require(kEmployers).skip();
    EXPECT_EQ(QZPRVDESTINO("Listado de trabajadoras", false, true), QString());
}

TEST_F(SavingTest, APdfThatCannotBeWrittenIsNotSent) {
    kit::HandOffScript handOff;
    kit::ClipboardScript clipboard;
    QStringList shown;
    {
        // The PDF's name carries the time: the boxes are read afterwards instead of scripted.
        QStringList unscripted;
        kit::MessageScript::setFailureReporter([&](const QString& message) { unscripted << message; });
        kit::MessageScript script;
        inReceiptPreview([&](TPreview& preview) {
            // The folder of the page files is gone: no PDF can be written beside them.
            ASSERT_TRUE(
                QDir(QFileInfo(preview.oDevice.pageFiles().first()).absolutePath()).removeRecursively());
            preview.SendEmail();
            preview.SendWhatsApp();
        });
        shown = script.shown();
        kit::MessageScript::setFailureReporter(
            [](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        EXPECT_EQ(unscripted.size(), 4);
    }
    ASSERT_EQ(shown.size(), 4);
    EXPECT_TRUE(QRegularExpression(R"(^alert\|Alerta\|No se ha podido guardar .*\d{14}\.pdf\.$)")
                    .match(shown[0])
                    .hasMatch())
        << shown[0].toStdString();
    EXPECT_EQ(shown[1], QStringLiteral("info|Información|No se ha guardado el PDF a enviar por Email"));
    EXPECT_TRUE(shown[2].startsWith("alert|Alerta|No se ha podido guardar "));
    EXPECT_EQ(shown[3], QStringLiteral("info|Información|PDF not saved to send via WhatsApp"));
    EXPECT_TRUE(handOff.requests().empty());
    EXPECT_TRUE(clipboard.requests().empty());
}

}  // namespace
}  // namespace printing_tests
