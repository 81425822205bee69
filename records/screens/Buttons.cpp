#include "records/screens/Buttons.h"

#include <QAbstractButton>

#include "kit/ResourceLibrary.h"
#include "kit/controls/Button.h"

namespace records {

bool QZRES(const QString& bitmap) {
    if (bitmap.isEmpty() || kit::ResourceLibrary::handle() == 0) return false;
    // Loaded and let go at once: the answer is only whether it is there.
    return !kit::ResourceLibrary::bitmap(bitmap).isNull();
}

kit::Button& QZBOTON(kit::Form& parent, int top, int left, int width, int height, const QString& caption,
                     const QString& bitmap, std::function<void()> action) {
    const QRect rect(left, top, width, height);
    const bool withBitmap = QZRES(bitmap);
    kit::Button& button =
        kit::Button::create(parent, rect, withBitmap ? QStringLiteral(" ") + caption : caption);
    if (withBitmap) {
        button.setBitmap(bitmap);
        // The images are 24 pixels; a 28-pixel button keeps room for its border.
        const int side = width < 100 ? qMin(16, height - 8) : qMin(24, height - 8);
        if (side > 0) button.button()->setIconSize(QSize(side, side));
        button.button()->setStyleSheet(QStringLiteral(
            "QPushButton { border: 1px solid #8a96a8; border-radius: 6px; background-color: #fbfcfe;"
            " padding: 1px 3px; }"
            "QPushButton:hover { background-color: #e8eef8; }"
            "QPushButton:pressed { background-color: #d5e0f2; }"
            "QPushButton:focus { border: 1px solid #1c3553; }"));
    }
    button.onClick(std::move(action));
    return button;
}

}  // namespace records
