#pragma once
// Page files: each recorded page is a Qt picture whose bounding rectangle is the whole printable
// area of the device it was recorded for (0, 0, nHorzRes, nVertRes), so that whoever plays it
// stretches the page, not the items drawn on it. A picture plays its texts true to size only on
// a device of the dots per inch it was recorded at (pagePictureDpi()): images and PDF files made
// to show or print pages are made at that resolution.
#include <QImage>
#include <QPicture>
#include <QRectF>
#include <QString>

class QPainter;

namespace kit {

int pagePictureDpi();

// The page of a file; an empty picture when the file cannot be read.
QPicture loadPage(const QString& file);

// Plays the page stretched into the target rectangle of the painter's device.
void playPage(QPainter& painter, const QPicture& page, const QRectF& target);

// An image of that size at pagePictureDpi(), filled white.
QImage pageCanvas(QSize size);

// The thumbnail of a page: width x height, a black one-pixel border, white inside, the page
// stretched over it (PAGEBITMAP).
QImage pageThumbnail(const QString& file, int width, int height);

}  // namespace kit
