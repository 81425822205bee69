#include "kit/controls/Control.h"

#include <QPalette>

namespace kit {

Control::Control(QWidget* widget) : QObject(widget), widget_(widget) {}

int Control::id() const {
    return controlId(widget_);
}

void Control::setEnabled(bool enabled) {
    widget_->setEnabled(enabled);
}
bool Control::isEnabled() const {
    return widget_->isEnabled();
}
void Control::setVisible(bool visible) {
    widget_->setVisible(visible);
}
void Control::setFocus() {
    widget_->setFocus(Qt::OtherFocusReason);
}
bool Control::hasFocus() const {
    return widget_->hasFocus();
}
void Control::setToolTip(const QString& text) {
    widget_->setToolTip(text);
}
void Control::setFont(const QFont& font) {
    widget_->setFont(font);
}

void Control::setColors(const QColor& text, const QColor& background) {
    // Works on a copy of the palette, so roles not set here keep their colours.
    QPalette palette = widget_->palette();
    if (text.isValid()) {
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::ButtonText, text);
    }
    if (background.isValid()) {
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::Base, background);
        palette.setColor(QPalette::Button, background);
        // Without this, a plain widget does not paint its background colour by itself.
        widget_->setAutoFillBackground(true);
    }
    widget_->setPalette(palette);
}

}  // namespace kit
