#pragma once
// What a browse shows: rows by position (0-based) in the source's order and scope.
// The browse asks only for the cells it paints, so a source over a table cursor
// positions the cursor for the rows on screen only. Plain Qt Core: program code
// adapts its cursors and arrays to it without seeing any widget.
#include <QString>
#include <QStringList>

#include <vector>

namespace kit {

class BrowseSource {
public:
    virtual ~BrowseSource() = default;
    virtual int rowCount() const = 0;
    virtual QString cell(int row, int column) const = 0;
    // Identity of the row's record (a record number); stays with the record when
    // rows move. The row position plus one by default.
    virtual qint64 recordId(int row) const { return row + 1; }
    // Position of a record after a refresh; -1 when it left the scope.
    virtual int rowOfRecord(qint64 id) const;
    // Makes `row` the source's current row (a cursor moves its record pointer).
    virtual void goTo(int /*row*/) {}
    // The row an incremental search lands on: the first key not below `prefix`
    // (a soft seek in the current order); -1 when the source cannot search.
    virtual int seek(const QString& /*prefix*/) const { return -1; }
};

// An in-memory array of rows, each a list of cell texts. The browse reads the
// vector the caller owns, so changes show on the next refresh.
class ArraySource : public BrowseSource {
public:
    explicit ArraySource(const std::vector<QStringList>& rows) : rows_(rows) {}
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    QString cell(int row, int column) const override;
    // Soft seek on the first column, which must be in ascending order.
    int seek(const QString& prefix) const override;

private:
    const std::vector<QStringList>& rows_;
};

}  // namespace kit
