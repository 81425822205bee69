#pragma once
// Coordinates of dialogs and controls not given in pixels: dialog units (a
// quarter of the font's average character width across, an eighth of its height
// down, as Windows dialog templates count) and text rows and columns (one line
// height down, one average character width across).
#include <QFont>
#include <QRect>

namespace kit {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int x(double units) const;  // dialog units across -> pixels
    int y(double units) const;  // dialog units down -> pixels
    QSize size(double width, double height) const;
    QRect rect(double left, double top, double width, double height) const;
    // A text row and column (fractions allowed) -> the pixel position.
    QPoint cell(double row, double column) const;
    // Placed at a text row and column, sized in dialog units.
    QRect atCell(double row, double column, double width, double height) const;

    int charWidth() const { return charWidth_; }
    int lineHeight() const { return lineHeight_; }

private:
    int charWidth_;
    int lineHeight_;
};

}  // namespace kit
