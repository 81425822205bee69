#pragma once
// What a refused field valid leaves behind: the widget the focus was heading to.
// A button that took the focus with a mouse press must not run its action when
// the field took the focus back; the next valid of any field settles the note.
#include <QWidget>

namespace kit::focus {

void noteRefused(QWidget* target);
void clearRefused();
// True (once) when `button` is the target of the last refusal.
bool takeRefusedClick(QWidget* button);

// Cancel buttons are marked so that moving the focus to them never runs a valid.
void markCancel(QWidget* widget, bool cancel);
bool isCancel(const QWidget* widget);

}  // namespace kit::focus
