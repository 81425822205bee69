#pragma once
// The kit's own bitmaps (the preview's toolbar and menu images: "top2", "printer", ...), built
// into the program; names are matched without regard to case. A null pixmap for an unknown name.
#include <QPixmap>
#include <QString>

namespace kit {

QPixmap builtinBitmap(const QString& name);

}  // namespace kit
