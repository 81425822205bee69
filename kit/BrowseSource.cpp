#include "kit/BrowseSource.h"

namespace kit {

int BrowseSource::rowOfRecord(qint64 id) const {
    const int count = rowCount();
    for (int row = 0; row < count; ++row)
        if (recordId(row) == id) return row;
    return -1;
}

QString ArraySource::cell(int row, int column) const {
    if (row < 0 || row >= rowCount()) return {};
    const QStringList& cells = rows_[size_t(row)];
    return column >= 0 && column < cells.size() ? cells[column] : QString();
}

int ArraySource::seek(const QString& prefix) const {
    int row = 0;
    for (const QStringList& cells : rows_) {
        const QString key = cells.isEmpty() ? QString() : cells.front();
        if (key.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) >= 0) return row;
        ++row;
    }
    return rows_.empty() ? -1 : rowCount() - 1;
}

}  // namespace kit
