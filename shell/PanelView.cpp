#include "shell/PanelView.h"

#include <QHeaderView>
#include <QPainter>

namespace shell {

void PanelView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    painter.setPen(Qt::black);
    const int bottom = viewport()->height();
    for (int column = 0; column < horizontalHeader()->count(); ++column) {
        if (isColumnHidden(column)) continue;
        // A column at 100 that is 50 wide gets its line at 149, its own last pixel.
        const int x = columnViewportPosition(column) + columnWidth(column) - 1;
        if (x >= 0 && x < viewport()->width()) painter.drawLine(x, 0, x, bottom);
    }
}

}  // namespace shell
