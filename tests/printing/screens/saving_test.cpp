// Saving from the preview: the PDF by the kit's writer with its view question (read back with
// poppler), the Word document by our writer (its package checked, and read back by LibreOffice when
// installed), ".doc" through LibreOffice or its alert, the chooser, the second overwrite question,
// nothing lost when a write fails, page images, and opening the document as a Word document.
#include "tests/printing/screens/SavingTestSupport.h"

#include <QAction>
#include <QElapsedTimer>
#include <QImageReader>
#include <QRegularExpression>

#include <iostream>

using namespace printing;

namespace printing_tests {
namespace {

const QString kTitle = QStringLiteral("Recibo de salarios - GARCÍA LÓPEZ, ANA - 202505");

TEST_F(SavingTest, TheReceiptSavedAsPdfKeepsItsTextsAndAmounts) {
    const QString pdf = dataFile("recibo.pdf");
    kit::ChooserScript chooser;
    chooser.answer(dataFile("recibo"));  // typed without extension
    kit::HandOffScript handOff;
    kit::MessageScript script;
    script.yesNo("Por favor seleccione", "Visualizar " + pdf + "?", true);
    inReceiptPreview([](TPreview& preview) { preview.barButtons[8]->trigger(); });  // "Exportar a PDF"
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(chooser.requests().size(), 1u);
    const kit::ChooserRequest& asked = chooser.requests().front();
    EXPECT_EQ(asked.kind, kit::ChooserKind::SaveFile);
    EXPECT_EQ(asked.title, QStringLiteral("Fichero a guardar"));
    EXPECT_EQ(asked.filter, QStringLiteral("File (*.pdf)|*.pdf|"));
    EXPECT_EQ(QFileInfo(asked.startFolder).canonicalFilePath(), QFileInfo(dir_.path()).canonicalFilePath());
    EXPECT_EQ(asked.proposedName, QStringLiteral("Recibo de salarios - GARCÍA LÓPEZ_ ANA - 202505.pdf"));
    EXPECT_EQ(handOff.requests(), (std::vector<kit::HandOffRequest>{{kit::HandOffKind::OpenFile, pdf, {}}}));

    EXPECT_EQ(pdfInfo(pdf, "Pages"), "1");
    EXPECT_EQ(pdfInfo(pdf, "Page size"), "595 x 842 pts (A4)");
    EXPECT_EQ(pdfInfo(pdf, "Page rot"), "0");
    EXPECT_EQ(pdfInfo(pdf, "Title"), kTitle);
    const QString text = toolOutput("pdftotext", {"-layout", pdf, "-"});
    for (const char* expected : {"RECIBO DE SALARIOS - EMPLEADOS DE HOGAR",
                                 "EMPLEADOR/A",
                                 "RUIZ GIL, LUIS",
                                 "NIF: 012345678Z",
                                 "C/ Mayor 12, 3º B",
                                 "28013 Madrid",
                                 "Cuenta de cotización: 280123456789",
                                 "TRABAJADORA",
                                 "GARCÍA LÓPEZ, ANA",
                                 "DNI/NIE: X01234567L",
                                 "Afiliación a la Seguridad Social: 281234567840",
                                 "Categoría: Empleada hogar",
                                 "Contrato: Indefinido",
                                 "Fecha de alta: 01-03-2023",
                                 "Mes liquidado: Mayo / 2025 · 01-05-2025 al 31-05-2025",
                                 "Días: 31",
                                 "Salario base",
                                 "1.184,00",
                                 "Prorrata de pagas extraordinarias",
                                 "197,33",
                                 "A. TOTAL DEVENGADO",
                                 "1.381,33",
                                 "4,70",
                                 "64,92",
                                 "1,55",
                                 "21,41",
                                 "0,13",
                                 "1,80",
                                 "Total aportaciones",
                                 "88,13",
                                 "Retención de IRPF",
                                 "2,00",
                                 "27,63",
                                 "B. TOTAL A DEDUCIR",
                                 "115,76",
                                 "LIQUIDO A PERCIBIR",
                                 "1.265,57",
                                 "Firma del empleador/a",
                                 "Recibi: firma de la trabajadora",
                                 "Bruto (euros)",
                                 "23,60",
                                 "325,99",
                                 "20,72",
                                 "75,97",
                                 "2,76",
                                 "9,25",
                                 "Total bruto del empleador/a",
                                 "434,69",
                                 "Reducción CC general (20,00%)",
                                 "65,20",
                                 "Bonificación desempleo (80,00%)",
                                 "60,78",
                                 "Bonificación FOGASA (80,00%)",
                                 "2,21",
                                 "Total descuentos: 128,19",
                                 "Total neto del empleador/a",
                                 "306,50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // Nothing was left beside it.
    EXPECT_EQ(QDir(dir_.path()).entryList({"*.pdf*", ".*.pdf*"}, QDir::Files | QDir::Hidden),
              QStringList{"recibo.pdf"});
}

TEST_F(SavingTest, ACancelledChooserWritesNothingAndALandscapePdfStaysLandscape) {
    {
        kit::ChooserScript chooser;
        chooser.answer(std::nullopt);
        kit::MessageScript script;
        inReceiptPreview([](TPreview& preview) { preview.SaveAs(true); });
        EXPECT_EQ(QDir(dir_.path()).entryList({"*.pdf"}, QDir::Files), QStringList());
    }
    kit::ChooserScript chooser;
    chooser.answer(dataFile("lista.pdf"));
    kit::MessageScript script;
    script.yesNo("Por favor seleccione", "Visualizar " + dataFile("lista.pdf") + "?", false);
    inDocumentPreview(document(3, kit::PageOrientation::Landscape),
                      [](TPreview& preview) { preview.SaveAs(true); });
    EXPECT_EQ(pdfInfo(dataFile("lista.pdf"), "Pages"), "3");
    EXPECT_EQ(pdfInfo(dataFile("lista.pdf"), "Page size"), "842 x 595 pts (A4)");
    EXPECT_TRUE(toolOutput("pdftotext", {dataFile("lista.pdf"), "-"}).contains("Pagina 3 de 3"));
}

TEST_F(SavingTest, TheSecondOverwriteQuestionAndAFailedRenameKeepTheOldFile) {
    writeBytes(dataFile("informe.pdf"), "old");
    {
        // The chooser confirmed "informe"; the extension added names a file that exists.
        kit::ChooserScript chooser;
        chooser.answer(dataFile("informe"));
        kit::MessageScript script;
        script.yesNo("Fichero a guardar", "Ya existe " + dataFile("informe.pdf") + ". ¿Sustituirlo?", false);
        inReceiptPreview([](TPreview& preview) { preview.SaveAs(true); });
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(fileBytes(dataFile("informe.pdf")), "old");
    }
    {
        kit::ChooserScript chooser;
        chooser.answer(dataFile("informe"));
        kit::MessageScript script;
        script.yesNo("Fichero a guardar", "Ya existe " + dataFile("informe.pdf") + ". ¿Sustituirlo?", true);
        script.yesNo("Por favor seleccione", "Visualizar " + dataFile("informe.pdf") + "?", false);
        inDocumentPreview(document(1), [](TPreview& preview) { preview.SaveAs(true); });
        EXPECT_TRUE(fileBytes(dataFile("informe.pdf")).startsWith("%PDF"));
    }
    // A name that cannot be replaced (a folder holding a file): the message, the folder as it was,
    // no temporary file left.
    ASSERT_TRUE(QDir(dir_.path()).mkpath("carpeta.pdf"));
    writeBytes(dataFile("carpeta.pdf/dentro"), "kept");
    kit::ChooserScript chooser;
    chooser.answer(dataFile("carpeta.pdf"));
    kit::MessageScript script;
    script.alert("Alerta", dataFile("carpeta.pdf") + " exists and can not be overwritten");
    inDocumentPreview(document(1), [](TPreview& preview) { preview.SaveAs(true); });
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(fileBytes(dataFile("carpeta.pdf/dentro")), "kept");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter(".carpeta"), QStringList());
}

// The structure of a Word package: the parts Word requires, one embedded picture per page (each
// referenced and present), the page size in twips, zero margins.
void checkWordPackage(const QString& docx, int pages, bool landscape) {
    const QStringList parts = zipParts(docx);
    for (const char* part :
         {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/_rels/document.xml.rels"})
        EXPECT_TRUE(parts.contains(part)) << part;
    const QString document = zipPart(docx, "word/document.xml");
    const QString relations = zipPart(docx, "word/_rels/document.xml.rels");
    EXPECT_TRUE(zipPart(docx, "_rels/.rels").contains(R"(Target="word/document.xml")"));
    EXPECT_TRUE(zipPart(docx, "\\[Content_Types\\].xml").contains("wordprocessingml.document.main+xml"));
    const QRegularExpression blip(QStringLiteral(R"re(r:embed="([^"]+)")re"));
    int seen = 0;
    for (const QRegularExpressionMatch& m : blip.globalMatch(document)) {
        ++seen;
        const QRegularExpression target(QStringLiteral(R"re(Id=")re") + m.captured(1) +
                                        QStringLiteral(R"re(" [^>]*Target="([^"]+)")re"));
        const QRegularExpressionMatch t = target.match(relations);
        ASSERT_TRUE(t.hasMatch()) << m.captured(1).toStdString();
        const QString media = "word/" + t.captured(1);
        ASSERT_TRUE(parts.contains(media)) << media.toStdString();
        // A picture of the whole page at 300 dpi.
        QProcess unzip;
        unzip.start("unzip", {"-p", docx, media});
        ASSERT_TRUE(unzip.waitForFinished(30000));
        const QByteArray png = unzip.readAllStandardOutput();
        QImage image;
        ASSERT_TRUE(image.loadFromData(png, "PNG"));
        EXPECT_EQ(image.size(), landscape ? QSize(3508, 2480) : QSize(2480, 3508));
    }
    EXPECT_EQ(seen, pages);
    EXPECT_TRUE(document.contains(landscape ? R"(<w:pgSz w:w="16838" w:h="11906" w:orient="landscape"/>)"
                                            : R"(<w:pgSz w:w="11906" w:h="16838"/>)"));
    EXPECT_TRUE(document.contains(
        R"(<w:pgMar w:top="0" w:right="0" w:bottom="0" w:left="0" w:header="0" w:footer="0" w:gutter="0"/>)"));
}

// LibreOffice (when installed) reads the document back: it converts it to a PDF with a page per
// page, of the document's paper and orientation.
void checkWithOffice(const QString& document, int pages, const QString& pageSize) {
    if (kit::officeProgram().isEmpty()) {
        std::cout << "LibreOffice not installed: " << document.toStdString()
                  << " checked by structure only\n";
        return;
    }
    QTemporaryDir out;
    const QString pdf = kit::convertWithOffice(document, "pdf", out.path());
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(pdfInfo(pdf, "Pages"), QString::number(pages));
    EXPECT_TRUE(pdfInfo(pdf, "Page size").startsWith(pageSize)) << pdfInfo(pdf, "Page size").toStdString();
}

TEST_F(SavingTest, WordDocumentsAreOurPackageWithAPicturePerPage) {
    kit::ChooserScript chooser;
    chooser.answer(dataFile("recibo"));
    kit::HandOffScript handOff;
    kit::MessageScript script;
    script.yesNo("Por favor seleccione", "Visualizar " + dataFile("recibo.docx") + "?", true);
    inReceiptPreview([](TPreview& preview) { preview.barButtons[7]->trigger(); });  // "Guardar como"
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(chooser.requests().size(), 1u);
    EXPECT_EQ(chooser.requests().front().filter, QStringLiteral("File (*.docx;*.doc)|*.docx;*.doc|"));
    EXPECT_EQ(chooser.requests().front().proposedName,
              QStringLiteral("Recibo de salarios - GARCÍA LÓPEZ_ ANA - 202505.docx"));
    EXPECT_EQ(handOff.targets(), QStringList{dataFile("recibo.docx")});
    EXPECT_EQ(moduleState().WordAvailable, std::optional<bool>(true));
    checkWordPackage(dataFile("recibo.docx"), 1, false);
    checkWithOffice(dataFile("recibo.docx"), 1, "595");
}

TEST_F(SavingTest, ALandscapeDocumentGivesALandscapeWordDocument) {
    kit::ChooserScript chooser;
    chooser.answer(dataFile("lista.docx"));
    kit::MessageScript script;
    script.yesNo("Por favor seleccione", "Visualizar " + dataFile("lista.docx") + "?", false);
    inDocumentPreview(document(3, kit::PageOrientation::Landscape),
                      [](TPreview& preview) { preview.SaveAs(false); });
    checkWordPackage(dataFile("lista.docx"), 3, true);
    checkWithOffice(dataFile("lista.docx"), 3, "841");
}

TEST_F(SavingTest, DocThroughLibreOfficeOrItsAlert) {
    writeBytes(dataFile("informe.doc"), "old");
    {
        // Not installed: the alert after the choice, nothing written.
        const kit::OfficeProgramOverride missing(QString{});
        kit::ChooserScript chooser;
        chooser.answer(dataFile("informe.doc"));
        kit::MessageScript script;
        script.alert("Alerta", "No hay instalado software para usar ficheros .Doc");
        inReceiptPreview([](TPreview& preview) { preview.SaveAs(false); });
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(fileBytes(dataFile("informe.doc")), "old");
        EXPECT_EQ(moduleState().WriterAvailable, std::optional<bool>(false));
    }
    // Failures of the suite: a non-zero exit, no output, no end in time (killed). Each is the
    // alert, and the old file stays.
    const QString fake = dataFile("soffice-falso");
    const struct {
        const char* what;
        const char* script;
    } failures[] = {
        {"non-zero exit", "#!/bin/sh\nexit 3\n"},
        {"no output", "#!/bin/sh\nexit 0\n"},
        {"no end in time", "#!/bin/sh\nexec sleep 30\n"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        writeBytes(fake, f.script);
        QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const kit::OfficeProgramOverride failing(fake, 1500);
        kit::ChooserScript chooser;
        chooser.answer(dataFile("informe.doc"));
        kit::MessageScript script;
        script.yesNo("Por favor seleccione", "Visualizar " + dataFile("informe.doc") + "?", false);
        script.alert("Alerta", "No se ha podido crear el documento de Word");
        QElapsedTimer clock;
        clock.start();
        inDocumentPreview(document(1), [](TPreview& preview) { preview.SaveAs(false); });
        EXPECT_LT(clock.elapsed(), 15000);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(fileBytes(dataFile("informe.doc")), "old");
    }
    if (kit::officeProgram().isEmpty()) {
        std::cout << "LibreOffice not installed: the .doc conversion itself is not run\n";
        return;
    }
    kit::ChooserScript chooser;
    chooser.answer(dataFile("informe.doc"));
    kit::MessageScript script;
    script.yesNo("Por favor seleccione", "Visualizar " + dataFile("informe.doc") + "?", false);
    inDocumentPreview(document(2), [](TPreview& preview) { preview.SaveAs(false); });
    EXPECT_TRUE(script.finished());
    // A Word 97 document is an OLE compound file.
    EXPECT_TRUE(fileBytes(dataFile("informe.doc")).startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
    checkWithOffice(dataFile("informe.doc"), 2, "595");
}

TEST_F(SavingTest, ExportToWordOpensATemporaryDocumentOrSaysWordIsMissing) {
    {
        kit::HandOffScript handOff;
        kit::MessageScript script;
        inReceiptPreview(
            [](TPreview& preview) { preview.barButtons[11]->trigger(); });  // "Exportar a MS Word"
        ASSERT_EQ(handOff.requests().size(), 1u);
        const QString docx = handOff.requests().front().target;
        EXPECT_EQ(handOff.requests().front().kind, kit::HandOffKind::OpenFile);
        EXPECT_EQ(QFileInfo(docx).absolutePath(), QFileInfo(temp_.path()).absoluteFilePath());
        EXPECT_TRUE(docx.endsWith(".docx"));
        checkWordPackage(docx, 1, false);
        // Kept for the program that opened it until the end of the run.
        EXPECT_TRUE(savingAndSending().waitingFiles().count(docx));
        savingAndSending().deleteWaitingFiles();
        EXPECT_FALSE(QFile::exists(docx));
    }
    kit::HandOffScript handOff;
    handOff.answer(false);
    kit::MessageScript script;
    script.alert("Alerta", "MS Word no está instalado");
    inDocumentPreview(document(1), [](TPreview& preview) { preview.ExportToMSWord(); });
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(handOff.requests().size(), 1u);
    EXPECT_FALSE(QFile::exists(handOff.requests().front().target));
    EXPECT_TRUE(handOff.requests().front().target.endsWith(".docx"));
}

TEST_F(SavingTest, PageImagesAreNumberedBeforeTheExtensionOnly) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath("imagenes.v2"));
    const QString first = dataFile("imagenes.v2/pagina.png");
    kit::ChooserScript chooser;
    chooser.answer(first);
    kit::HandOffScript handOff;
    kit::MessageScript script;
    script.yesNo("Por favor seleccione", "¿Ver imagen (S/N)?", true);
    inDocumentPreview(document(3), [](TPreview& preview) { preview.SaveAsImage(); });
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(chooser.requests().front().filter,
              QStringLiteral("File (*.png;*.jpg;*.jpeg)|*.png;*.jpg;*.jpeg|"));
    EXPECT_EQ(QDir(dataFile("imagenes.v2")).entryList(QDir::Files, QDir::Name),
              (QStringList{"pagina.png", "pagina2.png", "pagina3.png"}));
    EXPECT_EQ(QImageReader(first).size(), QSize(2480, 3508));
    EXPECT_EQ(handOff.targets(), QStringList{first});
}

}  // namespace
}  // namespace printing_tests
