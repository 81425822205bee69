#pragma once
// A get: a one-line edit bound to a value slot, edited through a picture (numbers,
// texts, dd-mm-yyyy dates with two-digit years 2000-2099 and the empty date).
//
// Leaving an edited field assigns the value; leaving any field asks its valid. A
// false valid (or a text that is not a value) keeps the focus there. Esc, the dialog's closing and
// a move to a cancel button never run it. A text that is not a value (an impossible date, a
// number that does not read as one) also beeps and comes back selected.
//
// A click never puts the cursor past the end of what is typed: the blanks a picture pads the
// text with take no clicks (see EditBuffer::click).
//
// The change handler is asked after each edit with the key that made it: the
// typed character, Backspace (8), Delete (46), Tab (9) or Enter (13), or 0. A
// false answer to a typed character refuses it: the previous value comes back,
// the field is redisplayed and the handler runs once more with key 0. After
// Backspace or Delete the answer is not used. For Tab or Enter after a change, a
// false answer keeps the focus in the field. The lost-focus handler always lets
// the focus go.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>

#include <memory>
#include <optional>

#include "kit/controls/Control.h"
#include "kit/controls/EditBuffer.h"
#include "runtime/Value.h"

class QToolButton;

namespace kit {

class Get : public Control {
public:
    static Get& of(Form& form, int id);
    static Get& create(Form& form, const QRect& rect, int id = 0);
    explicit Get(QLineEdit* edit);
    ~Get() override;

    // Binds the value slot; width and decimals are the field's (0: from the value
    // or the picture).
    Get& bind(Binding<runtime::Value> value, int width = 0, int decimals = 0);
    Get& setPicture(const QString& picture);
    Get& setReadOnly(bool readOnly);
    Get& setWhen(std::function<bool()> when);
    Get& setValid(std::function<bool()> valid);
    Get& onChange(std::function<bool(int key)> handler);
    Get& onLostFocus(std::function<void()> handler);
    // Asked with the Windows virtual-key number of every key pressed; false swallows it.
    Get& onKeyDown(std::function<bool(int vk)> filter);
    // Every change of the text by the user, typing, cut and paste included.
    Get& onTextChanged(std::function<void()> handler);
    // Spin arrows at the right edge (and the Up/Down keys) run these actions.
    Get& setSpin(std::function<void()> up, std::function<void()> down);

    QString text() const { return edit_->text(); }
    // The value as edited (the bound value when the text does not read as one).
    runtime::Value value() const;
    // Writes the text into the bound value; false when it does not read as one.
    bool assign();
    // Redisplays the field from the bound value.
    void refresh() override;
    QLineEdit* edit() const { return edit_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyPress(class QKeyEvent* event);
    bool mousePress(class QMouseEvent* event);
    void focusIn(Qt::FocusReason reason);
    void focusOut(Qt::FocusReason reason);
    void typed(QChar c);
    void edited(int key);
    void show();
    void keepFocus(QWidget* target, bool selectText);
    void userTextEdited(const QString& text);
    void rebuild();
    runtime::Value bound() const;

    QLineEdit* edit_;
    Binding<runtime::Value> value_;
    QString picture_;
    int width_ = 0;
    int decimals_ = 0;
    std::unique_ptr<EditBuffer> buffer_;
    std::function<bool()> when_, valid_;
    std::function<bool(int)> onChange_;
    std::function<void()> onLostFocus_, onTextChanged_, spinUp_, spinDown_;
    std::function<bool(int)> keyDown_;
    QToolButton* spinButtons_[2] = {nullptr, nullptr};
    QElapsedTimer sinceDoubleClick_;
    bool editing_ = false;
    bool changed_ = false;
    bool showing_ = false;
};

}  // namespace kit
