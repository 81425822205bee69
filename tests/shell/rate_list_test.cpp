// The list of the yearly rate tables through its real widgets: opened from the
// menu in the panel's place, a new table entered through the record form and
// used by the next payslip of its year, editing, the count, Esc and " Salir".
#include <QFile>
#include <QImage>

#include "ListFixture.h"
#include "kit/Dialog.h"
#include "kit/DialogDriver.h"
#include "kit/controls/Containers.h"
#include "kit/services/HandOff.h"
#include "kit/services/MessageScript.h"
#include "kit/services/TempFolder.h"
#include "payroll/OfficialTables.h"
#include "records/screens/ControlMap.h"
#include "runtime/Database.h"
#include "tests/support/HeldTable.h"

namespace {

using runtime::Database;
using runtime::Date;
using runtime::Decimal;
using runtime::Value;

const QString kRates = QStringLiteral("HTABLAS");

// Runs the body inside the next dialog's loop.
struct InNextDialog {
    explicit InNextDialog(std::function<void(kit::Dialog&)> body) {
        kit::Dialog::setHook([body](kit::Dialog& dialog) {
            kit::Dialog::setHook(nullptr);
            body(dialog);
        });
    }
    ~InNextDialog() { kit::Dialog::setHook(nullptr); }
};

// What a user types for a value: numbers with a decimal point, dates as dd-mm-yyyy.
QString typed(const Value& value) {
    if (value.isDate()) return value.date().toText();
    if (value.isNumeric()) return value.number().toString(2);
    return value.text().trimmed();
}

// Fills the running rate-table form with the year's official figures, the
// year, date in force and the employer's common rate replaced, and accepts it.
void typeRateTable(kit::Dialog& dialog, const QString& year, const QString& from, const QString& commonRate) {
    const payroll::Values figures = payroll::officialTableValues(QStringLiteral("2026"));
    const datastore::Dictionary dict = datastore::QZDEF(kRates);
    kit::DialogDriver(dialog).typeInto(1001, year);
    const std::optional<records::FormMap> map = records::QZRCMAP(kRates);
    ASSERT_TRUE(map.has_value());
    kit::Folder& folder = kit::Folder::of(dialog, 103);
    for (size_t page = 0; page < map->pages.size(); ++page) {
        folder.setCurrentPage(int(page));
        kit::DialogDriver form(folder.page(int(page)));
        for (const records::FieldBinding& binding : map->pages[page].fields) {
            if (binding.kind != records::BindKind::Edit) continue;
            QString text = typed(figures[size_t(datastore::QZPOS(dict, binding.field) - 1)]);
            if (binding.field == QLatin1String("FechaR")) text = from;
            if (binding.field == QLatin1String("TipoCC")) text = commonRate;
            form.typeInto(binding.id, text);
        }
    }
    kit::DialogDriver(dialog).click(101);
    kit::DialogDriver::settle();
    if (dialog.isVisible() && !dialog.isClosing()) {
        ADD_FAILURE() << "the rate-table form did not accept";
        dialog.end(false);
    }
}

class RateListTest : public ListFixture {
protected:
    // A data folder with only the built-in years, one employer and one worker.
    void prepareWithOfficialYears() {
        prepareFolder();
        ASSERT_TRUE(payroll::QZTABLASOFICIALES());
        addEmployer("0001", "García López, Ana");
        workerRecord_ = add("HTRABAJA", {{"NumTrabaja", "0001"},
                                         {"NombreTra", "PÉREZ, LUCÍA"},
                                         {"DniTra", "012345678Z"},
                                         {"ClaveTra", "00010001"},
                                         {"Antiguedad", Date(2024, 1, 1)},
                                         {"Contrato", "I"},
                                         {"Jornada", "C"},
                                         {"Modo", "M"},
                                         {"SalarioFij", Decimal(1300)}});
    }
    uint32_t workerRecord_ = 0;
};

TEST_F(RateListTest, TheYearsTablesEnteredInTheListAreUsedByItsFirstPayslip) {
    prepareWithOfficialYears();
    buildPanelWithMenu();

    openRates();
    ASSERT_NE(list(), nullptr);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(records::moduleState().FullBrowseOpen);
    EXPECT_EQ(column(0), (QStringList{"2025", "2026"}));
    EXPECT_EQ(countShown(), QStringLiteral("0002"));

    QString caption;
    InNextDialog form([&](kit::Dialog& dialog) {
        caption = dialog.windowTitle();
        typeRateTable(dialog, QStringLiteral("2027"), QStringLiteral("01-01-2027"), QStringLiteral("24.10"));
    });
    kit::MessageScript boxes;
    clickLink(QStringLiteral(" Nueva"));
    EXPECT_EQ(caption, QStringLiteral("Nueva tabla"));
    EXPECT_EQ(column(0), (QStringList{"2025", "2026", "2027"}));
    EXPECT_EQ(countShown(), QStringLiteral("0003"));
    EXPECT_EQ(grid().currentRow(), 2);  // on the new table
    EXPECT_EQ(gridCell(2, 1), QStringLiteral("01-01-2027"));
    EXPECT_EQ(gridCell(2, 2), QStringLiteral("1.221,00"));
    EXPECT_EQ(gridCell(2, 3), QStringLiteral("24,10"));

    clickLink(QStringLiteral(" Salir"));
    EXPECT_EQ(list(), nullptr);
    EXPECT_TRUE(panelShown());

    // The panel's new payslips for January 2027 take the new table.
    kit::Dialog::setHook([](kit::Dialog& dialog) {
        kit::Dialog::setHook(nullptr);
        kit::DialogDriver prompt(dialog);
        prompt.typeInto(1002, QStringLiteral("2027"));
        prompt.typeInto(1003, QStringLiteral("1"));
        prompt.click(101);
    });
    boxes.wait(QStringLiteral("Nóminas"), QStringLiteral("Calculando las nóminas de 01/2027..."))
        .info(QStringLiteral("Nóminas"), QStringLiteral("1 nómina(s) calculadas."));
    press(QStringLiteral("N1"));
    kit::Dialog::setHook(nullptr);
    EXPECT_TRUE(boxes.finished());

    runtime::WorkArea& payslips = Database::require(QStringLiteral("HNOMINA"));
    ASSERT_EQ(payslips.lastRec(), 1u);
    payslips.goTo(1);
    EXPECT_EQ(payslips.fieldGet(QStringLiteral("AnMes")).text(), QStringLiteral("202701"));
    EXPECT_EQ(payslips.fieldGet(QStringLiteral("FechaTab")), Value(Date(2027, 1, 1)));
    EXPECT_EQ(payslips.fieldGet(QStringLiteral("TipoCC")), Value(Decimal::fromString(u"24.10")));
    EXPECT_EQ(rows(shell::moduleState().PayslipBrowse), 2);  // the month and the year's total
}

TEST_F(RateListTest, EditingKeepsTheRowAndEscInTheFormLeavesTheListOpen) {
    prepareWithOfficialYears();
    buildPanelWithMenu();
    openRates();
    ASSERT_NE(list(), nullptr);

    // A double click on the second row opens its form; Esc there closes the form only.
    QString caption, year;
    InNextDialog escape([&](kit::Dialog& dialog) {
        caption = dialog.windowTitle();
        kit::DialogDriver driver(dialog);
        year = driver.text(1001).trimmed();
        driver.focus(1001);
        driver.key(Qt::Key_Escape);
        if (dialog.isVisible() && !dialog.isClosing()) {
            ADD_FAILURE() << "Esc left the form open";
            dialog.end(false);
        }
    });
    kit::MessageScript boxes;
    doubleClickRow(&grid(), 1);
    settle();
    EXPECT_EQ(caption, QStringLiteral("Tabla por año"));
    EXPECT_EQ(year, QStringLiteral("2026"));
    ASSERT_NE(list(), nullptr);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(grid().currentRow(), 1);

    // " Ver/Modificar" edits the selected table; the change shows in the grid.
    grid().goToRow(0);
    InNextDialog edit([&](kit::Dialog& dialog) {
        year = kit::DialogDriver(dialog).text(1001).trimmed();
        kit::Folder& folder = kit::Folder::of(dialog, 103);
        kit::DialogDriver(folder.page(0)).typeInto(1003, QStringLiteral("1190"));
        kit::DialogDriver(dialog).click(101);
    });
    clickLink(QStringLiteral(" Ver/Modificar"));
    EXPECT_EQ(year, QStringLiteral("2025"));
    EXPECT_EQ(gridCell(0, 2), QStringLiteral("1.190,00"));
    EXPECT_EQ(grid().currentRow(), 0);
    EXPECT_EQ(countShown(), QStringLiteral("0002"));
    EXPECT_EQ(window_->focusWidget(), grid().view());

    // Esc in the list itself brings the panel back.
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(list(), nullptr);
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(records::moduleState().FullBrowseOpen);
}

TEST_F(RateListTest, AnEmptyTableCountsZeroAndPrintingIsPending) {
    prepareFolder();
    buildPanelWithMenu();
    openRates();
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(countShown(), QStringLiteral("0000"));
    EXPECT_EQ(grid().rowCount(), 0);
    kit::MessageScript boxes;
    boxes.info(QStringLiteral("Imprimir"), QStringLiteral("Pendiente: listados."));
    clickLink(QStringLiteral(" Imprimir"));
    // Editing and deleting on an empty list do nothing.
    clickLink(QStringLiteral(" Ver/Modificar"));
    clickLink(QStringLiteral(" Borrar"));
    EXPECT_TRUE(boxes.finished());
    EXPECT_EQ(countShown(), QStringLiteral("0000"));
}

TEST_F(RateListTest, DeletionAsksAndTheCountFollowsWhileTheYearHeaderKeepsTheOrder) {
    prepareWithOfficialYears();
    buildPanelWithMenu();
    openRates();
    ASSERT_EQ(grid().rowCount(), 2);
    const QString question = QStringLiteral("Borrar el registro seleccionado?");

    // " * Año" does nothing: the list keeps its order and its row.
    clickRow(&grid(), 1);
    clickHeader(0);
    EXPECT_EQ(grid().currentRow(), 1);
    EXPECT_EQ(Database::require(kRates).order(), QStringLiteral("ANYO"));

    // "No" keeps the table.
    kit::MessageScript boxes;
    boxes.yesNo(QStringLiteral("Borrar"), question, false);
    clickLink(QStringLiteral(" Borrar"));
    EXPECT_EQ(column(0), (QStringList{"2025", "2026"}));

    // Another workstation holding its lock keeps it too.
    EXPECT_EQ(grid().currentRow(), 0);  // after " Borrar" the list stands on its first row
    {
        clickRow(&grid(), 1);
        const uint32_t held = Database::require(kRates).recNo();
        test_support::HeldTable other(
            kRates, runtime::ShareMode::Shared, [held](runtime::WorkArea& area) { return area.rlock(held); },
            QStringLiteral("OTRO"));
        ASSERT_TRUE(other.held());
        boxes.yesNo(QStringLiteral("Borrar"), question, true)
            .stop(QStringLiteral("Error"), QStringLiteral("El registro está en uso por otro usuario."));
        clickLink(QStringLiteral(" Borrar"));
        EXPECT_EQ(column(0), (QStringList{"2025", "2026"}));
        EXPECT_EQ(countShown(), QStringLiteral("0002"));
    }

    // "Yes" deletes the selected table; the list goes to its first row.
    clickRow(&grid(), 1);
    boxes.yesNo(QStringLiteral("Borrar"), question, true);
    clickLink(QStringLiteral(" Borrar"));
    EXPECT_EQ(column(0), QStringList{"2025"});
    EXPECT_EQ(countShown(), QStringLiteral("0001"));
    EXPECT_EQ(grid().currentRow(), 0);
    boxes.yesNo(QStringLiteral("Borrar"), question, true);
    clickLink(QStringLiteral(" Borrar"));
    EXPECT_EQ(countShown(), QStringLiteral("0000"));
    EXPECT_TRUE(boxes.finished());

    // A new table counts again.
    InNextDialog form([&](kit::Dialog& dialog) {
        typeRateTable(dialog, QStringLiteral("2027"), QStringLiteral("01-01-2027"), QStringLiteral("23.60"));
    });
    clickLink(QStringLiteral(" Nueva"));
    EXPECT_EQ(countShown(), QStringLiteral("0001"));
    EXPECT_EQ(column(0), QStringList{"2027"});
}

TEST_F(RateListTest, TheSpreadsheetExportTakesEveryTableAndLeavesTheListAsItWas) {
    prepareWithOfficialYears();
    buildPanelWithMenu();
    openRates();
    clickRow(&grid(), 1);
    QTemporaryDir temporary;
    kit::TempFolderOverride folder(temporary.path());
    kit::HandOffScript desktop;
    desktop.registerApplication(
        QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
    kit::MessageScript boxes;  // no box on success
    clickLink(QStringLiteral(" Exportar datos a Excel"));
    ASSERT_EQ(desktop.targets().size(), 1);
    EXPECT_TRUE(desktop.targets().first().endsWith(QStringLiteral(".xlsx")));
    EXPECT_TRUE(QFileInfo(desktop.targets().first()).size() > 0);
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(grid().currentRow(), 1);
    EXPECT_EQ(gridCell(grid().currentRow(), 0), QStringLiteral("2026"));
}

TEST_F(RateListTest, TheLayoutAndColoursFollowTheTableAndTheGridFollowsTheWindow) {
    prepareWithOfficialYears();
    addWorker("0002", "ZAMORA, EVA", "00010002");  // two rows in each list
    buildPanelWithMenu();
    const QSize client = window_->client()->size();
    for (const char* table : {"HTABLAS", "HTRABAJA"}) {
        SCOPED_TRACE(table);
        QString::fromLatin1(table) == kRates ? openRates() : openWorkers();
        ASSERT_NE(list(), nullptr);
        const QColor colour =
            QString::fromLatin1(table) == kRates ? QColor(130, 40, 140) : QColor(46, 125, 50);
        EXPECT_EQ(list()->titleBar()->geometry(), QRect(0, 0, client.width(), 40));
        EXPECT_EQ(list()->titleBar()->palette().color(QPalette::Window), colour);
        EXPECT_EQ(list()->explorerBar()->geometry(), QRect(0, 40, 250, qMax(client.height() - 40, 400)));
        EXPECT_EQ(list()->explorerBar()->palette().color(QPalette::Window), QColor(242, 245, 249));
        EXPECT_EQ(list()->recordCount()->palette().color(QPalette::Window), colour);
        EXPECT_EQ(list()->recordCount()->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_EQ(grid().view()->geometry(), QRect(251, 40, client.width() - 251, client.height() - 60));
        EXPECT_EQ(grid().frozenView()->isColumnHidden(1), false);
        EXPECT_EQ(grid().frozenView()->isColumnHidden(2), true);
        // Rows by their position in the order: the first is odd and white; the current row has its own.
        grid().goToRow(1);
        EXPECT_EQ(background(&grid(), 0), QColor(Qt::white));
        EXPECT_EQ(background(&grid(), 1), grid().focused() ? QColor(220, 232, 249) : QColor(233, 239, 247));
        EXPECT_EQ(grid().view()->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(),
                  QColor(28, 53, 83));
        grid().goToRow(0);
        EXPECT_EQ(background(&grid(), 1), QColor(228, 238, 250));
    }
    // Only the grid follows the window's size.
    const QRect bar = list()->explorerBar()->geometry();
    window_->resize(window_->width() + 100, window_->height() + 50);
    settle();
    const QSize larger = window_->client()->size();
    EXPECT_EQ(grid().view()->geometry(), QRect(251, 40, larger.width() - 251, larger.height() - 60));
    EXPECT_EQ(list()->explorerBar()->geometry(), bar);
}

// The size of the image a section's title shows (empty when none).
QSize titleImageSize(kit::ExplorerSection& section) {
    for (QLabel* label : section.head()->findChildren<QLabel*>())
        if (!label->pixmap().isNull()) return label->pixmap().size();
    return {};
}

TEST_F(RateListTest, SideBarImagesPutBesideTheDataTakeTheLibrarysPlace) {
    prepareWithOfficialYears();
    // Named in another case than the program asks for; a file that is no image is passed over.
    ASSERT_TRUE(QImage(31, 13, QImage::Format_RGB32).save(QStringLiteral("trabaja.bmp"), "BMP"));
    ASSERT_TRUE(QImage(21, 9, QImage::Format_RGB32).save(QStringLiteral("Nuevo"), "BMP"));
    QFile notAnImage(QStringLiteral("UTILES.BMP"));
    ASSERT_TRUE(notAnImage.open(QIODevice::WriteOnly));
    notAnImage.write("not a bitmap");
    notAnImage.close();
    buildPanelWithMenu();
    openRates();
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(titleImageSize(list()->explorerBar()->section(0)), QSize(31, 13));
    EXPECT_EQ(titleImageSize(list()->explorerBar()->section(1)),
              kit::ResourceLibrary::bitmap(QStringLiteral("UTILES")).size());
    ASSERT_NE(link(QStringLiteral(" Nueva")), nullptr);
    EXPECT_EQ(link(QStringLiteral(" Nueva"))->iconSize(), QSize(21, 9));
    EXPECT_EQ(link(QStringLiteral(" Borrar"))->iconSize(),
              kit::ResourceLibrary::bitmap(QStringLiteral("CANCELAR")).size());
}

}  // namespace
