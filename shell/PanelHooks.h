#pragma once
// What the main panel and the main menu call in the subsystems built on top of
// the shell (record forms, deletion, lists, reports, backup, month prompt and
// batch payroll). Each default does what is right while that subsystem is
// absent: nothing opens and nothing is changed; start-up installs the real ones.
// The record form, the month prompt and the batch payroll are already the real ones.
#include <QString>

#include <functional>
#include <optional>

#include "payroll/BatchPayroll.h"
#include "records/RecordForm.h"

struct PanelHooks {
    // QZFICHA: the record form of the table's current record (or a new one);
    // true when a record was saved, the table left on it.
    std::function<bool(const QString& table, bool isNew, const QString& title)> recordForm = QZFICHA;
    // QZBORRA: confirmation and deletion of the table's current record; true when deleted.
    std::function<bool(const QString& table)> deleteRecord = [](const QString&) { return false; };
    std::function<void()> receipt = [] {};      // QZRECIBO of the current payslip
    std::function<void()> withholding = [] {};  // QZIRPF
    // QZPIDEMES: the month prompt; nothing when cancelled.
    std::function<std::optional<MonthChoice>(const QString& title, const QString& text)> monthPrompt =
        QZPIDEMES;
    // QZNOMLOTE: the batch payroll of a month for a relation key (empty: all); true on success.
    std::function<bool(const QString& month, const QString& relationKey)> batchPayroll = QZNOMLOTE;

    // Menu items.
    std::function<void()> workersList = [] {};    // QZTRABAJADORAS
    std::function<void()> ratesList = [] {};      // QZTABLAS
    std::function<void()> siblingFolder = [] {};  // QZRUTAVELARNO
    std::function<void()> reindex = [] {};        // QZPIDEREINDEX
    std::function<void()> backup = [] {};         // QZCOPIAZIP
    std::function<void()> restore = [] {};        // QZRESTAURA
};

PanelHooks& panelHooks();
