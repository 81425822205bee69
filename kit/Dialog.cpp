#include "kit/Dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

#include "kit/ResourceLibrary.h"
#include "kit/VirtualKeys.h"
#include "kit/services/ErrorHandler.h"

namespace kit {

namespace {

// Shows the dialog's key handler every key pressed in it, before the focused
// control (a focused button would take Space itself).
class DialogKeyFilter : public QObject {
public:
    DialogKeyFilter(Dialog* dialog, std::function<bool(int)>* handler)
        : QObject(dialog), dialog_(dialog), handler_(handler) {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !*handler_) return false;
        // Once per key: as it reaches the widget with the focus, not again as it
        // travels up to the parents.
        QWidget* focused = QApplication::focusWidget();
        QObject* first = focused ? static_cast<QObject*>(focused) : QApplication::activeWindow();
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (receiver != first || !widget || widget->window() != dialog_) return false;
        const int vk = virtualKey(*static_cast<QKeyEvent*>(event));
        return guardedOr(false, [&] { return (*handler_)(vk); });
    }

private:
    Dialog* dialog_;
    std::function<bool(int)>* handler_;
};

Dialog::Hook& hook() {
    static Dialog::Hook h;
    return h;
}
}  // namespace

DialogPtr& DialogPtr::operator=(DialogPtr&& other) noexcept {
    // Without this test, assigning a pointer to itself would delete the dialog it holds.
    if (this != &other) {
        delete dialog_.data();
        dialog_ = other.dialog_;
        other.dialog_ = nullptr;
    }
    return *this;
}

DialogPtr::~DialogPtr() {
    delete dialog_.data();
}

Dialog* DialogPtr::release() {
    Dialog* d = dialog_.data();
    dialog_ = nullptr;
    return d;
}

Dialog::Dialog(QWidget* parent) : QDialog(parent) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

DialogPtr Dialog::fromTemplate(const QString& name, QWidget* parent) {
    // Owned from the start, so an exception from loadTemplate() deletes the half-built dialog.
    DialogPtr dialog(new Dialog(parent));
    const LoadedTemplate loaded = loadTemplate(name, dialog.get());
    dialog->adopt(name, loaded);
    dialog->setWindowTitle(loaded.windowTitle);
    loaded.root->move(0, 0);
    loaded.root->resize(loaded.size);
    dialog->setFixedSize(loaded.size);
    return dialog;
}

DialogPtr Dialog::inCode(const QString& title, const QSize& size, QWidget* parent) {
    DialogPtr dialog(new Dialog(parent));
    dialog->reset(title, dialog.get());
    dialog->setWindowTitle(title);
    dialog->setFixedSize(size);
    return dialog;
}

void Dialog::onKeyDown(std::function<bool(int)> handler) {
    keyDown_ = std::move(handler);
    if (!keyFilter_) keyFilter_ = new DialogKeyFilter(this, &keyDown_);
}

void Dialog::setIconName(const QString& resourceName) {
    const QIcon icon = ResourceLibrary::icon(resourceName);
    if (!icon.isNull()) setWindowIcon(icon);
}

void Dialog::centre() {
    centreOnOwner(this);
}

void Dialog::started() {
    if (onInit_) guarded(onInit_);
    // A copy: the hook may replace itself while it runs.
    if (Hook current = hook()) guarded([&] { current(*this); });
}

bool Dialog::run() {
    accepted_ = false;
    closing_ = false;
    centre();
    // The owner may delete the dialog while the nested loop runs; self then turns null and the
    // answer is false without touching members.
    QPointer<Dialog> self(this);
    QTimer::singleShot(0, this, [this] { started(); });
    exec();
    return self && accepted_;
}

void Dialog::showModeless() {
    accepted_ = false;
    closing_ = false;
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    centre();
    show();
    QTimer::singleShot(0, this, [this] { started(); });
}

bool Dialog::end(bool accepted) {
    if (closing_) return true;
    if (validClose_ && !guardedOr(false, validClose_)) return false;
    closing_ = true;
    accepted_ = accepted;
    if (testAttribute(Qt::WA_ShowModal))
        done(accepted ? QDialog::Accepted : QDialog::Rejected);
    else
        close();
    return true;
}

void Dialog::reject() {
    end(false);
}

void Dialog::closeEvent(QCloseEvent* event) {
    if (closing_ || end(false))
        event->accept();
    else
        event->ignore();
}

Dialog::Hook Dialog::setHook(Hook h) {
    return std::exchange(hook(), std::move(h));
}

Dialog* Dialog::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* d = dynamic_cast<const Dialog*>(w)) return const_cast<Dialog*>(d);
    return nullptr;
}

}  // namespace kit
