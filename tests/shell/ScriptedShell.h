#pragma once
// Doubles of what the shell calls in the other subsystems: each step or command runs the function
// a test set for it, else the program's own. A double is installed in the shell's module state
// while it lives.
#include <functional>
#include <optional>

#include "shell/ModuleState.h"
#include "shell/PanelCommands.h"
#include "shell/StartupSteps.h"

namespace test_support {

class ScriptedStartupSteps : public shell::StartupSteps {
public:
    ScriptedStartupSteps() : previous_(shell::moduleState().startupSteps) {
        shell::moduleState().startupSteps = this;
    }
    ~ScriptedStartupSteps() override { shell::moduleState().startupSteps = previous_; }
    ScriptedStartupSteps(const ScriptedStartupSteps&) = delete;
    ScriptedStartupSteps& operator=(const ScriptedStartupSteps&) = delete;

    struct {
        std::function<void()> readSiblingFolder;
        std::function<bool()> startupReindex;
        std::function<bool()> prepareTables;
        std::function<void()> mainPanel;
        std::function<void()> todaysNote;
        std::function<void()> calculator;
        std::function<void()> agenda;
    } on;

    void readSiblingFolder() override {
        on.readSiblingFolder ? on.readSiblingFolder() : StartupSteps::readSiblingFolder();
    }
    bool startupReindex() override {
        return on.startupReindex ? on.startupReindex() : StartupSteps::startupReindex();
    }
    bool prepareTables() override {
        return on.prepareTables ? on.prepareTables() : StartupSteps::prepareTables();
    }
    void mainPanel() override { on.mainPanel ? on.mainPanel() : StartupSteps::mainPanel(); }
    void todaysNote() override { on.todaysNote ? on.todaysNote() : StartupSteps::todaysNote(); }
    void calculator() override { on.calculator ? on.calculator() : StartupSteps::calculator(); }
    void agenda() override { on.agenda ? on.agenda() : StartupSteps::agenda(); }

private:
    shell::StartupSteps* previous_;
};

class ScriptedPanelCommands : public shell::PanelCommands {
public:
    ScriptedPanelCommands() : previous_(shell::moduleState().panelCommands) {
        shell::moduleState().panelCommands = this;
    }
    ~ScriptedPanelCommands() override { shell::moduleState().panelCommands = previous_; }
    ScriptedPanelCommands(const ScriptedPanelCommands&) = delete;
    ScriptedPanelCommands& operator=(const ScriptedPanelCommands&) = delete;

    struct {
        std::function<bool(const QString& table, bool isNew, const QString& title)> recordForm;
        std::function<bool(const QString& table)> deleteRecord;
        std::function<void()> receipt, withholding;
        std::function<std::optional<payroll::MonthChoice>(const QString& title, const QString& text)>
            monthPrompt;
        std::function<bool(const QString& month, const QString& relationKey)> batchPayroll;
        std::function<void()> workersList, ratesList, siblingFolder, reindex, backup, restore;
    } on;

    bool recordForm(const QString& table, bool isNew, const QString& title) override {
        return on.recordForm ? on.recordForm(table, isNew, title)
                             : PanelCommands::recordForm(table, isNew, title);
    }
    bool deleteRecord(const QString& table) override {
        return on.deleteRecord ? on.deleteRecord(table) : PanelCommands::deleteRecord(table);
    }
    void receipt() override { on.receipt ? on.receipt() : PanelCommands::receipt(); }
    void withholding() override { on.withholding ? on.withholding() : PanelCommands::withholding(); }
    std::optional<payroll::MonthChoice> monthPrompt(const QString& title, const QString& text) override {
        return on.monthPrompt ? on.monthPrompt(title, text) : PanelCommands::monthPrompt(title, text);
    }
    bool batchPayroll(const QString& month, const QString& relationKey) override {
        return on.batchPayroll ? on.batchPayroll(month, relationKey)
                               : PanelCommands::batchPayroll(month, relationKey);
    }
    void workersList() override { on.workersList ? on.workersList() : PanelCommands::workersList(); }
    void ratesList() override { on.ratesList ? on.ratesList() : PanelCommands::ratesList(); }
    void siblingFolder() override { on.siblingFolder ? on.siblingFolder() : PanelCommands::siblingFolder(); }
    void reindex() override { on.reindex ? on.reindex() : PanelCommands::reindex(); }
    void backup() override { on.backup ? on.backup() : PanelCommands::backup(); }
    void restore() override { on.restore ? on.restore() : PanelCommands::restore(); }

private:
    shell::PanelCommands* previous_;
};

}  // namespace test_support
