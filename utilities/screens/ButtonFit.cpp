#include "utilities/screens/ButtonFit.h"

#include <QAbstractButton>
#include <QFontInfo>

#include "kit/controls/Button.h"

namespace utilities {

namespace {

constexpr int kSmallestPixels = 10;

// Makes the font smaller until the button's contents fit its width; false when
// even the smallest does not.
bool shrinkToFit(QAbstractButton& button, int fromPixels) {
    QFont font = button.font();
    for (int pixels = fromPixels;; --pixels) {
        font.setPixelSize(pixels);
        button.setFont(font);
        if (button.sizeHint().width() <= button.width()) return true;
        if (pixels <= kSmallestPixels) return false;
    }
}

}  // namespace

void fitCaption(kit::Button& button) {
    QAbstractButton& widget = *button.button();
    if (widget.sizeHint().width() <= widget.width()) return;
    // The caption whole in the dialog's font comes first, then the bitmap.
    if (!widget.icon().isNull()) {
        widget.setIcon(QIcon());
        widget.setText(widget.text().trimmed());
        if (widget.sizeHint().width() <= widget.width()) return;
    }
    shrinkToFit(widget, QFontInfo(widget.font()).pixelSize());
}

}  // namespace utilities
