#pragma once
// The Qt side of a browse: the table model reading cells from the browse's source
// (only for the rows the view paints) and the row delegate (whole-row colours,
// no focus rectangle, optional vertical dividers). Used by Browse only.
#include <QAbstractTableModel>
#include <QPainter>
#include <QStyledItemDelegate>

namespace kit {

class Browse;

class BrowseModel : public QAbstractTableModel {
public:
    explicit BrowseModel(Browse& browse) : browse_(browse) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Re-reads the row count (a model reset).
    void reload();
    void rowChanged(int row);
    void allChanged();

private:
    Browse& browse_;
    int rows_ = 0;
};

// Whole-row look without Qt's focus rectangle: the current row's colours say it.
// Vertical dividers only (when given a colour) are drawn here too.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (divider.isValid()) {
            painter->save();
            painter->setPen(divider);
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
            painter->restore();
        }
    }
    QColor divider;
};

}  // namespace kit
