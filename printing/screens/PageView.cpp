#include "printing/screens/PageView.h"

#include <QKeyEvent>
#include <QPainter>

#include "kit/PageFiles.h"
#include "kit/VirtualKeys.h"
#include "kit/services/ErrorHandler.h"

namespace printing {

PageView::PageView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);  // the magnifier of the original; Qt has none of its own
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageView::setPage(const QString& file) {
    file_ = file;
    picture_ = file.isEmpty() ? QPicture() : kit::loadPage(file);
    update();
}

void PageView::setZoomed(bool zoomed) {
    zoomed_ = zoomed;
    if (!zoomed) {
        originX_ = originY_ = 0;
        factor_ = 1;
    }
    update();
}

void PageView::setFactor(int factor) {
    factor_ = qMax(1, factor);
    update();
}

void PageView::setOriginX(double tenths) {
    originX_ = qBound(0.0, tenths, 10.0);
    update();
}

void PageView::setOriginY(double tenths) {
    originY_ = qBound(0.0, tenths, 10.0);
    update();
}

QRectF PageView::pageRect() const {
    if (!zoomed_) return QRectF(rect());
    const QRect bounds = picture_.boundingRect();
    const double ratio = bounds.width() > 0 ? double(bounds.height()) / bounds.width() : 297.0 / 210.0;
    const double w = double(width()) * factor_;
    const double h = w * ratio;
    const double left = -originX_ / 10.0 * qMax(0.0, w - width());
    const double top = -originY_ / 10.0 * qMax(0.0, h - height());
    return QRectF(left, top, w, h);
}

void PageView::paintEvent(QPaintEvent*) {
    // Drawn on an image at the pictures' own resolution, so that texts keep their size.
    QImage canvas = kit::pageCanvas(size());
    if (!file_.isEmpty()) {
        QPainter page(&canvas);
        page.setRenderHint(QPainter::Antialiasing);
        page.setRenderHint(QPainter::TextAntialiasing);
        page.setRenderHint(QPainter::SmoothPixmapTransform);
        kit::playPage(page, picture_, pageRect());
    }
    QPainter painter(this);
    painter.drawImage(0, 0, canvas);
    painter.setPen(QColor(96, 96, 96));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PageView::mouseDoubleClickEvent(QMouseEvent*) {
    if (onDoubleClick) kit::guarded(onDoubleClick);
}

void PageView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_P && (event->modifiers() & Qt::ControlModifier)) {
        if (onPrintKey) kit::guarded(onPrintKey);
        event->accept();
        return;
    }
    if (onKey) {
        const int key = kit::virtualKey(*event);
        kit::guarded([&] { onKey(key); });
    }
    event->accept();
}

void PageView::wheelEvent(QWheelEvent* event) {
    const int keys = (event->buttons() & Qt::MiddleButton) ? kMiddleButton : 0;
    const int delta = event->angleDelta().y();
    if (onWheel) kit::guarded([&] { onWheel(keys, delta); });
    event->accept();
}

}  // namespace printing
