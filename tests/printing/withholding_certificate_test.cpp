// The withholding certificate on prepared tables: its page with and without the worker's card,
// the year's sums of the document over every registration, the signature image, the date line,
// the refusals, and every position put back.
#include "printing/WithholdingCertificate.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "kit/services/MessageScript.h"
#include "kit/services/RecordingPrinter.h"
#include "printing/ModuleState.h"
#include "tests/support/Printers.h"
#include "tests/support/WithholdingData.h"

using namespace printing;
using namespace test_support;

namespace {

using runtime::Date;

const QString kYear = QStringLiteral("2026");
const QString kNif = QString::fromLatin1(kEmployerNif);
const Date kDate(2026, 3, 5);

// The text of the item at (x, y), or "?" when there is none.
QString textAt(const PrintPage& page, double x, double y) {
    for (const PrintItem& item : page)
        if (item.kind == u'T' && item.x == x && item.y == y) return item.text;
    return QStringLiteral("?");
}

class WithholdingCertificate : public WithholdingData {
protected:
    void SetUp() override {
        WithholdingData::SetUp();
        printing::resetModuleState();
        ASSERT_TRUE(signatures_.isValid());
        printing::moduleState().signatureFolder = signatures_.path();
        addEmployer();
    }
    void TearDown() override {
        printing::resetModuleState();
        WithholdingData::TearDown();
    }
    static std::optional<PrintedDocument> certificate(const Date& date = kDate) {
        return withholdingCertificateDocument(kYear, QStringLiteral("0001"), kNif, date);
    }

    QTemporaryDir signatures_;
};

TEST_F(WithholdingCertificate, TheWorkersCardAndTheYearsSumsOfHerDocument) {
    addCard("00010001", "X01234567L", "Pérez, Lucía (alta anterior)");
    addCard("00010003", "X01234567L", "Pérez Núñez, Lucía");
    addPayslip("00010001", "202601", "X01234567L", "Pérez, L.", "1000.00", "20.00", "62.09");
    addPayslip("00010002", "202602", "023456789D", "Ruiz, Marta", "900.00", "9.00", "50.00");
    addPayslip("00010003", "202605", "X01234567L", "Pérez, L.", "300.50", "3.01",
               "10.00");  // second registration
    addPayslip("00010001", "2026  ", "X01234567L", "Pérez, L.", "100.00", "1.00", "1.00");  // damaged month
    addPayslip("00010001", "202501", "X01234567L", "Pérez, L.", "5000.00", "50.00", "50.00");
    addPayslip("00010001", "202603", "X01234567L", "Pérez, L.", "7000.00", "70.00", "70.00", 30, "B12345678");
    runtime::Database::require(kEmployers).goTo(1);
    runtime::Database::require(kPayslips).goTo(3);  // the second registration's payslip

    const std::optional<PrintedDocument> document = certificate();
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->title, QStringLiteral("Certificado de retenciones I.R.P.F."));
    EXPECT_TRUE(document->boldBigFont);
    EXPECT_EQ(document->messageTitle, QStringLiteral("I.R.P.F."));
    ASSERT_EQ(document->pages.size(), 1u);
    const PrintPage& page = document->pages[0];
    EXPECT_EQ(textAt(page, 28, 30),
              QStringLiteral("CERTIFICADO DE RETENCIONES E INGRESOS A CUENTA IRPF EJERCICIO 2026"));
    EXPECT_EQ(textAt(page, 145, 88), QStringLiteral("García López, Ana"));
    EXPECT_EQ(textAt(page, 462, 88), QStringLiteral("012345678Z"));
    EXPECT_EQ(textAt(page, 153, 228), QStringLiteral("CL Mayor 12, 3º B"));
    EXPECT_EQ(textAt(page, 462, 228), QStringLiteral("281234567890"));
    EXPECT_EQ(textAt(page, 150, 242), QStringLiteral("28013-Madrid (Madrid)"));
    // The worker from her card (relation 0001 + the payslip's worker number 0003).
    EXPECT_EQ(textAt(page, 142, 328), QStringLiteral("Pérez Núñez, Lucía"));
    EXPECT_EQ(textAt(page, 474, 328), QStringLiteral("X01234567L"));
    EXPECT_EQ(textAt(page, 142, 342), QStringLiteral("AV de la Constitución 7"));
    EXPECT_EQ(textAt(page, 462, 342), QStringLiteral("281122334455"));
    EXPECT_EQ(textAt(page, 142, 354), QStringLiteral("28045-Getafe (Madrid)"));
    EXPECT_EQ(textAt(page, 462, 354), QStringLiteral("Cuidadora"));
    EXPECT_EQ(
        textAt(page, 60, 384),
        QStringLiteral("4. RETRIBUCIONES, RETENCIONES IRPF Y CUOTAS SEGURIDAD SOCIAL EN EL EJERCICIO 2026"));
    // Every payslip of the document with this NIF in 2026, whatever its month characters.
    EXPECT_EQ(textAt(page, 260, 426), QStringLiteral("  1.400,50"));
    EXPECT_EQ(textAt(page, 260, 440), QStringLiteral("     24,01"));
    EXPECT_EQ(textAt(page, 260, 454), QStringLiteral("     73,09"));
    EXPECT_EQ(textAt(page, 284, 782), QStringLiteral("En Madrid, a 5 de Marzo de 2026"));
    EXPECT_EQ(page.size(), 48u);  // every item of the layout, no image
}

TEST_F(WithholdingCertificate, WithoutACardThePayslipsNameAndDocumentAndEmptyLines) {
    addPayslip("00010001", "202601", "X01234567L", "Pérez, Lucía", "1000.00", "20.00", "62.09");
    runtime::Database::require(kPayslips).goTo(1);
    const std::optional<PrintedDocument> document = certificate(Date(2026, 12, 31));
    ASSERT_TRUE(document.has_value());
    const PrintPage& page = document->pages[0];
    EXPECT_EQ(textAt(page, 142, 328), QStringLiteral("Pérez, Lucía"));
    EXPECT_EQ(textAt(page, 474, 328), QStringLiteral("X01234567L"));
    for (auto [x, y] : {std::pair{142, 342}, {462, 342}, {142, 354}, {462, 354}})
        EXPECT_EQ(textAt(page, x, y), QString()) << x << "," << y;
    EXPECT_EQ(textAt(page, 284, 782), QStringLiteral("En Madrid, a 31 de Diciembre de 2026"));
}

TEST_F(WithholdingCertificate, TheSignatureImageIsPlacedWhenTheEmployerHasOne) {
    addPayslip("00010001", "202601", "X01234567L", "Pérez, Lucía", "1000.00");
    runtime::Database::require(kPayslips).goTo(1);
    QFile image(signatures_.filePath(QStringLiteral("12345678z.PNG")));  // the short form, another case
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.close();
    const std::optional<PrintedDocument> document = certificate();
    ASSERT_TRUE(document.has_value());
    const PrintItem& signature = document->pages[0][document->pages[0].size() - 2];
    EXPECT_EQ(signature.kind, u'I');
    EXPECT_EQ(signature.text, image.fileName());
    EXPECT_EQ(
        (std::vector<double>{signature.x, signature.y, signature.width, signature.height, signature.size}),
        (std::vector<double>{380, 700, 140, 50, 0}));
    EXPECT_EQ(signature.align, u'C');
}

TEST_F(WithholdingCertificate, RefusalsComeBeforeAnythingIsPrinted) {
    addPayslip("00010001", "202601", "X01234567L", "Pérez, Lucía", "1000.00");
    addPayslip("00010001", "202503", "023456789D", "Ruiz, Marta", "1000.00");
    kit::RecordingPrinter printer;
    runtime::WorkArea& payslips = runtime::Database::require(kPayslips);
    payslips.goTo(1);
    {
        kit::MessageScript script;
        script.info(QStringLiteral("I.R.P.F."), QStringLiteral("Indique la fecha del certificado."));
        QZCERTIRPF(kYear, QStringLiteral("0001"), kNif, Date());
    }
    payslips.goBottom();
    payslips.skip();
    {
        kit::MessageScript script;
        script.info(QStringLiteral("I.R.P.F."), QStringLiteral("No hay ninguna nómina seleccionada."));
        QZCERTIRPF(kYear, QStringLiteral("0001"), kNif, kDate);
    }
    payslips.goTo(2);  // a payslip of 2025: no payslip of that document in 2026
    {
        kit::MessageScript script;
        script.stop(QStringLiteral("I.R.P.F."),
                    QStringLiteral("Trabajadora no encontrada en las nóminas del ejercicio."));
        QZCERTIRPF(kYear, QStringLiteral("0001"), kNif, kDate);
    }
    EXPECT_TRUE(printer.calls().isEmpty());
}

TEST_F(WithholdingCertificate, PrintsThroughTheJobAndPutsEveryPositionBack) {
    addCard("00010002", "023456789D", "Ruiz, Marta");
    addCard("00010001", "X01234567L", "Pérez, Lucía");
    const uint32_t selected = addPayslip("00010001", "202601", "X01234567L", "Pérez, Lucía", "1000.00");
    addPayslip("00010001", "202602", "X01234567L", "Pérez, Lucía", "1000.00");
    panelPositions("00010001", selected);
    runtime::Database::require(kWorkers).goTo(1);
    const TablePosition payslips = positionOf(kPayslips), workers = positionOf(kWorkers);

    kit::RecordingPrinter printer;
    QZCERTIRPF(kYear, QStringLiteral("0001"), kNif, kDate);
    EXPECT_EQ(printer.calls().value(0), QStringLiteral("start Certificado de retenciones I.R.P.F."));
    EXPECT_EQ(printer.calls("startPage").size(), 1);
    EXPECT_EQ(positionOf(kPayslips), payslips);
    EXPECT_EQ(positionOf(kWorkers), workers);
    const QStringList texts = printer.calls("text");
    EXPECT_TRUE(texts.filter(QStringLiteral("\"Pérez, Lucía\"")).size() == 1)
        << texts.join('\n').toStdString();
    EXPECT_FALSE(texts.filter(QStringLiteral("  2.000,00")).isEmpty());
}

TEST(CertificateDateLine, DayWithoutLeadingZeroAndTheMonthsName) {
    EXPECT_EQ(certificateDateLine(QStringLiteral("Madrid"), Date(2026, 3, 5)),
              QStringLiteral("En Madrid, a 5 de Marzo de 2026"));
    EXPECT_EQ(certificateDateLine(QString(), Date(2027, 1, 10)),
              QStringLiteral("En , a 10 de Enero de 2027"));
}

}  // namespace
