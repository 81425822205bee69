#include "shell/PanelSync.h"
#include "shell/ModuleState.h"

#include "datastore/ModuleState.h"
#include "kit/MainWindow.h"

#include "datastore/MaintenanceMode.h"
#include "printing/ModuleState.h"
#include "records/ModuleState.h"
#include "records/screens/FullList.h"
#include "runtime/Database.h"
#include "shell/MainPanel.h"
#include "shell/PanelState.h"

namespace shell {

using runtime::Database;

namespace {

const QString kNoEmployer = QStringLiteral("XXXX");
const QString kNoRelation = QStringLiteral("XXXXXXXX");

runtime::WorkArea& area(const char* alias) {
    return Database::require(QString::fromLatin1(alias));
}

QString trimmedText(runtime::WorkArea& table, const char* field) {
    return table.fieldGet(QString::fromLatin1(field)).text().trimmed();
}

// Re-reads a table list and puts it on its area's current record without
// running its change action (refreshing moves the area, so the record is taken first).
void refreshOnCurrent(kit::Browse& browse, TableListSource& source, runtime::WorkArea& table) {
    const uint32_t record = table.eof() ? 0 : table.recNo();
    source.reload();
    browse.refresh();
    // A record that is not in the scope leaves the list where refresh() put it.
    const int row = record ? source.rowOfRecord(record) : -1;
    if (row >= 0) browse.goToRow(row, false);
}

uint32_t recnoOf(const char* alias) {
    return area(alias).recNo();
}

}  // namespace

QString QZPREMP() {
    runtime::WorkArea& employers = area("HEMPRESA");
    if (employers.eof()) return kNoEmployer;
    // Tested trimmed but returned as stored, blanks included, because it serves as an index scope
    // and is compared with the first four characters of ClaveTra.
    const QString number = employers.fieldGet(QStringLiteral("NumCliente")).text();
    return number.trimmed().isEmpty() ? kNoEmployer : number;
}

QString QZPRTRA() {
    runtime::WorkArea& workers = area("HTRABAJA");
    if (workers.eof()) return kNoRelation;
    const QString key = workers.fieldGet(QStringLiteral("ClaveTra")).text();
    return key.trimmed().isEmpty() ? kNoRelation : key;
}

bool QZRECOK(const QString& table, uint32_t record) {
    if (record == 0) return false;
    runtime::WorkArea& target = Database::require(table);
    // The range is checked before moving. A deleted record has already moved the table when the
    // answer is false, so callers go back to the top themselves.
    if (record > target.lastRec()) return false;
    target.goTo(record);
    return !target.eof() && !target.deleted();
}

void QZPRSYNCT(uint32_t workerRecord, uint32_t payslipRecord) {
    if (!moduleState().WorkerBrowse || !workerListSource() || moduleState().PanelBusy) return;
    {
        PanelBusyScope busy;
        const QString key = QZPREMP();
        runtime::WorkArea& workers = area("HTRABAJA");
        workers.setOrder(QStringLiteral("CLAVEBAJ2"));
        workers.setScope(key);
        workers.goTop();
        const bool kept = workerRecord && QZRECOK(QStringLiteral("HTRABAJA"), workerRecord) &&
                          workers.fieldGet(QStringLiteral("ClaveTra")).text().left(4) == key;
        if (!kept) workers.goTop();
        // The list re-reads its scope, then stands on the record chosen above.
        refreshOnCurrent(*moduleState().WorkerBrowse, *workerListSource(), workers);

        runtime::WorkArea& employers = area("HEMPRESA");
        QString band = QStringLiteral(" TRABAJADORAS de ");
        if (!employers.eof())
            band += trimmedText(employers, "NumCliente") + QStringLiteral(" - ") +
                    trimmedText(employers, "Nombre");
        if (moduleState().WorkerBand) moduleState().WorkerBand->setText(band);
    }
    QZPRSYNCN(payslipRecord);
}

void QZPRSYNCN(uint32_t payslipRecord) {
    if (!moduleState().PayslipBrowse || moduleState().PanelBusy) return;
    PanelBusyScope busy;
    const QString key = QZPRTRA();
    runtime::WorkArea& payslips = area("HNOMINA");
    payslips.setOrder(QStringLiteral("CLAVENOM2"));
    payslips.setScope(key);
    payslips.goTop();
    const bool kept = payslipRecord && QZRECOK(QStringLiteral("HNOMINA"), payslipRecord) &&
                      payslips.fieldGet(QStringLiteral("ClaveNom")).text() == key;
    if (!kept) payslips.goTop();
    const int row = QZPRNOMROWS(kept ? payslipRecord : 0);
    moduleState().PayslipBrowse->refresh();
    if (kept && row > 0)
        moduleState().PayslipBrowse->goToRow(row - 1, false);
    else
        moduleState().PayslipBrowse->goToRow(0,
                                             true);  // its change action puts HNOMINA on the newest payslip
    runtime::WorkArea& workers = area("HTRABAJA");
    QString band = QStringLiteral(" NOMINAS de ");
    if (!workers.eof())
        band +=
            trimmedText(workers, "NumTrabaja") + QStringLiteral(" - ") + trimmedText(workers, "NombreTra");
    if (moduleState().PayslipBand) moduleState().PayslipBand->setText(band);
}

bool QZPRACC(const std::function<bool()>& action, const QString& table, bool isNew) {
    if (!moduleState().EmployerBrowse) return action();
    uint32_t records[3] = {recnoOf("HEMPRESA"), recnoOf("HTRABAJA"), recnoOf("HNOMINA")};
    const bool result = action();
    if (isNew && result) {
        const QString name = table.toUpper();
        if (name == QLatin1String("HEMPRESA")) records[0] = recnoOf("HEMPRESA");
        if (name == QLatin1String("HTRABAJA")) records[1] = recnoOf("HTRABAJA");
        if (name == QLatin1String("HNOMINA")) records[2] = recnoOf("HNOMINA");
    }
    QZPRREST(records[0], records[1], records[2]);
    return result;
}

void QZPRREST(uint32_t employerRecord, uint32_t workerRecord, uint32_t payslipRecord) {
    if (!moduleState().EmployerBrowse || !employerListSource()) return;
    runtime::WorkArea& employers = area("HEMPRESA");
    employers.setOrder(QStringLiteral("NOMBRE"));
    TableListSource& source = *employerListSource();
    if (QZRECOK(QStringLiteral("HEMPRESA"), employerRecord)) {
        refreshOnCurrent(*moduleState().EmployerBrowse, source, employers);
    } else {
        employers.goTop();
        source.reload();
        moduleState().EmployerBrowse->refresh();
        moduleState().EmployerBrowse->goToRow(0, true);  // its change action re-scopes the lists below
    }
    QZPRSYNCT(workerRecord, payslipRecord);
    moduleState().EmployerBrowse->setFocus();
}

void QZPROCULTAR() {
    for (const PanelControlEntry& entry : moduleState().PanelControls)
        if (entry.control) entry.control->hide();
}

void showPanelControls() {
    for (const PanelControlEntry& entry : moduleState().PanelControls)
        if (entry.control) entry.control->show();
}

void QZPRVUELVE() {
    if (!moduleState().EmployerBrowse) return;
    showPanelControls();
    QZPRREST(recnoOf("HEMPRESA"), recnoOf("HTRABAJA"), recnoOf("HNOMINA"));
}

namespace {

// Maintenance mode takes the panel and the main window away and gives them back.
class PanelMaintenanceHost : public datastore::MaintenanceHost {
public:
    bool fullBrowseOpen() override { return records::moduleState().FullBrowseOpen; }
    void closeFullBrowse() override { records::QZBROWSEFIN(); }
    void setPanelBusy(bool busy) override { moduleState().PanelBusy = busy; }
    void hidePanel() override { QZPROCULTAR(); }
    void showPanel() override { showPanelControls(); }
    void restorePanel(uint32_t employer, uint32_t worker, uint32_t payslip) override {
        QZPRREST(employer, worker, payslip);
    }
    void enableMainWindow(bool on) override {
        if (kit::MainWindow* window = kit::MainWindow::current()) window->setEnabled(on);
    }
    void endProgram() override {
        if (kit::MainWindow* window = kit::MainWindow::current()) {
            window->clearValid();
            window->setEnabled(true);
            window->closeWithoutQuestion();
        }
    }
};

PanelMaintenanceHost panelHost;

// The full-window lists take the panel's place and give it back.
class PanelListHost : public records::ListHost {
public:
    void hidePanel() override { QZPROCULTAR(); }
    void panelBack() override { QZPRVUELVE(); }
};

PanelListHost listHost;

}  // namespace

void installPanelMaintenanceHost() {
    datastore::moduleState().maintenanceHost = &panelHost;
    records::moduleState().listHost = &listHost;
    printing::moduleState().payslipListResync = [] { QZPRSYNCN(); };
}

}  // namespace shell
