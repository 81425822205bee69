#include "datastore/MaintenanceMode.h"

#include "datastore/DataDictionary.h"
#include "datastore/ModuleState.h"
#include "kit/services/MessageBox.h"
#include "runtime/Database.h"
#include "runtime/RuntimeError.h"

namespace datastore {

using runtime::kCrLf;

using runtime::Database;

namespace {

const QString kClosingText =
    QStringLiteral("QZ se cerrara. Conserve los temporales y revise los ficheros antes de abrir de nuevo.");

// A table that is not open gives 0, and QZMANTFIN later passes that 0 to goTo.
uint32_t recnoOf(const QString& table) {
    runtime::WorkArea* area = Database::area(table);
    return area ? area->recNo() : 0;
}

// Opens one table exclusively for writing under its own name; the failure text
// names the table. The opening runs inside the operation's error trap, so a
// table another workstation holds is the opening's runtime error (a sharing
// violation), whose failure text follows the table's name.
void openExclusive(const QString& table) {
    const QString file = table + QStringLiteral(".DBF");
    const QString prefix = QStringLiteral("Apertura exclusiva de ") + file + QStringLiteral(": ");
    int area = 0;
    try {
        area = Database::useRaisingRefusal(file, table, runtime::ShareMode::Exclusive, false);
    } catch (const runtime::RuntimeError& error) {
        runtime::raiseFailure(prefix + runtime::failureText(error), error);
    }
    if (Database::netErr() || area == 0 || !Database::area(table))
        runtime::raiseFailure(prefix + QStringLiteral("No puedo abrir ") + file +
                              QStringLiteral(" en exclusiva. Cierre los demas puestos."));
}

// Reopens one main table shared at the saved record.
void reopenShared(const QString& table, uint32_t recno) {
    const QString file = table + QStringLiteral(".DBF");
    const int area = Database::use(file, table, runtime::ShareMode::Shared, false);
    if (Database::netErr() || area == 0 || !Database::area(table))
        runtime::raiseFailure(QStringLiteral("No puedo reabrir ") + file +
                              QStringLiteral(". No siga editando datos."));
    Database::require(table).goTo(recno);
}

}  // namespace

const std::array<QString, 5>& exclusiveTables() {
    static const std::array<QString, 5> tables = {QStringLiteral("HEMPRESA"), QStringLiteral("HTRABAJA"),
                                                  QStringLiteral("HNOMINA"), QStringLiteral("HTABLAS"),
                                                  QStringLiteral("HNOTAS")};
    return tables;
}

std::optional<runtime::FailureValue> runProtected(const std::function<void()>& steps) {
    try {
        steps();
    } catch (...) {
        return runtime::caughtFailure();
    }
    return std::nullopt;
}

QString QZERRORMANT(const runtime::FailureValue& value) {
    return runtime::failureText(value);
}

void QZMANTINICIO(MaintenanceState& state) {
    MaintenanceHost& host = *moduleState().maintenanceHost;
    if (host.fullBrowseOpen()) host.closeFullBrowse();

    MaintenanceSnapshot snapshot;
    const QStringList& tables = mainTables();
    for (int i = 0; i < 4; ++i) snapshot.recnos[static_cast<size_t>(i)] = recnoOf(tables[i]);
    snapshot.selectedArea = Database::selected();
    if (runtime::WorkArea* rates = Database::area(QStringLiteral("HTABLAS")))
        snapshot.ratesOrder = rates->order();
    snapshot.autoOpen = Database::autoOpen();
    state = snapshot;

    host.setPanelBusy(true);
    host.enableMainWindow(false);
    host.hidePanel();
    Database::commitAll();
    Database::setAutoOpen(false);
    for (const QString& table : tables) Database::close(table);
}

bool QZABREEXCLUSIVA() {
    // The first refusal stops the loop; the tables opened before it stay open
    // and QZMANTFIN closes them.
    for (const QString& table : exclusiveTables()) openExclusive(table);
    return true;
}

bool QZMANTFIN(const MaintenanceState& state) {
    if (!state) return true;
    const MaintenanceSnapshot& saved = *state;
    MaintenanceHost& host = *moduleState().maintenanceHost;
    const std::optional<runtime::FailureValue> failure = runProtected([&] {
        Database::close(QStringLiteral("HNOTAS"));
        const QStringList& tables = mainTables();
        for (const QString& table : tables) Database::close(table);
        Database::setAutoOpen(saved.autoOpen);
        for (int i = 0; i < 4; ++i) reopenShared(tables[i], saved.recnos[static_cast<size_t>(i)]);
        Database::require(QStringLiteral("HTABLAS")).setOrder(saved.ratesOrder);
        host.setPanelBusy(false);
        host.showPanel();
        host.restorePanel(saved.recnos[0], saved.recnos[1], saved.recnos[2]);
        Database::select(saved.selectedArea);
    });
    if (failure) {
        // Whatever failed, the setting is the user's again before the program closes.
        Database::setAutoOpen(saved.autoOpen);
        QZMANTCERRAR(QZERRORMANT(*failure));
        return false;
    }
    host.enableMainWindow(true);
    return true;
}

void QZMANTCERRAR(const QString& text) {
    MaintenanceHost& host = *moduleState().maintenanceHost;
    host.setPanelBusy(true);
    host.hidePanel();
    kit::MsgStop(text + kCrLf + kClosingText, QStringLiteral("Mantenimiento"));
    host.endProgram();
}

}  // namespace datastore
