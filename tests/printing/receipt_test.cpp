// The wage receipt from payslips as the payroll stores them: its page against the layout, the
// texts that depend on the payslip (rates not stored, benefits not confirmed, large family, hourly
// pay, the contribution period), the signature item, its refusals and their messages, the job and
// the document contacts it hands over, and the panel's work areas left as they were.
#include "printing/Receipt.h"

#include <QFile>

#include "kit/services/MessageScript.h"
#include "kit/services/RecordingPrinter.h"
#include "printing/Contacts.h"
#include "printing/ReceiptLayout.h"
#include "tests/printing/ReceiptFixture.h"
#include "tests/support/Printers.h"

using namespace printing;
using namespace receipt_fixture;

namespace {

using runtime::Database;

struct Item {
    char kind;
    double x, y, width, height;
    const char* text;
    double size;
    char align;
};

QString describe(const PrintItem& i) {
    return QStringLiteral("%1 %2 %3 %4 %5 \"%6\" %7 %8")
        .arg(i.kind)
        .arg(i.x)
        .arg(i.y)
        .arg(i.width)
        .arg(i.height)
        .arg(i.text)
        .arg(i.size)
        .arg(i.align);
}

QString describe(const Item& i) {
    PrintItem item{QLatin1Char(i.kind), i.x, i.y, i.width, i.height, QString::fromUtf8(i.text), i.size,
                   QLatin1Char(i.align)};
    return describe(item);
}

// The page of the fixture's payslip, item by item as the layout lists them.
const Item kLayout[] = {
    {'T', 30, 27, 535, 12, "RECIBO DE SALARIOS - EMPLEADOS DE HOGAR", 10, 'C'},
    {'B', 30, 53, 263, 104, "", 8, 'L'},
    {'B', 300, 53, 265, 104, "", 8, 'L'},
    {'T', 36, 66, 251, 10, "EMPLEADOR/A", 8, 'L'},
    {'T', 36, 79, 251, 10, "RUIZ GIL, LUIS", 8, 'L'},
    {'T', 36, 101, 251, 10, "NIF: 012345678Z", 8, 'L'},
    {'T', 36, 113, 251, 10, "C/ Mayor 12, 3º B", 8, 'L'},
    {'T', 36, 133, 251, 10, "28013 Madrid", 8, 'L'},
    {'T', 36, 141, 251, 10, "Madrid", 8, 'L'},
    {'T', 36, 152, 251, 10, "Cuenta de cotización: 280123456789", 8, 'L'},
    {'T', 306, 66, 253, 10, "TRABAJADORA", 8, 'L'},
    {'T', 306, 79, 253, 10, "GARCÍA LÓPEZ, ANA", 8, 'L'},
    {'T', 306, 101, 253, 10, "DNI/NIE: X01234567L", 8, 'L'},
    {'T', 306, 113, 253, 10, "Afiliación a la Seguridad Social: 281234567840", 8, 'L'},
    {'T', 306, 128, 253, 10, "Categoría: Empleada hogar", 8, 'L'},
    {'T', 306, 140, 253, 10, "Contrato: Indefinido", 8, 'L'},
    {'T', 306, 152, 253, 10, "Fecha de alta: 01-03-2023", 8, 'L'},
    {'B', 30, 161, 535, 23, "", 8, 'L'},
    {'T', 36, 176, 380, 10, "Mes liquidado: Mayo / 2025 · 01-05-2025 al 31-05-2025", 8, 'L'},
    {'T', 440, 176, 117, 10, "Días: 31", 8, 'R'},
    {'B', 30, 193, 535, 18, "", 8, 'L'},
    {'T', 36, 205, 523, 10, "I. DEVENGOS", 8, 'L'},
    {'T', 40, 228, 300, 10, "Concepto", 8, 'L'},
    {'T', 426, 228, 122, 10, "Importe (euros)", 8, 'R'},
    {'L', 36, 235, 523, 0, "", 8, 'L'},
    {'T', 40, 254, 375, 10, "Salario base", 8, 'L'},
    {'T', 426, 254, 122, 10, "1.184,00", 8, 'R'},
    {'L', 426, 259, 126, 0, "", 8, 'L'},
    {'T', 40, 278, 375, 10, "Prorrata de pagas extraordinarias", 8, 'L'},
    {'T', 426, 278, 122, 10, "197,33", 8, 'R'},
    {'L', 426, 283, 126, 0, "", 8, 'L'},
    {'T', 40, 302, 375, 10, "Salario en especie", 8, 'L'},
    {'T', 426, 302, 122, 10, "0,00", 8, 'R'},
    {'L', 426, 307, 126, 0, "", 8, 'L'},
    {'L', 36, 324, 523, 0, "", 8, 'L'},
    {'T', 260, 340, 180, 10, "A. TOTAL DEVENGADO", 8, 'L'},
    {'T', 440, 340, 108, 10, "1.381,33", 8, 'R'},
    {'B', 30, 355, 535, 18, "", 8, 'L'},
    {'T', 36, 367, 523, 10, "II. DEDUCCIONES", 8, 'L'},
    {'T', 40, 389, 510, 10, "Aportacion de la trabajadora a la Seguridad Social", 8, 'L'},
    {'T', 40, 407, 250, 10, "Concepto", 8, 'L'},
    {'T', 290, 407, 70, 10, "Base (euros)", 8, 'R'},
    {'T', 365, 407, 65, 10, "Tipo (%)", 8, 'R'},
    {'T', 435, 407, 113, 10, "Importe (euros)", 8, 'R'},
    {'L', 36, 414, 523, 0, "", 8, 'L'},
    {'T', 40, 433, 250, 10, "Contingencias comunes", 8, 'L'},
    {'T', 290, 433, 70, 10, "1.381,33", 8, 'R'},
    {'T', 365, 433, 65, 10, "4,70", 8, 'R'},
    {'T', 435, 433, 113, 10, "64,92", 8, 'R'},
    {'T', 40, 456, 250, 10, "Desempleo", 8, 'L'},
    {'T', 290, 456, 70, 10, "1.381,33", 8, 'R'},
    {'T', 365, 456, 65, 10, "1,55", 8, 'R'},
    {'T', 435, 456, 113, 10, "21,41", 8, 'R'},
    {'T', 40, 479, 250, 10, "Mecanismo de equidad intergeneracional", 8, 'L'},
    {'T', 290, 479, 70, 10, "1.381,33", 8, 'R'},
    {'T', 365, 479, 65, 10, "0,13", 8, 'R'},
    {'T', 435, 479, 113, 10, "1,80", 8, 'R'},
    {'T', 260, 504, 180, 10, "Total aportaciones", 8, 'L'},
    {'T', 440, 504, 108, 10, "88,13", 8, 'R'},
    {'T', 40, 527, 250, 10, "Retención de IRPF", 8, 'L'},
    {'T', 290, 527, 70, 10, "1.381,33", 8, 'R'},
    {'T', 365, 527, 65, 10, "2,00", 8, 'R'},
    {'T', 435, 527, 113, 10, "27,63", 8, 'R'},
    {'L', 36, 540, 523, 0, "", 8, 'L'},
    {'T', 260, 557, 180, 10, "B. TOTAL A DEDUCIR", 8, 'L'},
    {'T', 440, 557, 108, 10, "115,76", 8, 'R'},
    {'B', 244, 568, 315, 24, "", 8, 'L'},
    {'T', 251, 584, 190, 10, "LIQUIDO A PERCIBIR", 8, 'L'},
    {'T', 440, 584, 108, 10, "1.265,57", 8, 'R'},
    {'T', 40, 601, 215, 10, "Firma del empleador/a", 8, 'L'},
    {'T', 360, 610, 190, 10, "Recibi: firma de la trabajadora", 8, 'L'},
    {'L', 40, 634, 182, 0, "", 8, 'L'},
    {'L', 360, 634, 188, 0, "", 8, 'L'},
    {'B', 30, 643, 535, 18, "", 8, 'L'},
    {'T', 36, 655, 523, 10, "BASES Y APORTACION BRUTA DEL EMPLEADOR/A", 8, 'L'},
    {'T', 40, 675, 250, 10, "Concepto", 8, 'L'},
    {'T', 290, 675, 70, 10, "Base (euros)", 8, 'R'},
    {'T', 365, 675, 65, 10, "Tipo (%)", 8, 'R'},
    {'T', 435, 675, 113, 10, "Bruto (euros)", 8, 'R'},
    {'L', 36, 682, 523, 0, "", 8, 'L'},
    {'T', 40, 690, 250, 10, "Contingencias comunes", 8, 'L'},
    {'T', 290, 690, 70, 10, "1.381,33", 8, 'R'},
    {'T', 365, 690, 65, 10, "23,60", 8, 'R'},
    {'T', 435, 690, 113, 10, "325,99", 8, 'R'},
    {'T', 40, 703, 250, 10, "Contingencias profesionales", 8, 'L'},
    {'T', 290, 703, 70, 10, "1.381,33", 8, 'R'},
    {'T', 365, 703, 65, 10, "1,50", 8, 'R'},
    {'T', 435, 703, 113, 10, "20,72", 8, 'R'},
    {'T', 40, 716, 250, 10, "Desempleo", 8, 'L'},
    {'T', 290, 716, 70, 10, "1.381,33", 8, 'R'},
    {'T', 365, 716, 65, 10, "5,50", 8, 'R'},
    {'T', 435, 716, 113, 10, "75,97", 8, 'R'},
    {'T', 40, 729, 250, 10, "FOGASA", 8, 'L'},
    {'T', 290, 729, 70, 10, "1.381,33", 8, 'R'},
    {'T', 365, 729, 65, 10, "0,20", 8, 'R'},
    {'T', 435, 729, 113, 10, "2,76", 8, 'R'},
    {'T', 40, 742, 250, 10, "Mecanismo de equidad intergeneracional", 8, 'L'},
    {'T', 290, 742, 70, 10, "1.381,33", 8, 'R'},
    {'T', 365, 742, 65, 10, "0,67", 8, 'R'},
    {'T', 435, 742, 113, 10, "9,25", 8, 'R'},
    {'T', 260, 756, 220, 10, "Total bruto del empleador/a", 8, 'L'},
    {'T', 480, 756, 68, 10, "434,69", 8, 'R'},
    {'T', 40, 771, 340, 10, "Reducción CC general (20,00%)", 7, 'L'},
    {'T', 480, 771, 68, 10, "65,20", 7, 'R'},
    {'T', 40, 782, 340, 10, "Bonificación desempleo (80,00%)", 7, 'L'},
    {'T', 480, 782, 68, 10, "60,78", 7, 'R'},
    {'T', 40, 793, 340, 10, "Bonificación FOGASA (80,00%)", 7, 'L'},
    {'T', 480, 793, 68, 10, "2,21", 7, 'R'},
    {'T', 40, 805, 340, 10, "Total descuentos: 128,19", 7, 'L'},
    {'T', 260, 818, 220, 10, "Total neto del empleador/a", 8, 'L'},
    {'T', 480, 818, 68, 10, "306,50", 8, 'R'},
};

class Receipt : public ReceiptData {
protected:
    // The receipt's only page; no message is expected.
    PrintPage page() {
        kit::MessageScript script;
        const std::optional<ReceiptDocument> receipt = buildReceipt();
        EXPECT_TRUE(receipt.has_value());
        if (!receipt) return {};
        EXPECT_EQ(receipt->document.pages.size(), 1u);
        return receipt->document.pages.front();
    }
    static const PrintItem* itemAt(const PrintPage& page, double x, double y) {
        for (const PrintItem& item : page)
            if (item.x == x && item.y == y) return &item;
        return nullptr;
    }
    static QString textAt(const PrintPage& page, double x, double y) {
        const PrintItem* item = itemAt(page, x, y);
        return item ? item->text : QStringLiteral("<none>");
    }
};

TEST_F(Receipt, ThePageIsTheLayoutFilledWithThePayslipAsStored) {
    addReceipt();
    const PrintPage items = page();
    ASSERT_EQ(items.size(), std::size(kLayout));
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(describe(items[i]), describe(kLayout[i])) << "item " << i;
}

TEST_F(Receipt, TheJobTitleDocumentAndContacts) {
    addReceipt();
    kit::MessageScript script;
    const std::optional<ReceiptDocument> receipt = buildReceipt();
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->document.title, QStringLiteral("Recibo de salarios - GARCÍA LÓPEZ, ANA - 202505"));
    EXPECT_EQ(receipt->document.orientation, kit::PageOrientation::Portrait);
    EXPECT_FALSE(receipt->document.boldBigFont);
    EXPECT_EQ(receipt->document.messageTitle, QStringLiteral("Recibo"));
    // As stored: the fields' trailing blanks are kept.
    const QStringList contacts = {receipt->document.title, "luis.ruiz@example.com" + QString(29, ' '),
                                  "915550101", "ana.garcia@example.com" + QString(28, ' '), "612345678"};
    EXPECT_EQ(receipt->contacts, contacts);
}

TEST_F(Receipt, TextsThatDependOnThePayslip) {
    const QString noRates = QStringLiteral("Tipos de Seguridad Social no guardados: se muestran como --.");
    const struct {
        const char* what;
        Fields payslip;
        Fields worker;
        std::vector<std::tuple<double, double, QString>> expected;  // x, y, text ("<none>": no item)
    } cases[] = {
        {"rates not stored: the warning, -- in the eight rate cells, the withholding rate shown",
         {{"TiposOK", false}},
         {},
         {{30, 42, noRates},
          {365, 433, "--"},
          {365, 456, "--"},
          {365, 479, "--"},
          {365, 690, "--"},
          {365, 703, "--"},
          {365, 716, "--"},
          {365, 729, "--"},
          {365, 742, "--"},
          {365, 527, "2,00"},
          {435, 433, "64,92"}}},
        {"benefits not confirmed: one line in place of the five and the employer's net",
         {{"BenOK", false}},
         {},
         {{40, 782, "Sin detalle confirmado de beneficios guardado. Neto no determinado."},
          {40, 771, "<none>"},
          {480, 771, "<none>"},
          {40, 805, "<none>"},
          {260, 818, "<none>"},
          {480, 818, "<none>"},
          {30, 42, "<none>"}}},
        {"large family", {{"BenFam", true}}, {}, {{40, 771, "Beneficio CC familia numerosa (20,00%)"}}},
        {"hourly, whole price and hours",
         {{"Modo", "H"}, {"HorasMes", dec("40")}},
         {{"PrecioHora", dec("9")}},
         {{40, 254, "Salario base (9 €/hora x 40 horas)"}}},
        {"hourly, cents kept",
         {{"Modo", "H"}, {"HorasMes", dec("37.5")}},
         {{"PrecioHora", dec("9.45")}},
         {{40, 254, "Salario base (9,45 €/hora x 37,50 horas)"}}},
        {"hourly without a price on the card",
         {{"Modo", "H"}, {"HorasMes", dec("40")}},
         {},
         {{40, 254, "Salario base"}}},
        {"hourly without hours", {{"Modo", "H"}}, {{"PrecioHora", dec("9")}}, {{40, 254, "Salario base"}}},
        {"no contribution period, the card's contract, no registration date",
         {{"CotDesde", Date()}, {"CotHasta", Date()}, {"Contrato", " "}},
         {{"Contrato", "F"}, {"Antiguedad", Date()}},
         {{36, 176, "Mes liquidado: Mayo / 2025"},
          {306, 140, "Contrato: Fijo discontinuo"},
          {306, 152, "Fecha de alta: "}}},
        {"temporary contract", {{"Contrato", "T"}}, {}, {{306, 140, "Contrato: Temporal"}}},
        {"unknown contract", {{"Contrato", "X"}}, {}, {{306, 140, "Contrato: "}}},
        {"December",
         {{"AnMes", "202512"}, {"AnMesNum", "2025120001"}},
         {},
         {{36, 176, "Mes liquidado: Diciembre / 2025 · 01-05-2025 al 31-05-2025"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        addReceipt(c.payslip, c.worker);
        const PrintPage items = page();
        for (const auto& [x, y, text] : c.expected) EXPECT_EQ(textAt(items, x, y), text) << x << " " << y;
        // Fresh tables for the next case.
        Database::closeAll();
        for (const QString& table : {kEmployers, kWorkers, kPayslips}) QFile::remove(table + ".DBF");
        for (const QString& table : {kEmployers, kWorkers, kPayslips}) QFile::remove(table + ".CDX");
        ASSERT_TRUE(datastore::QZPREPARAFICHEROS());
    }
}

TEST_F(Receipt, TheSignatureIsTheLastItemWhenAFileExists) {
    addReceipt();
    EXPECT_EQ(page().size(), std::size(kLayout));       // no file: no item
    QFile file(signatures_.filePath("12345678z.PNG"));  // the short form, in other case
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const PrintPage items = page();
    ASSERT_EQ(items.size(), std::size(kLayout) + 1);
    EXPECT_EQ(describe(items.back()),
              describe(PrintItem{'I', 40, 606, 182, 25, signatures_.filePath("12345678z.PNG"), 0, 'C'}));
}

TEST_F(Receipt, AnEmptyMonthIsTakenFromTheMonthAndEmployerKey) {
    addReceipt({{"AnMes", ""}, {"AnMesNum", "2024110001"}});
    kit::MessageScript script;
    const std::optional<ReceiptDocument> receipt = buildReceipt();
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->document.title, QStringLiteral("Recibo de salarios - GARCÍA LÓPEZ, ANA - 202411"));
    EXPECT_EQ(textAt(receipt->document.pages.front(), 36, 176),
              QStringLiteral("Mes liquidado: Noviembre / 2024 · 01-05-2025 al 31-05-2025"));
}

TEST_F(Receipt, RefusalsAndTheirMessages) {
    const QString wrongKey =
        QStringLiteral("La nómina no tiene una clave o un mes valido. No se genera el recibo.");
    const QString unlinked = QStringLiteral(
        "No se pueden vincular las fichas del empleador y la trabajadora con esta nómina.\r\n"
        "Revise sus claves y documentos. No se genera el recibo.");
    const struct {
        const char* what;
        Fields payslip, worker, employer;
        kit::BoxKind kind;
        QString text;
    } cases[] = {
        {"short relation key", {{"ClaveNom", "0001001"}}, {}, {}, kit::BoxKind::Stop, wrongKey},
        {"month 13", {{"AnMes", "202513"}}, {}, {}, kit::BoxKind::Stop, wrongKey},
        {"month 0", {{"AnMes", "202500"}}, {}, {}, kit::BoxKind::Stop, wrongKey},
        {"year before 1900", {{"AnMes", "189905"}}, {}, {}, kit::BoxKind::Stop, wrongKey},
        {"five-character month", {{"AnMes", "20255"}}, {}, {}, kit::BoxKind::Stop, wrongKey},
        {"the employer's NIF changed since", {}, {}, {{"Nif", "B12345678"}}, kit::BoxKind::Stop, unlinked},
        {"no worker of the relation", {}, {{"ClaveTra", "00010002"}}, {}, kit::BoxKind::Stop, unlinked},
        {"the worker's document changed", {}, {{"DniTra", "12345678Z"}}, {}, kit::BoxKind::Stop, unlinked},
        {"no employer of the number", {}, {}, {{"NumCliente", "0002"}}, kit::BoxKind::Stop, unlinked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        addReceipt(c.payslip, c.worker, c.employer);
        kit::RecordingPrinter printer;
        {
            kit::MessageScript script;
            script.expect(c.kind, QStringLiteral("Recibo"), c.text);
            QZRECIBO();
            EXPECT_TRUE(script.finished());
        }
        EXPECT_TRUE(printer.calls().isEmpty());
        EXPECT_TRUE(QZPRVCONTACTOS().isEmpty());
        Database::closeAll();
        for (const QString& table : {kEmployers, kWorkers, kPayslips}) QFile::remove(table + ".DBF");
        for (const QString& table : {kEmployers, kWorkers, kPayslips}) QFile::remove(table + ".CDX");
        ASSERT_TRUE(datastore::QZPREPARAFICHEROS());
    }
}

TEST_F(Receipt, NoPayslipSelected) {
    addReceipt();
    kit::RecordingPrinter printer;
    runtime::WorkArea& payslips = Database::require(kPayslips);
    payslips.goBottom();
    payslips.skip();  // at the end
    {
        kit::MessageScript script;
        script.info(QStringLiteral("Recibo"), QStringLiteral("Seleccione una nómina para ver su recibo."));
        QZRECIBO();
    }
    Database::close(kPayslips);
    {
        kit::MessageScript script;
        script.info(QStringLiteral("Recibo"), QStringLiteral("No hay una nómina seleccionada."));
        QZRECIBO();
    }
    EXPECT_TRUE(printer.calls().isEmpty());
}

TEST_F(Receipt, PrintsAsTheReceiptJobAndHandsTheContactsOverFirst) {
    addReceipt();
    kit::RecordingPrinter printer;
    QStringList contactsAtStart;
    printer.onEnd([&](kit::PrintJob&) { contactsAtStart = QZPRVCONTACTOS(); });
    {
        kit::MessageScript script;
        QZRECIBO();
    }
    const QStringList start = printer.calls().mid(0, 5);
    EXPECT_EQ(start, (QStringList{"start Recibo de salarios - GARCÍA LÓPEZ, ANA - 202505", "paper 9",
                                  "orientation 1", "font Arial 67", "font Arial 83"}));
    EXPECT_EQ(printer.calls("startPage").size(), 1);
    EXPECT_TRUE(printer.calls("text").join('\n').contains("\"1.265,57\""));
    ASSERT_EQ(contactsAtStart.size(), 5);
    EXPECT_EQ(contactsAtStart.first(), QStringLiteral("Recibo de salarios - GARCÍA LÓPEZ, ANA - 202505"));

    // Without a device the contacts are handed over all the same.
    printing::moduleState().PreviewContacts.clear();
    printer.setNoDevice(true);
    kit::MessageScript script;
    script.stop(
        QStringLiteral("Recibo"),
        QStringLiteral(
            "No se ha podido abrir el dispositivo para la vista previa. Revise la impresora instalada."));
    QZRECIBO();
    EXPECT_EQ(QZPRVCONTACTOS().size(), 5);
}

TEST_F(Receipt, ThePanelsWorkAreasAreLeftAsTheyWere) {
    addReceipt();
    addRecord(kEmployers, with(employerFields(), {{"NumCliente", "0002"}, {"Nombre", "OTRO"}}));
    runtime::WorkArea& employers = Database::require(kEmployers);
    runtime::WorkArea& workers = Database::require(kWorkers);
    runtime::WorkArea& payslips = Database::require(kPayslips);
    employers.setOrder(QStringLiteral("NOMBRE"));
    employers.goTop();
    workers.setOrder(QStringLiteral("CLAVEBAJ2"));
    workers.setScope(QStringLiteral("0001"));
    workers.goTop();
    payslips.setOrder(QStringLiteral("CLAVENOM"));
    payslips.goTop();
    Database::select(kWorkers);
    const auto state = [&] {
        QStringList out;
        for (runtime::WorkArea* area : Database::areas())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(area->alias(), area->order())
                       .arg(area->recNo())
                       .arg(area->scopeTop().value_or("-"));
        return out << QString::number(Database::selected());
    };
    const QStringList before = state();
    kit::RecordingPrinter printer;
    kit::MessageScript script;
    QZRECIBO();
    EXPECT_EQ(state(), before);
    EXPECT_EQ(Database::area(QStringLiteral("QZRE")), nullptr);
    EXPECT_EQ(Database::area(QStringLiteral("QZRT")), nullptr);
}

TEST(ReceiptTexts, RatesPeriodsAndLabels) {
    EXPECT_EQ(periodText(2025, 1), QStringLiteral("Enero / 2025"));
    EXPECT_EQ(periodText(2024, 9), QStringLiteral("Septiembre / 2024"));
    EXPECT_EQ(baseSalaryLabel("H", dec("1234.5"), dec("100")),
              QStringLiteral("Salario base (1.234,50 €/hora x 100 horas)"));
    EXPECT_EQ(baseSalaryLabel("M", dec("9"), dec("40")), QStringLiteral("Salario base"));
    EXPECT_EQ(contractText("", "I"), QStringLiteral("Indefinido"));
    EXPECT_EQ(contractText("T", "I"), QStringLiteral("Temporal"));
}

}  // namespace
