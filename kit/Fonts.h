#pragma once
// Fonts as the program names them: a face and a character height in pixels, or a
// size in points at the screen's vertical DPI. Windows faces map to installed
// ones: "Arial" to Liberation Sans (same metrics), "Segoe UI" and "MS Sans Serif"
// to DejaVu Sans or Noto Sans.
#include <QFont>
#include <QString>

namespace kit {

// Character height in pixels (the Windows negative height).
QFont fontByPixels(const QString& face, int pixelHeight, bool bold = false);
// Points at the screen's vertical DPI (96 when unknown), rounded as MulDiv does.
QFont fontByPoints(const QString& face, int points, bool bold = false);

}  // namespace kit
