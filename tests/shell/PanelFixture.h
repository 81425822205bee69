#pragma once
// A main panel on a temporary data folder: the four tables prepared and open
// shared, a main window of a known client size, records added through the work
// areas, and the panel's widgets driven as a user does (clicks on rows and buttons).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "datastore/MaintenanceMode.h"
#include "kit/Browse.h"
#include "kit/MainWindow.h"
#include "runtime/Value.h"
#include "shell/PanelCommands.h"
#include "shell/PanelState.h"
#include "tests/shell/ScriptedShell.h"
#include "tests/support/Printers.h"

using namespace datastore;
using namespace shell;

class PanelFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Prepares the tables in the temporary folder (copying fixture files first when given).
    void prepareFolder(const QString& copyFrom = {});
    // Opens the main window with a client area of that size and builds the panel.
    void buildPanel(int width = 1000, int height = 600);
    // Resizes the client area and lets the resize handler run.
    void resizeClient(int width, int height);

    // Appends a record and answers its number.
    static uint32_t add(const QString& table, const std::map<QString, runtime::Value>& fields);
    static uint32_t addEmployer(const QString& number, const QString& name);
    static uint32_t addWorker(const QString& number, const QString& name, const QString& relation,
                              const QString& leftOn = {});
    static uint32_t addPayslip(const QString& relation, const QString& month, int days, const char* pay,
                               const char* socialSecurity = "0", const char* withholding = "0",
                               const char* net = "0");
    // Deletes a record as the deletion does (record lock, delete, commit).
    static bool deleteCurrent(const QString& table);

    // What the user sees.
    static QTableView* view(kit::Browse* browse) { return browse->view(); }
    static QString cell(kit::Browse* browse, int row, int column);
    static QColor background(kit::Browse* browse, int row);
    static int rows(kit::Browse* browse) { return browse->rowCount(); }
    static QAbstractButton* button(const QString& slot);
    static QWidget* control(const QString& slot);
    static uint32_t recno(const QString& table);

    // What the user does.
    static void clickRow(kit::Browse* browse, int row);
    static void doubleClickRow(kit::Browse* browse, int row);
    static void press(const QString& slot);

    QTemporaryDir dir_;
    QString oldCwd_;
    test_support::ScriptedPanelCommands commands_;
    std::unique_ptr<kit::MainWindow> window_;
};
