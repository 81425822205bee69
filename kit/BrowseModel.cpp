#include "kit/BrowseModel.h"

#include "kit/Browse.h"
#include "kit/services/ErrorHandler.h"

namespace kit {

int BrowseModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(browse_.columns_.size());
}

QVariant BrowseModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    switch (role) {
        case Qt::DisplayRole: {
            QString text;
            browse_.readWhilePainting([&] { text = browse_.source_.cell(row, index.column()); });
            return text;
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(browse_.columns_[size_t(index.column())].alignment);
        case Qt::ForegroundRole: {
            const QColor c = browse_.colorsOf(row).text;
            return c.isValid() ? QVariant(c) : QVariant();
        }
        case Qt::BackgroundRole: {
            const QColor c = browse_.colorsOf(row).background;
            return c.isValid() ? QVariant(c) : QVariant();
        }
        default:
            return {};
    }
}

QVariant BrowseModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < int(browse_.columns_.size()))
        return browse_.columns_[size_t(section)].header;
    return {};
}

void BrowseModel::reload() {
    beginResetModel();
    // A source that fails to count gives an empty grid.
    rows_ = guardedOr(0, [&] { return browse_.source_.rowCount(); });
    endResetModel();
}

void BrowseModel::rowChanged(int row) {
    if (row >= 0 && row < rows_) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void BrowseModel::allChanged() {
    if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

}  // namespace kit
