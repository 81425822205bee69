#pragma once
// Dialogs: built in code (sizes in pixels) or from a template of the resource
// library. Modal dialogs run a nested loop (run()); Esc, the close box and end()
// all pass through the dialog's valid-close hook. A modeless dialog is owned by
// another window and closes with it.
#include <QDialog>
#include <QPointer>

#include <functional>

#include "kit/Application.h"  // dialogParent()
#include "kit/Form.h"

namespace kit {

class Dialog;

// Owns a dialog unless Qt deleted it first (its owner went away).
class DialogPtr {
public:
    explicit DialogPtr(Dialog* dialog = nullptr) : dialog_(dialog) {}
    DialogPtr(DialogPtr&& other) noexcept : dialog_(other.dialog_) { other.dialog_ = nullptr; }
    DialogPtr& operator=(DialogPtr&& other) noexcept;
    ~DialogPtr();
    Dialog* get() const { return dialog_.data(); }
    Dialog* operator->() const { return get(); }
    Dialog& operator*() const { return *get(); }
    explicit operator bool() const { return !dialog_.isNull(); }
    // Gives up ownership (a modeless dialog then belongs to its owner window).
    Dialog* release();

private:
    QPointer<Dialog> dialog_;
};

class Dialog : public QDialog, public Form {
public:
    // From template `name`; throws the missing-template error.
    static DialogPtr fromTemplate(const QString& name, QWidget* parent = dialogParent());
    // Built in code: client size in pixels, controls placed in client pixels.
    static DialogPtr inCode(const QString& title, const QSize& size, QWidget* parent = dialogParent());

    void setIconName(const QString& resourceName);
    void setDialogFont(const QFont& font) { setFont(font); }
    // Runs once the dialog is shown, before the user acts (as an "on init" clause).
    void onInit(std::function<void()> action) { onInit_ = std::move(action); }
    // Asked with the Windows virtual-key number of every key pressed in the dialog,
    // before the focused control sees it; true when it took the key.
    void onKeyDown(std::function<bool(int vk)> handler);
    // Asked before every close (Esc, close box, end()); false keeps the dialog open.
    void onValidClose(std::function<bool()> valid) { validClose_ = std::move(valid); }
    // Modal: shows centred on the parent (or the screen) and runs the nested loop.
    // True when the dialog was ended with end(true).
    bool run();
    // Modeless: shown centred, owned by its parent; deleted when closed.
    void showModeless();
    // Closes through the valid-close hook; false when the hook kept it open.
    bool end(bool accepted = false);
    bool accepted() const { return accepted_; }
    // True from the moment the dialog starts closing: fields must not hold the focus.
    bool isClosing() const { return closing_; }

    // Test seam: called inside every dialog's loop once it has started.
    using Hook = std::function<void(Dialog&)>;
    static Hook setHook(Hook hook);

    // The dialog holding a widget, or null.
    static Dialog* of(const QWidget* widget);

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    Dialog(QWidget* parent);
    void centre();
    void started();

    std::function<void()> onInit_;
    std::function<bool()> validClose_;
    std::function<bool(int)> keyDown_;
    QObject* keyFilter_ = nullptr;
    bool accepted_ = false;
    bool closing_ = false;
};

}  // namespace kit
