#include "kit/controls/FocusRefusal.h"

#include <QPointer>

namespace kit::focus {

namespace {
// QPointer turns null when the widget dies, so the note cannot dangle.
QPointer<QWidget>& refusedTarget() {
    static QPointer<QWidget> target;
    return target;
}
}  // namespace

void noteRefused(QWidget* target) {
    refusedTarget() = target;
}
void clearRefused() {
    refusedTarget() = nullptr;
}

bool takeRefusedClick(QWidget* button) {
    if (!button || refusedTarget() != button) return false;
    refusedTarget() = nullptr;
    return true;
}

void markCancel(QWidget* widget, bool cancel) {
    widget->setProperty("kitCancel", cancel);
}
bool isCancel(const QWidget* widget) {
    return widget && widget->property("kitCancel").toBool();
}

}  // namespace kit::focus
