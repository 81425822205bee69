#include "shell/PanelActions.h"
#include "shell/ModuleState.h"

#include "kit/MainWindow.h"
#include "kit/services/MessageBox.h"
#include "payroll/ModuleState.h"
#include "printing/PreviewGuard.h"
#include "records/screens/TableLook.h"
#include "runtime/Database.h"
#include "runtime/RuntimeError.h"
#include "shell/MainPanel.h"
#include "shell/Nodira.h"
#include "shell/PanelCommands.h"
#include "shell/PanelSync.h"

namespace shell {

using runtime::kCrLf;

using runtime::Database;

namespace {

const QString kEmployers = QStringLiteral("HEMPRESA");
const QString kWorkers = QStringLiteral("HTRABAJA");
const QString kPayslips = QStringLiteral("HNOMINA");

struct ButtonDef {
    const char* slot;
    const char* caption;
    const char* bitmap;
};

const ButtonDef kButtons[] = {
    {"E1", "Nueva", "NUEVO"},     {"E2", "Ver/Modif.", "MODIFICAR"}, {"E3", "Borrar", "CANCELAR"},
    {"E4", "Salir", "SALIR"},     {"T1", "Nueva", "NUEVO"},          {"T2", "Ver/Modif.", "MODIFICAR"},
    {"T3", "Borrar", "CANCELAR"}, {"N1", "Nueva", "NUEVO"},          {"N2", "Ver/Modif.", "MODIFICAR"},
    {"N3", "Borrar", "CANCELAR"}, {"N4", "Recibo", "IMPRIMIR"},      {"N5", "I.R.P.F.", "ESCUDO2"},
};

bool openForm(const QString& table, bool isNew, const QString& title) {
    return moduleState().panelCommands->recordForm(table, isNew, title);
}

// Clears NewWorkerEmployer however the new-worker form ends.
class NewWorkerScope {
public:
    explicit NewWorkerScope(const QString& employer) { payroll::moduleState().NewWorkerEmployer = employer; }
    ~NewWorkerScope() { payroll::moduleState().NewWorkerEmployer.clear(); }
    NewWorkerScope(const NewWorkerScope&) = delete;
    NewWorkerScope& operator=(const NewWorkerScope&) = delete;
};

}  // namespace

void addPanelButtons(int W, int H) {
    for (const ButtonDef& def : kButtons) {
        const QString slot = QString::fromLatin1(def.slot);
        QZPRBTN(
            slot, QString::fromUtf8(def.caption), QString::fromLatin1(def.bitmap),
            [slot] { panelButtonAction(slot); }, W, H);
    }
}

void panelButtonAction(const QString& slot) {
    if (slot == QLatin1String("E1")) {
        QZPRACC([] { return openForm(kEmployers, true, records::QZCFG(kEmployers).newTitle); }, kEmployers,
                true);
    } else if (slot == QLatin1String("E2")) {
        QZPRACC([] { return openForm(kEmployers, false, records::QZCFG(kEmployers).editTitle); }, kEmployers);
    } else if (slot == QLatin1String("E3")) {
        QZPRACC(
            [] {
                QZPRBORRA(kEmployers);
                return false;
            },
            kEmployers);
    } else if (slot == QLatin1String("E4")) {
        if (moduleState().MainWindow) moduleState().MainWindow->close();
    } else if (slot == QLatin1String("T1")) {
        QZPRTRANUEVA();
    } else if (slot == QLatin1String("T2")) {
        QZPRACC([] { return openForm(kWorkers, false, records::QZCFG(kWorkers).editTitle); }, kWorkers);
    } else if (slot == QLatin1String("T3")) {
        QZPRACC(
            [] {
                QZPRBORRA(kWorkers);
                return false;
            },
            kWorkers);
    } else if (slot == QLatin1String("N1")) {
        QZPRACC(QZPRNOMNUEVA, kPayslips, true);
    } else if (!QZNOMOK()) {
        return;  // N2-N5 act only on a payslip row
    } else if (slot == QLatin1String("N2")) {
        const QString name = Database::require(kPayslips).fieldGet(QStringLiteral("Nombre")).text();
        const QString title = QStringLiteral("Nómina de ") + name.trimmed();
        QZPRACC([title] { return openForm(kPayslips, false, title); }, kPayslips);
    } else if (slot == QLatin1String("N3")) {
        QZPRACC([] { return moduleState().panelCommands->deleteRecord(kPayslips); }, kPayslips);
    } else if (slot == QLatin1String("N4")) {
        moduleState().panelCommands->receipt();
    } else if (slot == QLatin1String("N5")) {
        moduleState().panelCommands->withholding();
    }
}

void QZPRBORRA(const QString& table) {
    if (table == kEmployers) {
        if (Database::require(kEmployers).eof()) return;
        if (!Database::require(kWorkers).eof()) {
            kit::MsgStop(QStringLiteral("Este empleador tiene trabajadoras asignadas.") + kCrLf +
                             QStringLiteral("Borre o reasigne antes las trabajadoras."),
                         QStringLiteral("Borrar"));
            return;
        }
        moduleState().panelCommands->deleteRecord(kEmployers);
    } else if (table == kWorkers) {
        if (Database::require(kWorkers).eof()) return;
        if (!Database::require(kPayslips).eof()) {
            kit::MsgStop(QStringLiteral("Esta trabajadora tiene nóminas.") + kCrLf +
                             QStringLiteral("Borre antes sus nóminas."),
                         QStringLiteral("Borrar"));
            return;
        }
        moduleState().panelCommands->deleteRecord(kWorkers);
    }
}

void QZPRTRANUEVA() {
    runtime::WorkArea& employers = Database::require(kEmployers);
    if (employers.eof()) {
        kit::MsgInfo(QStringLiteral("Elija antes un empleador."), QStringLiteral("Trabajadoras"));
        return;
    }
    NewWorkerScope creating(employers.fieldGet(QStringLiteral("NumCliente")).text());
    QZPRACC([] { return openForm(kWorkers, true, records::QZCFG(kWorkers).newTitle); }, kWorkers, true);
}

bool QZPRNOMNUEVA() {
    // The batch reopens the tables exclusively: not under a document waiting for its preview.
    if (printing::refusedWhilePreviewOpen(QStringLiteral("Nóminas"))) return false;
    runtime::WorkArea& workers = Database::require(kWorkers);
    if (workers.eof() || workers.fieldGet(QStringLiteral("ClaveTra")).text().trimmed().isEmpty()) {
        kit::MsgInfo(QStringLiteral("Elija antes una trabajadora con empleador."), QStringLiteral("Nóminas"));
        return false;
    }
    QString key = workers.fieldGet(QStringLiteral("ClaveTra")).text();
    const QString name = workers.fieldGet(QStringLiteral("NombreTra")).text().trimmed();
    const std::optional<payroll::MonthChoice> choice =
        moduleState().panelCommands->monthPrompt(QStringLiteral("Nueva nómina"), name);
    if (!choice) return false;
    if (choice->allRelations) {
        const QString question = QStringLiteral("Calcular todas las nóminas de ") + choice->month +
                                 QStringLiteral(" de todas las empresas y relaciones con días de alta?") +
                                 kCrLf +
                                 QStringLiteral(
                                     "Se comprobará si existen nóminas y se avisará antes de "
                                     "eliminar/regenerar. ¿Continuar?");
        if (!kit::MsgYesNo(question, QStringLiteral("Confirmar cálculo de todas"))) return false;
        key.clear();
    }
    return moduleState().panelCommands->batchPayroll(choice->month, key);
}

}  // namespace shell
