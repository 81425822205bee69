#include "kit/controls/TextFilter.h"

#include "runtime/Cp1252.h"

namespace kit {

bool isWindows1252(QChar c) {
    // Typed text never holds the C1 controls Windows-1252 leaves undefined.
    return runtime::isCp1252(c) && !(c.unicode() >= 0x80 && c.unicode() <= 0x9F);
}

QString keepWindows1252(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (isWindows1252(c)) kept.append(c);
    return kept;
}

}  // namespace kit
