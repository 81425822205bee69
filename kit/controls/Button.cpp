#include "kit/controls/Button.h"

#include <QPushButton>

#include "kit/ResourceLibrary.h"
#include "kit/controls/FocusRefusal.h"
#include "kit/services/ErrorHandler.h"

namespace kit {

Button::Button(QAbstractButton* button) : Control(button), button_(button) {
    connect(button_, &QAbstractButton::clicked, this, [this] {
        if (focus::takeRefusedClick(button_)) return;
        clicked();
    });
    connect(button_, &QAbstractButton::pressed, this, [this] {
        if (!pressed_.isNull()) button_->setIcon(pressed_);
    });
    connect(button_, &QAbstractButton::released, this, [this] {
        if (!pressed_.isNull()) button_->setIcon(normal_);
    });
    // Buttons keep Qt's auto-default: Enter on a focused button presses it, as on
    // Windows. A get takes Enter itself to move on, so no default button sees it.
}

Button& Button::of(Form& form, int id) {
    return bindControl<Button, QAbstractButton>(form, id);
}

Button& Button::create(Form& form, const QRect& rect, const QString& caption, int id) {
    Button& button = createControl<Button, QPushButton>(form, rect, id);
    button.setCaption(caption);
    return button;
}

Button& Button::onClick(std::function<void()> action) {
    action_ = std::move(action);
    return *this;
}

Button& Button::setCaption(const QString& caption) {
    button_->setText(caption);
    return *this;
}

QString Button::caption() const {
    return button_->text();
}

Button& Button::setCargo(const QString& cargo) {
    cargo_ = cargo;
    return *this;
}

void Button::click() {
    clicked();
}

void Button::clicked() {
    if (action_) guarded(action_);
}

Button& Button::setBitmap(const QString& normal, const QString& pressed) {
    const QPixmap normalImage = ResourceLibrary::bitmap(normal);
    hasBitmap_ = !normalImage.isNull();
    if (!hasBitmap_) return *this;
    normal_ = QIcon(normalImage);
    button_->setIcon(normal_);
    button_->setIconSize(normalImage.size());
    const QPixmap pressedImage = pressed.isEmpty() ? QPixmap() : ResourceLibrary::bitmap(pressed);
    pressed_ = pressedImage.isNull() ? QIcon() : QIcon(pressedImage);
    return *this;
}

Button& Button::setFlat(bool flat) {
    if (auto* push = dynamic_cast<QPushButton*>(button_)) push->setFlat(flat);
    return *this;
}

Button& Button::setPressedLook(bool pressed) {
    // setChecked() has no effect on a button that is not checkable, so this comes first.
    button_->setCheckable(true);
    button_->setChecked(pressed);
    return *this;
}

Button& Button::setCursorName(const QString& resourceName) {
    if (const auto cursor = ResourceLibrary::cursor(resourceName)) button_->setCursor(*cursor);
    return *this;
}

Button& Button::setCancel(bool cancel) {
    focus::markCancel(button_, cancel);
    return *this;
}

bool Button::isCancel() const {
    return focus::isCancel(button_);
}

int Button::clickByCargo(QWidget* root, const QString& cargo) {
    int clicked = 0;
    const QList<QAbstractButton*> buttons = root->findChildren<QAbstractButton*>();
    for (QAbstractButton* widget : buttons) {
        Button* button = attached<Button>(widget);
        // An empty mark never matches, so an empty cargo clicks nothing. A disabled button is
        // passed over and not counted, while an enabled match counts even with no action set.
        if (button && !button->cargo_.isEmpty() && button->cargo_ == cargo && widget->isEnabled()) {
            button->click();
            ++clicked;
        }
    }
    return clicked;
}

}  // namespace kit
