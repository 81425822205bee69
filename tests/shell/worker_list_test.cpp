// The list of all workers through its real widgets: in the panel's place and
// back, re-selected on the records current when it closes; switching lists;
// the incremental search; the starred headers' orders; the employer column;
// maintenance mode closing it.
#include "ListFixture.h"
#include "datastore/MaintenanceMode.h"
#include "kit/Dialog.h"
#include "kit/controls/Get.h"
#include "kit/services/MessageScript.h"
#include "runtime/Database.h"

namespace {

using runtime::Database;

class WorkerListTest : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        prepareFolder();
        addEmployer("0001", "Abad Ruiz, Pedro");
        addEmployer("0002", "García López, Ana");
        alonso_ = addWorkerWithDni("0001", "Alonso Pérez, Ana", "00010001", "087654321X");
        benitez_ = addWorkerWithDni("0002", "Benítez Gil, Sara", "00010002", "011111111H");
        addWorkerWithDni("0003", "García Ruiz, Eva", "00020003", "050000000A");
        addWorkerWithDni("0004", "Gimeno Sanz, Pilar", "00020004", "099999999R");
        munoz_ = addWorkerWithDni("0005", "Muñoz Díaz, Rosa", "00020005", "012345678Z");
        addWorkerWithDni("0006", "Zapata Gil, Luz", "", "033333333P");
        olderOfAlonso_ = addPayslip("00010001", "202601", 31, "900.00");
        newestOfAlonso_ = addPayslip("00010001", "202602", 28, "950.00");
        newestOfBenitez_ = addPayslip("00010002", "202603", 31, "800.00");
        addPayslip("00020003", "202603", 31, "700.00");
        buildPanelWithMenu();
    }

    uint32_t addWorkerWithDni(const char* number, const char* name, const char* relation, const char* dni) {
        const uint32_t record = addWorker(number, QString::fromUtf8(name), relation);
        runtime::WorkArea& workers = Database::require("HTRABAJA");
        workers.goTo(record);
        EXPECT_TRUE(workers.rlock());
        workers.fieldPut("DniTra", QString::fromLatin1(dni));
        workers.fieldPut("LocaTra", QStringLiteral("Madrid"));
        workers.commit();
        workers.unlock();
        return record;
    }

    static kit::Get& search() { return *list()->searchBox(); }
    // Keys typed into the search box, which the user clicks into first.
    static void focusSearch() {
        if (search().edit()->hasFocus()) return;
        search().setFocus();
        settle();
        ASSERT_TRUE(search().edit()->hasFocus());
    }
    static void typeSearch(const QString& text) {
        focusSearch();
        for (const QChar c : text) {
            const int key = c.toUpper().unicode();  // Qt's key numbers of letters and digits
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(search().edit(), &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(search().edit(), &release);
        }
        settle();
    }
    static void backspace() {
        focusSearch();
        QTest::keyClick(search().edit(), Qt::Key_Backspace);
        settle();
    }
    static QString currentName() { return gridCell(grid().currentRow(), 1); }

    // The panel's selection as its three lists show it.
    static std::array<qint64, 3> panelSelection() {
        return {shell::moduleState().EmployerBrowse->currentRecord(),
                shell::moduleState().WorkerBrowse->currentRecord(),
                shell::moduleState().PayslipBrowse->currentRecord()};
    }

    uint32_t alonso_ = 0, benitez_ = 0, munoz_ = 0;
    uint32_t olderOfAlonso_ = 0, newestOfAlonso_ = 0, newestOfBenitez_ = 0;
};

TEST_F(WorkerListTest, ShowsEveryWorkerByNameWithItsEmployerInThePanelsPlace) {
    openWorkers();
    ASSERT_NE(list(), nullptr);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(list()->titleBar()->findChild<QLabel*>()->text(), QStringLiteral("Datos de Trabajadoras"));
    EXPECT_EQ(countShown(), QStringLiteral("0006"));
    EXPECT_EQ(list()->searchCaption()->text(), QStringLiteral("Buscar por Nombre"));
    EXPECT_EQ(search().text().trimmed(), QString());
    EXPECT_EQ(column(1), (QStringList{"Alonso Pérez, Ana", "Benítez Gil, Sara", "García Ruiz, Eva",
                                      "Gimeno Sanz, Pilar", "Muñoz Díaz, Rosa", "Zapata Gil, Luz"}));
    EXPECT_EQ(column(7),
              (QStringList{"Abad Ruiz, Pedro", "Abad Ruiz, Pedro", "García López, Ana", "García López, Ana",
                           "García López, Ana", ""}));  // the last without employer
    QStringList headers;
    for (int c = 0; c < grid().view()->model()->columnCount(); ++c)
        headers << grid().view()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{" * Num.", " * Apellidos y nombre", " * DNI/NIE", " N. afiliación",
                                    " Fecha de alta", " Fecha de baja", " Localidad", " Empleador"}));
    EXPECT_EQ(gridCell(0, 4), QStringLiteral("01-01-2024"));
    EXPECT_EQ(grid().currentRow(), 0);
    EXPECT_EQ(Database::require("HTRABAJA").order(), QStringLiteral("NOMBRETRA"));
    EXPECT_EQ(grid().frozenView()->isColumnHidden(1), false);
    EXPECT_EQ(grid().frozenView()->isColumnHidden(2), true);

    // A double click on a worker opens nothing.
    bool opened = false;
    kit::Dialog::setHook([&](kit::Dialog& dialog) {
        opened = true;
        dialog.end(false);
    });
    doubleClickRow(&grid(), 2);
    settle();
    kit::Dialog::setHook(nullptr);
    EXPECT_FALSE(opened);
    ASSERT_NE(list(), nullptr);
}

TEST_F(WorkerListTest, TypingSeeksTheNameInUpperCaseAndBackspaceSeeksAgain) {
    openWorkers();
    ASSERT_NE(list(), nullptr);
    const struct {
        const char* keys;  // "\b" is Backspace
        const char* name;
    } steps[] = {{"G", "García Ruiz, Eva"},     {"A", "García Ruiz, Eva"},  {"S", "Gimeno Sanz, Pilar"},
                 {"\b", "García Ruiz, Eva"},    {"\b", "García Ruiz, Eva"}, {"I", "Gimeno Sanz, Pilar"},
                 {"\b\b", "Alonso Pérez, Ana"}, {"zz", "Zapata Gil, Luz"},  {"\b\b", "Alonso Pérez, Ana"},
                 {"muñ", "Muñoz Díaz, Rosa"}};
    for (const auto& step : steps) {
        const QString keys = QString::fromUtf8(step.keys);
        for (const QChar key : keys) key == u'\b' ? backspace() : typeSearch(QString(key));
        EXPECT_EQ(currentName(), QString::fromUtf8(step.name)) << step.keys;
        EXPECT_EQ(Database::require("HTRABAJA").fieldGet("NombreTra").text().trimmed(),
                  QString::fromUtf8(step.name));
    }
    EXPECT_EQ(search().text().trimmed(), QStringLiteral("MUÑ"));
    EXPECT_EQ(countShown(), QStringLiteral("0006"));

    // The text starts blank again when the list opens again.
    clickLink(QStringLiteral(" Salir"));
    openWorkers();
    EXPECT_EQ(search().text().trimmed(), QString());
    EXPECT_EQ(grid().currentRow(), 0);
}

TEST_F(WorkerListTest, StarredHeadersSwitchTheOrderAndTheCaptionAndTheTextIsSoughtFromTheNextChange) {
    openWorkers();
    typeSearch(QStringLiteral("M"));
    EXPECT_EQ(currentName(), QStringLiteral("Muñoz Díaz, Rosa"));

    clickHeader(2);  // " * DNI/NIE"
    EXPECT_EQ(list()->searchCaption()->text(), QStringLiteral("Buscar por D.N.I."));
    EXPECT_EQ(Database::require("HTRABAJA").order(), QStringLiteral("DNITRA"));
    EXPECT_EQ(column(2), (QStringList{"011111111H", "012345678Z", "033333333P", "050000000A", "087654321X",
                                      "099999999R"}));
    EXPECT_EQ(grid().currentRow(), 0);  // the first record, the text not sought yet
    EXPECT_EQ(search().text().trimmed(), QStringLiteral("M"));

    backspace();
    typeSearch(QStringLiteral("05"));
    EXPECT_EQ(currentName(), QStringLiteral("García Ruiz, Eva"));

    clickHeader(0);  // " * Num."
    EXPECT_EQ(list()->searchCaption()->text(), QStringLiteral("Buscar por Número"));
    EXPECT_EQ(column(0), (QStringList{"0001", "0002", "0003", "0004", "0005", "0006"}));
    EXPECT_EQ(grid().currentRow(), 0);
    typeSearch(QStringLiteral("4"));  // "054" after the first number: past it, the next
    EXPECT_EQ(grid().currentRow(), 5);

    clickHeader(3);  // " N. afiliación": nothing
    EXPECT_EQ(list()->searchCaption()->text(), QStringLiteral("Buscar por Número"));
    EXPECT_EQ(Database::require("HTRABAJA").order(), QStringLiteral("NUMTRABAJA"));
    EXPECT_EQ(grid().currentRow(), 5);

    clickHeader(1);  // " * Apellidos y nombre"
    EXPECT_EQ(list()->searchCaption()->text(), QStringLiteral("Buscar por Nombre"));
    EXPECT_EQ(column(1).first(), QStringLiteral("Alonso Pérez, Ana"));
}

TEST_F(WorkerListTest, ClosingReselectsThePanelOnTheRecordsCurrentThen) {
    // The panel on the first employer, her first worker and that worker's older payslip.
    clickRow(shell::moduleState().PayslipBrowse, 1);  // the newest comes first
    ASSERT_EQ(recno("HNOMINA"), olderOfAlonso_);
    const std::array<qint64, 3> before = panelSelection();
    ASSERT_EQ(before[1], alonso_);

    // Left on the worker the list opened on (the panel's own): the same three.
    openWorkers();
    ASSERT_EQ(recno("HTRABAJA"), alonso_);
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(list(), nullptr);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(panelSelection(), before);
    EXPECT_EQ(Database::require("HTRABAJA").order(), QStringLiteral("CLAVEBAJ2"));

    // Moved to another worker of the panel's employer: she, with her newest payslip.
    openWorkers();
    typeSearch(QStringLiteral("BEN"));
    ASSERT_EQ(recno("HTRABAJA"), benitez_);
    clickLink(QStringLiteral(" Salir"));
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(panelSelection(), (std::array<qint64, 3>{before[0], benitez_, newestOfBenitez_}));
    EXPECT_EQ(shell::moduleState().PayslipBand->text(),
              QStringLiteral(" NOMINAS de 0002 - Benítez Gil, Sara"));

    // Moved to a worker of another employer: the panel's employer stays, with her first worker.
    openWorkers();
    typeSearch(QStringLiteral("MU"));
    ASSERT_EQ(recno("HTRABAJA"), munoz_);
    pressKey(Qt::Key_Escape);  // in the search box
    EXPECT_EQ(panelSelection(), (std::array<qint64, 3>{before[0], alonso_, newestOfAlonso_}));
    EXPECT_EQ(shell::moduleState().WorkerBand->text(),
              QStringLiteral(" TRABAJADORAS de 0001 - Abad Ruiz, Pedro"));
    EXPECT_FALSE(records::moduleState().FullBrowseOpen);

    // Esc with the panel back does nothing more.
    pressKey(Qt::Key_Escape);
    EXPECT_TRUE(panelShown());
}

TEST_F(WorkerListTest, ChoosingTheOtherListShowsItAloneAndMaintenanceModeClosesIt) {
    openWorkers();
    ASSERT_NE(list(), nullptr);
    openRates();
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->definition().table, QStringLiteral("HTABLAS"));
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(childrenOf<records::FullList>(), 1);
    EXPECT_EQ(childrenOf<kit::ExplorerBar>(), 1);
    EXPECT_EQ(childrenOf<QTableView>(), 3 + 1);  // the panel's three lists, hidden, and the rate tables' grid

    openWorkers();
    EXPECT_EQ(list()->definition().table, QStringLiteral("HTRABAJA"));
    EXPECT_EQ(childrenOf<records::FullList>(), 1);
    EXPECT_FALSE(panelShown());

    // Maintenance mode takes the list away before it takes the tables, and gives the panel back.
    typeSearch(QStringLiteral("BEN"));
    datastore::MaintenanceState state;
    datastore::QZMANTINICIO(state);
    EXPECT_EQ(list(), nullptr);
    EXPECT_FALSE(panelShown());
    ASSERT_TRUE(datastore::QZMANTFIN(state));
    settle();
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(panelSelection()[1], benitez_);
    EXPECT_EQ(childrenOf<records::FullList>(), 0);
}

}  // namespace
