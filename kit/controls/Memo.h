#pragma once
// Multi-line get: word wrap, vertical scroll bar, Enter starts a new line.
#include <QPlainTextEdit>

#include "kit/controls/Control.h"

namespace kit {

class Memo : public Control {
public:
    static Memo& of(Form& form, int id);
    static Memo& create(Form& form, const QRect& rect, int id = 0);
    explicit Memo(QPlainTextEdit* edit);

    Memo& bind(Binding<QString> value);
    Memo& setReadOnly(bool readOnly);
    QString text() const;
    Memo& setText(const QString& text);
    // Writes the text into the bound value (also done on every change).
    void assign();
    void refresh() override;

private:
    QPlainTextEdit* edit_;
    Binding<QString> value_;
    bool quiet_ = false;
};

}  // namespace kit
