#pragma once
// The full-window lists: a whole table shown in the main window in place of
// the main panel, under a title bar in the table's colour, with an explorer bar
// of links on the left (and the record count, and for the workers the
// incremental search) and the grid on the right. At most one is open; it does
// not block the program, and closing it (its " Salir", Esc, another list,
// maintenance mode) brings the main panel back re-selected.
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTableView>

#include <functional>

#include "kit/ExplorerBar.h"
#include "kit/controls/Get.h"
#include "records/FullLists.h"
#include "runtime/Value.h"

namespace kit {
class Browse;
}  // namespace kit

namespace records {

class FullListSource;

// The menu's "Trabajadoras (lista completa)" and "Tablas por año": closes an
// open list, hides the main panel and opens the list of the table.
void QZTRABAJADORAS();
void QZTABLAS();
// Opens the full-window list of HTRABAJA or HTABLAS in the main window (an
// open list is closed first); nothing without a main window.
void QZBROWSE(const QString& table);
// Closes the open list and brings the main panel back; nothing when none is open.
void QZBROWSEFIN();

class FullList;
// The open list, null when none is.
FullList* openFullList();

class FullList : public QObject {
public:
    FullList(const FullListDefinition& definition, QWidget* client);

    const FullListDefinition& definition() const { return definition_; }
    QWidget* titleBar() const { return titleBar_; }
    kit::ExplorerBar* explorerBar() const { return bar_; }
    QLabel* recordCount() const { return count_; }
    QLabel* searchCaption() const { return caption_; }  // null without search
    kit::Get* searchBox() const { return search_; }     // null without search
    kit::Browse& browse() const { return *browse_; }
    QTableView* grid() const;

    // Hides and lets go every widget of the list and gives the main window its keys back.
    void close();

    // Re-reads the rows and stands on the table's current record (the first row when it is gone).
    void redisplay();
    // Shows the number of rows again.
    void showRecordCount();
    // A click on the header of a column with an order: that order in force, its caption, the first record.
    void QZORDEN(int column);
    // The search box changed: its text sought in the current order.
    void QZBUSCATECLA();

    // The rate tables' links.
    void newRateTable();
    void editRateTable();
    void deleteRateTable();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTitleBar(int width);
    void buildExplorerBar(int height);
    void buildSearch(kit::ExplorerSection& section);
    void buildGrid();
    void QZESTILOLISTA();
    void placeGrid();
    // Makes the grid's current row the table's record again (something may have moved it).
    void standOnSelection();
    // Runs a record form, then redisplays the list and gives the grid the focus.
    void afterForm(const std::function<void()>& form);

    const FullListDefinition& definition_;
    QPointer<QWidget> client_;
    QPointer<QWidget> titleBar_;
    QPointer<kit::ExplorerBar> bar_;
    QPointer<QLabel> count_;
    QPointer<QLabel> caption_;
    QPointer<kit::Get> search_;
    QPointer<QTableView> gridView_;
    kit::Browse* browse_ = nullptr;
    FullListSource* source_ = nullptr;
    runtime::Value searchText_;
};

}  // namespace records
