#include "kit/PageFiles.h"

#include <QPainter>

namespace kit {

int pagePictureDpi() {
    static const int dpi = QPicture().logicalDpiY();
    return dpi;
}

QPicture loadPage(const QString& file) {
    QPicture page;
    if (!page.load(file)) return QPicture();
    return page;
}

void playPage(QPainter& painter, const QPicture& page, const QRectF& target) {
    const QRect bounds = page.boundingRect();
    if (bounds.width() <= 0 || bounds.height() <= 0) return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / bounds.width(), target.height() / bounds.height());
    painter.translate(-bounds.topLeft());
    painter.drawPicture(0, 0, page);
    painter.restore();
}

QImage pageCanvas(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMetre = qRound(pagePictureDpi() / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    return image;
}

QImage pageThumbnail(const QString& file, int width, int height) {
    QImage image = pageCanvas(QSize(width, height));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    playPage(painter, loadPage(file), QRectF(0, 0, width, height));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, width - 1, height - 1);
    return image;
}

}  // namespace kit
