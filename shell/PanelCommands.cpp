#include "shell/PanelCommands.h"

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "backup/screens/SiblingFolderDialog.h"
#include "datastore/IndexRebuild.h"
#include "payroll/BatchPayroll.h"
#include "printing/Receipt.h"
#include "printing/screens/WithholdingWindow.h"
#include "records/Deletion.h"
#include "records/screens/FullList.h"
#include "records/screens/RecordForm.h"

namespace shell {

bool PanelCommands::recordForm(const QString& table, bool isNew, const QString& title) {
    return records::QZFICHA(table, isNew, title);
}

bool PanelCommands::deleteRecord(const QString& table) {
    return records::QZBORRA(table);
}

void PanelCommands::receipt() {
    printing::QZRECIBO();
}

void PanelCommands::withholding() {
    printing::QZIRPF();
}

std::optional<payroll::MonthChoice> PanelCommands::monthPrompt(const QString& title, const QString& text) {
    return payroll::QZPIDEMES(title, text);
}

bool PanelCommands::batchPayroll(const QString& month, const QString& relationKey) {
    return payroll::QZNOMLOTE(month, relationKey);
}

void PanelCommands::workersList() {
    records::QZTRABAJADORAS();
}

void PanelCommands::ratesList() {
    records::QZTABLAS();
}

void PanelCommands::siblingFolder() {
    backup::QZRUTAVELARNO();
}

void PanelCommands::reindex() {
    datastore::QZPIDEREINDEX();
}

void PanelCommands::backup() {
    backup::QZCOPIAZIP();
}

void PanelCommands::restore() {
    (void)backup::QZRESTAURA();
}

}  // namespace shell
