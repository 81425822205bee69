#include "records/screens/GridDividers.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

#include "kit/Browse.h"

namespace records {

namespace {

class DividerLayer : public QWidget {
public:
    DividerLayer(QTableView* view, QTableView* frozen, const QColor& colour)
        : QWidget(view), view_(view), frozen_(frozen), colour_(colour) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        view->viewport()->installEventFilter(this);
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
        connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { update(); });
        follow();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) follow();
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(colour_);
        const int frozenWidth = frozen_ && frozen_->isVisible() ? frozen_->width() : 0;
        QHeaderView* header = view_->horizontalHeader();
        for (int column = 0; column < header->count(); ++column) {
            if (view_->isColumnHidden(column)) continue;
            const bool isFrozen = frozen_ && !frozen_->isColumnHidden(column);
            // A frozen column stays where the frozen view shows it; the others scroll.
            const int left =
                isFrozen ? frozen_->columnViewportPosition(column) : view_->columnViewportPosition(column);
            const int x = left + view_->columnWidth(column) - 1;
            if (!isFrozen && x < frozenWidth) continue;  // scrolled under the frozen columns
            if (x >= 0 && x < width()) painter.drawLine(x, 0, x, height());
        }
    }

private:
    // Covers the rows' area (not the header) and stays above the frozen columns, which lie over it.
    void follow() {
        setGeometry(view_->viewport()->geometry());
        raise();
    }

    QTableView* view_;
    QTableView* frozen_;
    QColor colour_;
};

}  // namespace

void addWholeHeightDividers(kit::Browse& browse, const QColor& colour) {
    auto* layer = new DividerLayer(browse.view(), browse.frozenView(), colour);
    layer->show();
}

}  // namespace records
