#pragma once
// A say: static text from a fixed text or from a block re-evaluated on refresh.
#include <QLabel>

#include "kit/controls/Control.h"

namespace kit {

class Say : public Control {
public:
    static Say& of(Form& form, int id);
    static Say& create(Form& form, const QRect& rect, const QString& text = {}, int id = 0);
    explicit Say(QLabel* label);

    Say& setText(const QString& text);
    QString text() const;
    // The text becomes the block's answer, now and on every refresh().
    Say& setBlock(std::function<QString()> block);
    Say& setAlignment(Qt::Alignment alignment);
    // Transparent: the parent's background shows through.
    Say& setTransparent(bool transparent);
    void refresh() override;

    QLabel* label() const { return label_; }

private:
    QLabel* label_;
    std::function<QString()> block_;
};

}  // namespace kit
