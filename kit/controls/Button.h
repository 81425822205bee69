#pragma once
// Push buttons: caption with "&" access letter, action, cargo mark, programmatic
// click; bitmaps from the resource library (two-state, text fallback), flat look,
// cursor by resource name. A cancel button closes without waiting for a field's
// valid (focus moving to it never runs the valid).
#include <QAbstractButton>

#include "kit/controls/Control.h"

namespace kit {

class Button : public Control {
public:
    static Button& of(Form& form, int id);
    static Button& create(Form& form, const QRect& rect, const QString& caption, int id = 0);
    explicit Button(QAbstractButton* button);

    Button& onClick(std::function<void()> action);
    Button& setCaption(const QString& caption);
    QString caption() const;
    Button& setCargo(const QString& cargo);
    QString cargo() const { return cargo_; }
    // Runs the action as a click would (a refused field valid does not stop it).
    void click();

    // Bitmaps by resource name; a missing bitmap leaves the plain text button.
    Button& setBitmap(const QString& normal, const QString& pressed = {});
    bool hasBitmap() const { return hasBitmap_; }
    Button& setFlat(bool flat);
    // Pressed look kept after release (day buttons of the perpetual calendar).
    Button& setPressedLook(bool pressed);
    Button& setCursorName(const QString& resourceName);
    Button& setCancel(bool cancel);
    bool isCancel() const;

    QAbstractButton* button() const { return button_; }

    // Clicks every button of the form's widgets whose cargo mark equals `cargo`;
    // answers how many were clicked.
    static int clickByCargo(QWidget* root, const QString& cargo);

private:
    void clicked();

    QAbstractButton* button_;
    std::function<void()> action_;
    QString cargo_;
    QIcon normal_, pressed_;
    bool hasBitmap_ = false;
};

}  // namespace kit
