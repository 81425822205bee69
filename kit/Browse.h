#pragma once
// A browse: a grid over a BrowseSource with whole-row selection, colours by row
// callback and for the current row with and without focus, frozen columns,
// header and double-click callbacks, a change callback on every row change, and
// an incremental search box. The browse is one stop in its window's tab order.
#include <QLineEdit>
#include <QTableView>

#include <memory>
#include <vector>

#include "kit/BrowseSource.h"
#include "kit/controls/Control.h"

namespace kit {

struct BrowseColumn {
    QString header;
    int width = 80;  // pixels
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

struct RowColors {
    QColor text;        // invalid: the browse's default
    QColor background;  // invalid: the browse's default
};

class BrowseModel;

class Browse : public Control {
public:
    static Browse& of(Form& form, int id, BrowseSource& source);
    static Browse& create(Form& form, const QRect& rect, BrowseSource& source, int id = 0);
    Browse(QTableView* view, BrowseSource& source);
    ~Browse() override;

    Browse& setColumns(std::vector<BrowseColumn> columns);
    Browse& setHeaderHeight(int pixels);
    Browse& setRowHeight(int pixels);
    Browse& setHeaderColors(const QColor& text, const QColor& background);
    Browse& setRowColors(std::function<RowColors(int row)> colors);
    // Vertical lines between columns in this colour, no horizontal ones.
    Browse& setDividers(const QColor& colour);
    // The current row's colours while the browse has the focus and while not; an invalid
    // colour leaves the row's own.
    Browse& setCurrentRowColors(RowColors focused, RowColors unfocused);
    // The first `count` columns stay in place on horizontal scroll.
    Browse& setFrozenColumns(int count);
    Browse& onChange(std::function<void()> action);
    Browse& onDoubleClick(std::function<void()> action);
    Browse& onHeaderClick(std::function<void(int column)> action);
    // Typing in `box` moves to the first row not below its text (a soft seek).
    Browse& attachSearch(QLineEdit* box);

    int rowCount() const;
    int currentRow() const { return current_; }  // -1 when empty
    qint64 currentRecord() const;
    // Moves to a row; the change callback runs only when asked.
    void goToRow(int row, bool runChange = true);
    void goTop(bool runChange = true) { goToRow(0, runChange); }
    void goBottom(bool runChange = true) { goToRow(rowCount() - 1, runChange); }
    // Re-reads the source (row count and cells); the current record is kept when
    // it is still there.
    void refresh() override;

    QTableView* view() const { return view_; }
    QTableView* frozenView() const { return frozen_; }
    bool focused() const;
    RowColors colorsOf(int row) const;

private:
    // Runs a read done during a paint; false (and one report later) when it failed.
    bool readWhilePainting(const std::function<void()>& read) const;
    void currentChanged(int row);
    void layoutFrozen();

    QTableView* view_;
    QTableView* frozen_ = nullptr;
    BrowseSource& source_;
    std::unique_ptr<BrowseModel> model_;
    std::vector<BrowseColumn> columns_;
    std::function<RowColors(int)> rowColors_;
    RowColors focusedColors_{Qt::white, QColor(0, 120, 215)};
    RowColors unfocusedColors_{Qt::black, QColor(205, 205, 205)};
    std::function<void()> onChange_;
    std::function<void()> onDoubleClick_;
    std::function<void(int)> onHeaderClick_;
    int current_ = -1;
    qint64 currentId_ = 0;
    int frozenCount_ = 0;
    bool quiet_ = false;
    mutable bool errorReported_ = false;

    friend class BrowseModel;
};

}  // namespace kit
