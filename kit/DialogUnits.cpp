#include "kit/DialogUnits.h"

#include <QFontMetrics>

#include <cmath>

namespace kit {

namespace {
int rounded(double value) {
    return static_cast<int>(std::lround(value));
}
}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // Windows takes the average width of the 52 letters as the base unit.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // At least 1, so that a font without usable metrics does not shrink everything to nothing.
    charWidth_ = qMax(1, rounded(metrics.horizontalAdvance(letters) / 52.0));
    lineHeight_ = qMax(1, metrics.height());
}

int DialogUnits::x(double units) const {
    return rounded(units * charWidth_ / 4.0);
}
int DialogUnits::y(double units) const {
    return rounded(units * lineHeight_ / 8.0);
}

QSize DialogUnits::size(double width, double height) const {
    return {x(width), y(height)};
}

QRect DialogUnits::rect(double left, double top, double width, double height) const {
    // Position and size are rounded separately: at width 7, left 2 and width 2 give 4 + 4 = 8,
    // while x(4) is 7.
    return {x(left), y(top), x(width), y(height)};
}

QPoint DialogUnits::cell(double row, double column) const {
    return {rounded(column * charWidth_), rounded(row * lineHeight_)};
}

QRect DialogUnits::atCell(double row, double column, double width, double height) const {
    return {cell(row, column), size(width, height)};
}

}  // namespace kit
