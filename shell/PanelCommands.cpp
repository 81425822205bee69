#include "shell/PanelCommands.h"

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "payroll/BatchPayroll.h"
#include "records/screens/RecordForm.h"

namespace shell {

bool PanelCommands::recordForm(const QString& table, bool isNew, const QString& title) {
    return records::QZFICHA(table, isNew, title);
}

std::optional<payroll::MonthChoice> PanelCommands::monthPrompt(const QString& title, const QString& text) {
    return payroll::QZPIDEMES(title, text);
}

bool PanelCommands::batchPayroll(const QString& month, const QString& relationKey) {
    return payroll::QZNOMLOTE(month, relationKey);
}

void PanelCommands::backup() {
    backup::QZCOPIAZIP();
}

void PanelCommands::restore() {
    (void)backup::QZRESTAURA();
}

}  // namespace shell
