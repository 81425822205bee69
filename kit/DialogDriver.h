#pragma once
// Test seam over a running dialog: acts on its controls by ID through the real
// Qt widgets, as a user would (focus moves, key presses, clicks). Used from the
// dialog hook, inside the dialog's own loop.
#include <QString>

#include "kit/Dialog.h"

namespace kit {

class DialogDriver {
public:
    explicit DialogDriver(Form& form) : form_(form) {}

    // The widget with `id` in the driven form (throws like binding does).
    QWidget* widget(int id) const { return form_.widget(id); }
    // Gives the control the focus as a click or Tab would (its valid rules apply).
    void focus(int id, Qt::FocusReason reason = Qt::TabFocusReason);
    // Types characters one key at a time into the focused control.
    void type(const QString& text);
    // Focuses `id`, selects everything there and types `text` over it.
    void typeInto(int id, const QString& text);
    // One key press and release on the focused widget.
    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});
    // Clicks a button as the mouse does: the focus moves to it first.
    void click(int id);
    QString text(int id) const;
    bool checked(int id) const;
    // The ID of the control holding the focus (0 when none or not an ID'd control).
    int focusedId() const;
    // Runs the queued work (refocus after a refused valid, deferred refreshes).
    static void settle();

private:
    Form& form_;
};

}  // namespace kit
