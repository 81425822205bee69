#include "kit/controls/Memo.h"

#include "kit/controls/TextFilter.h"
#include "kit/services/ErrorHandler.h"

namespace kit {

Memo::Memo(QPlainTextEdit* edit) : Control(edit), edit_(edit) {
    edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->setTabChangesFocus(true);
    connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
        if (quiet_) return;
        const QString text = edit_->toPlainText();
        const QString kept = keepWindows1252(text);
        if (kept != text) {
            // Typed or pasted characters the tables cannot hold are dropped.
            const int cursor = edit_->textCursor().position() - int(text.size() - kept.size());
            setText(kept);
            QTextCursor at = edit_->textCursor();
            at.setPosition(qBound(0, cursor, int(kept.size())));
            edit_->setTextCursor(at);
        }
        assign();
    });
}

Memo& Memo::of(Form& form, int id) {
    return bindControl<Memo, QPlainTextEdit>(form, id);
}

Memo& Memo::create(Form& form, const QRect& rect, int id) {
    return createControl<Memo, QPlainTextEdit>(form, rect, id);
}

Memo& Memo::bind(Binding<QString> value) {
    value_ = std::move(value);
    refresh();
    return *this;
}

Memo& Memo::setReadOnly(bool readOnly) {
    edit_->setReadOnly(readOnly);
    return *this;
}

QString Memo::text() const {
    // Stored texts break lines with CR LF.
    QString text = edit_->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

Memo& Memo::setText(const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    quiet_ = true;
    edit_->setPlainText(shown);
    quiet_ = false;
    return *this;
}

void Memo::assign() {
    if (value_) guarded([this] { value_.set(text()); });
}

void Memo::refresh() {
    if (value_) setText(guardedOr(QString(), value_.get));
}

}  // namespace kit
