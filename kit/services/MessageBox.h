#pragma once
// Message boxes of the kit: information, stop, alert, the yes/no question, the wait box and the
// beep. Texts use CR LF line breaks. While a MessageScript is installed (tests) every box goes to
// it instead of the screen; otherwise to the presenter the kit's widgets install at start-up.
// Logic asks for boxes here and never names a widget.
#include <QString>

#include <functional>
#include <memory>

namespace kit {

enum class BoxKind { Info, Stop, Alert, YesNo, Wait, Error };

// Boxes belong to the GUI thread. A worker thread runs under MessagesRefusedHere:
// any box asked for there raises MessageRefused and shows nothing, so the work
// that wanted it can be done again on the GUI thread.
struct MessageRefused {};
class MessagesRefusedHere {
public:
    MessagesRefusedHere() : before_(refused_) { refused_ = true; }
    ~MessagesRefusedHere() { refused_ = before_; }
    MessagesRefusedHere(const MessagesRefusedHere&) = delete;
    MessagesRefusedHere& operator=(const MessagesRefusedHere&) = delete;
    static void refuseHere() {
        if (refused_) throw MessageRefused{};
    }

private:
    static inline thread_local bool refused_ = false;
    bool before_;
};

// Buttons "Sí" (the default) and "No"; true for "Sí".
bool MsgYesNo(const QString& text, const QString& title);
// One button "Aceptar" each; information, error and warning icons.
void MsgInfo(const QString& text, const QString& title);
void MsgStop(const QString& text, const QString& title);
void MsgAlert(const QString& text, const QString& title);
// The wait box: shows text under title while action runs, then closes.
void MsgWait(const QString& text, const QString& title, const std::function<void()>& action);
// The wait box with a running count: text under title and a bar from 0 to total. The action is
// given a function it calls with the number of items done so far; the bar is repainted at most
// a few times a second, so calling it for every item costs next to nothing.
using ProgressReport = std::function<void(int done)>;
void MsgWaitCount(const QString& text, const QString& title, int total,
                  const std::function<void(const ProgressReport&)>& action);
// The system beep.
void MsgBeep();

// The error dialog of the error handler: title "Error", buttons "Salir" and "Continuar";
// true for "Salir".
bool ErrorDialog(const QString& text);

// What shows the boxes on a screen: the kit installs its widgets' presenter when the application
// starts. Without one (a program or test without widgets) every box is a reported failure and
// answers "No" / "Continuar", so nothing waits for a user who is not there.
class WaitWindow {
public:
    virtual ~WaitWindow() = default;
    // Shows the number of items done (only for a wait box opened with a total).
    virtual void showProgress(int done) = 0;
};

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual bool yesNo(const QString& text, const QString& title) = 0;
    // Information, stop or alert box with one "Aceptar" button.
    virtual void show(BoxKind kind, const QString& text, const QString& title) = 0;
    // The wait box, painted before it answers; total < 0: no bar. Closes when destroyed.
    virtual std::unique_ptr<WaitWindow> openWait(const QString& text, const QString& title, int total) = 0;
    virtual void beep() = 0;
    // The error handler's dialog; true for "Salir".
    virtual bool errorDialog(const QString& text) = 0;
};

// Installs the presenter (not owned; null removes it) and answers the previous one.
MessagePresenter* installMessagePresenter(MessagePresenter* presenter);

// A text as a label shows it: CR LF and lone CR become line breaks.
QString displayText(const QString& text);
// "info", "stop", "alert", "yesno", "wait", "error".
QString boxKindName(BoxKind kind);

}  // namespace kit
