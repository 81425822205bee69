#include "kit/DialogDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "kit/Template.h"

namespace kit {

void DialogDriver::settle() {
    for (int round = 0; round < 4; ++round) QCoreApplication::processEvents();
}

void DialogDriver::focus(int id, Qt::FocusReason reason) {
    QWidget* target = widget(id);
    if (QWidget* window = target->window(); !window->isActiveWindow()) QApplication::setActiveWindow(window);
    target->setFocus(reason);
    settle();
}

void DialogDriver::key(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
    QWidget* target = QApplication::focusWidget();
    if (!target) return;
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(target, &press);
    if (QWidget* still = QApplication::focusWidget()) {
        QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
        QApplication::sendEvent(still, &release);
    }
    settle();
}

void DialogDriver::type(const QString& text) {
    for (const QChar c : text) {
        // Qt numbers letter keys by their capitals: "a" is sent as key 65 without Shift and "A" as
        // key 65 with Shift, while the event's text keeps the case.
        const int qtKey = c.isLetter() ? int(c.toUpper().unicode()) : int(c.unicode());
        const Qt::KeyboardModifiers modifiers = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        key(qtKey, modifiers, QString(c));
    }
}

void DialogDriver::typeInto(int id, const QString& text) {
    focus(id);
    if (auto* edit = dynamic_cast<QLineEdit*>(widget(id))) edit->selectAll();
    type(text);
}

void DialogDriver::click(int id) {
    auto* button = dynamic_cast<QAbstractButton*>(widget(id));
    if (!button) throw missingControlError(id, form_.name());
    if (button->focusPolicy() & Qt::ClickFocus) button->setFocus(Qt::MouseFocusReason);
    button->click();
    settle();
}

QString DialogDriver::text(int id) const {
    QWidget* w = widget(id);
    if (auto* edit = dynamic_cast<QLineEdit*>(w)) return edit->text();
    if (auto* label = dynamic_cast<QLabel*>(w)) return label->text();
    if (auto* button = dynamic_cast<QAbstractButton*>(w)) return button->text();
    if (auto* combo = dynamic_cast<QComboBox*>(w)) return combo->currentText();
    if (auto* plain = dynamic_cast<QPlainTextEdit*>(w)) return plain->toPlainText();
    if (auto* rich = dynamic_cast<QTextEdit*>(w)) return rich->toPlainText();
    return {};
}

bool DialogDriver::checked(int id) const {
    auto* button = dynamic_cast<QAbstractButton*>(widget(id));
    return button && button->isChecked();
}

int DialogDriver::focusedId() const {
    QWidget* focused = QApplication::focusWidget();
    return focused ? controlId(focused) : 0;
}

}  // namespace kit
