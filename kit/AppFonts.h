#pragma once
// The program's three screen fonts, made once at start and shared by every
// window and dialog (none = not made yet).
#include <QFont>

#include <optional>

#include "kit/Fonts.h"

extern std::optional<QFont> FontNormal;  // "Segoe UI", character height 14 pixels
extern std::optional<QFont> FontBold;    // the same, bold
extern std::optional<QFont> FontBand;    // 22 pixels, bold

namespace kit {

// The program's screen face, "Segoe UI", at a character height in pixels.
inline QFont uiFont(int pixels, bool bold) {
    return fontByPixels(QStringLiteral("Segoe UI"), pixels, bold);
}

}  // namespace kit
