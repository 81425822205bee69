#pragma once
// Helpers for tests that act inside nested loops: run an action as soon as a modal widget of a
// given kind is up (polling with 0 ms timers, never sleeping), and collect the failures a script
// reports when a test wants to check them instead of failing.
#include "kit/services/MessageScript.h"
#include "tests/kit/services/FailureCollector.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>
#include <functional>

namespace kit_tests {

// Runs `action` with the active modal widget once one of type W is up.
template <class W>
void whenModal(std::function<void(W*)> action) {
    if (auto* modal = qobject_cast<W*>(QApplication::activeModalWidget())) {
        action(modal);
        return;
    }
    QTimer::singleShot(0, [action = std::move(action)] { whenModal<W>(action); });
}

// Clicks the button with this caption on the next message box; records its text and buttons.
struct BoxClick {
    QString text;
    QStringList buttons;
    QString defaultButton;
    QString title;
    QWidget* parent = nullptr;
};
inline void clickOnNextBox(const QString& caption, BoxClick* seen = nullptr) {
    whenModal<QMessageBox>([caption, seen](QMessageBox* box) {
        QAbstractButton* target = nullptr;
        if (seen) {
            seen->text = box->text();
            seen->title = box->windowTitle();
            seen->parent = box->parentWidget();
            seen->defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        }
        for (QAbstractButton* button : box->buttons()) {
            if (seen) seen->buttons << button->text();
            if (button->text() == caption) target = button;
        }
        if (target)
            target->click();
        else
            box->reject();
    });
}

}  // namespace kit_tests
