#include "kit/BuiltinBitmaps.h"

#include <QFile>

namespace kit {

QPixmap builtinBitmap(const QString& name) {
    const QString path = QStringLiteral(":/kit/bitmaps/") + name.toLower() + QStringLiteral(".png");
    if (!QFile::exists(path)) return QPixmap();
    return QPixmap(path);
}

}  // namespace kit
