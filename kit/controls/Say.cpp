#include "kit/controls/Say.h"

#include "kit/services/ErrorHandler.h"

namespace kit {

Say::Say(QLabel* label) : Control(label), label_(label) {}

Say& Say::of(Form& form, int id) {
    return bindControl<Say, QLabel>(form, id);
}

Say& Say::create(Form& form, const QRect& rect, const QString& text, int id) {
    Say& say = createControl<Say, QLabel>(form, rect, id);
    say.setText(text);
    return say;
}

// The label holds LF line breaks, so text() answers with LF even where CR LF was given.
Say& Say::setText(const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    label_->setText(shown);
    return *this;
}

QString Say::text() const {
    return label_->text();
}

Say& Say::setBlock(std::function<QString()> block) {
    block_ = std::move(block);
    refresh();
    return *this;
}

Say& Say::setAlignment(Qt::Alignment alignment) {
    label_->setAlignment(alignment);
    return *this;
}

Say& Say::setTransparent(bool transparent) {
    label_->setAutoFillBackground(!transparent);
    label_->setAttribute(Qt::WA_TranslucentBackground, transparent);
    return *this;
}

void Say::refresh() {
    if (block_) setText(guardedOr(QString(), block_));
}

}  // namespace kit
