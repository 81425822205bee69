/*
 * Makes fonts from a face and a height, registering replacement faces before the first one is
 * built. Point sizes are turned into pixels and then follow the same path.
 */
#include "kit/Fonts.h"

#include "kit/Screen.h"

#include <QStringList>

namespace kit {

namespace {
void registerSubstitutes() {
    // A static initialiser runs once, so repeated calls do not add the same substitutes again.
    static const bool done = [] {
        const QStringList sans = {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans"),
                                  QStringLiteral("Liberation Sans")};
        QFont::insertSubstitutions(QStringLiteral("Segoe UI"), sans);
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
        QFont::insertSubstitutions(QStringLiteral("Arial"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        return true;
    }();
    (void)done;
}
}  // namespace

QFont fontByPixels(const QString& face, int pixelHeight, bool bold) {
    registerSubstitutes();
    QFont font(face);
    // Qt does not accept a pixel size of zero or less.
    font.setPixelSize(qMax(1, pixelHeight));
    font.setBold(bold);
    return font;
}

QFont fontByPoints(const QString& face, int points, bool bold) {
    const int dpi = screenDpiY() > 0 ? screenDpiY() : 96;
    // Adding 36, half the divisor, rounds to the nearest pixel: 11 points at 96 DPI give (1056 +
    // 36) / 72 = 15, where plain division would give 14.
    return fontByPixels(face, (points * dpi + 36) / 72, bold);
}

}  // namespace kit
