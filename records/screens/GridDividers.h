#pragma once
// Vertical lines between the columns of a list's grid over the grid's whole
// height, below the last row too, and over its frozen columns as well: a
// transparent layer over the rows' area that the mouse passes through.
#include <QColor>

namespace kit {
class Browse;
}

namespace records {

void addWholeHeightDividers(kit::Browse& browse, const QColor& colour);

}  // namespace records
