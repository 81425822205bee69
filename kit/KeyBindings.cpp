#include "kit/KeyBindings.h"

#include "kit/VirtualKeys.h"
#include "kit/services/ErrorHandler.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>

namespace kit {
namespace {

std::map<int, KeyAction> bindings;
KeyAction helpHook;

class GlobalKeyFilter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Other modifier flags, such as the keypad one, are masked out and do not stop a binding.
        const Qt::KeyboardModifiers held =
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        if (held != Qt::NoModifier) return false;
        const int number = virtualKey(*key);
        // A copy, so an action can rebind or unbind its own key without destroying the function
        // being run.
        KeyAction action;
        if (number == vk::F1)
            action = helpHook;
        else if (auto found = bindings.find(number); found != bindings.end())
            action = found->second;
        // An unbound F10 has an empty action but still counts as ours: its press runs nothing and
        // is consumed.
        const bool ours = action || number == vk::F10;
        if (!ours) return false;
        if (type == QEvent::ShortcutOverride) {
            // Claiming the override keeps shortcuts (and the menu bar) from taking the key.
            event->accept();
            return true;
        }
        // A press runs the action; press and release both stop here, so nothing else sees them.
        if (type == QEvent::KeyPress && action) guarded(action);
        return true;
    }
};

QPointer<GlobalKeyFilter> filter;

}  // namespace

void installKeyFilter() {
    QCoreApplication* app = QCoreApplication::instance();
    // The QPointer reads null again once the application has deleted its child, so a later
    // application gets a new filter.
    if (!app || filter) return;
    filter = new GlobalKeyFilter;
    filter->setParent(app);
    app->installEventFilter(filter);
}

KeyAction SetKey(int virtualKey, KeyAction action) {
    installKeyFilter();
    KeyAction previous = GetKey(virtualKey);
    if (action)
        bindings[virtualKey] = std::move(action);
    else
        bindings.erase(virtualKey);
    return previous;
}

KeyAction GetKey(int virtualKey) {
    const auto found = bindings.find(virtualKey);
    return found == bindings.end() ? KeyAction() : found->second;
}

SavedKeys saveKeys() {
    return bindings;
}

void restoreKeys(SavedKeys saved) {
    bindings = std::move(saved);
}

void setHelpHook(KeyAction hook) {
    installKeyFilter();
    helpHook = std::move(hook);
}

}  // namespace kit
