#pragma once
// What the main panel and the main menu call in the subsystems built on top of
// the shell (record forms, deletion, lists, reports, backup, month prompt and
// batch payroll). The program's own commands are this class's; a command whose
// subsystem is not built yet does nothing and changes nothing. Tests install
// commands of their own in the shell's module state.
#include <QString>

#include <optional>

#include "payroll/screens/MonthPrompt.h"

namespace shell {

class PanelCommands {
public:
    virtual ~PanelCommands() = default;
    // QZFICHA: the record form of the table's current record (or a new one);
    // true when a record was saved, the table left on it.
    virtual bool recordForm(const QString& table, bool isNew, const QString& title);
    // QZBORRA: confirmation and deletion of the table's current record; true when deleted.
    virtual bool deleteRecord(const QString& table);
    virtual void receipt();  // QZRECIBO of the current payslip
    // QZIRPF: the withholding window of the selected employer.
    virtual void withholding();
    // QZPIDEMES: the month prompt; nothing when cancelled.
    virtual std::optional<payroll::MonthChoice> monthPrompt(const QString& title, const QString& text);
    // QZNOMLOTE: the batch payroll of a month for a relation key (empty: all); true on success.
    virtual bool batchPayroll(const QString& month, const QString& relationKey);

    // Menu items.
    virtual void workersList();    // QZTRABAJADORAS
    virtual void ratesList();      // QZTABLAS
    virtual void siblingFolder();  // QZRUTAVELARNO
    virtual void reindex();        // QZPIDEREINDEX
    virtual void backup();         // QZCOPIAZIP
    virtual void restore();        // QZRESTAURA
};

}  // namespace shell
