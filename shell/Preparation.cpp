#include "shell/Preparation.h"
#include "shell/ModuleState.h"

#include "backup/Restore.h"
#include "datastore/ModuleState.h"
#include "datastore/StartupUpgrades.h"
#include "payroll/InstallJournal.h"
#include "payroll/OfficialTables.h"
#include "utilities/AgendaNotes.h"

namespace shell {

namespace {

class ProgramPreparation : public datastore::PreparationSteps {
public:
    // Table preparation finishes an interrupted restore first, then an
    // interrupted batch install.
    bool restoreRecovery() override { return backup::QZRESRECUPERA(); }
    bool payrollRecovery() override { return payroll::QZNOMRECUPERA(); }
    // The start-up upgrades of older data folders.
    bool workerFieldUpgrade() override { return datastore::QZMIGRA36(QStringLiteral("HTRABAJA")); }
    bool workerTagUpgrade() override { return datastore::QZTAGBAJA(); }
    bool payslipTagUpgrades() override { return datastore::QZTAGNOMDESC() && datastore::QZTAGIRPF(); }
    void keyFill() override { datastore::QZRELLENA12(); }
    // The built-in official years (a failure there is reported and start-up goes on).
    void officialTables() override { payroll::QZTABLASOFICIALES(); }
    // The notes table: created when missing, its structure checked.
    bool notesTable() override { return utilities::QZNOTASPREPARA(); }
};

ProgramPreparation programPreparation;

}  // namespace

void installProgramPreparation() {
    datastore::moduleState().preparationSteps = &programPreparation;
}

}  // namespace shell
