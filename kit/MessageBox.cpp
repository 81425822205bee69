/*
 * Shows the kit's modal boxes and its buttonless wait windows. The entry points keep one order:
 * refuseHere() comes first, so a refusing thread throws before a script or widget is touched; then
 * an active MessageScript takes the request in place of the screen; only then is a Qt window
 * built, owned by dialogParent().
 */
#include "kit/MessageBox.h"

#include "kit/Application.h"
#include "kit/MessageScript.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace kit {
namespace {

// A box with one "Aceptar" button.
void showOk(BoxKind kind, QMessageBox::Icon icon, const QString& text, const QString& title) {
    MessagesRefusedHere::refuseHere();
    if (MessageScript* script = MessageScript::active()) {
        // The script gets the text with its CR LF intact, since displayText() is applied only for
        // a real box. The answer is dropped because a single button offers no choice.
        script->answer(kind, title, text);
        return;
    }
    QMessageBox box(icon, title, displayText(text), QMessageBox::NoButton, dialogParent());
    QPushButton* ok = box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

// The wait box's window: title and text, no buttons; painted before the action starts.
std::unique_ptr<QDialog> openWaitWindow(const QString& text, const QString& title) {
    // These hints ask for a title bar without a close button, as the box closes when the work
    // ends.
    auto window =
        std::make_unique<QDialog>(dialogParent(), Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    window->setWindowTitle(title);
    window->setObjectName(QStringLiteral("kitWaitBox"));
    auto* layout = new QVBoxLayout(window.get());
    auto* label = new QLabel(displayText(text), window.get());
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(260);
    layout->addWidget(label);
    window->show();
    // show() alone does not guarantee a paint, and the action may then block the GUI thread, so
    // pending events are handled here first. User input stays queued, so no click or key can start
    // other work meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return window;
}

}  // namespace

QString displayText(const QString& text) {
    QString out = text;
    // Pairs must go first: replacing lone CR first would turn each CR LF into two line breaks.
    // With this order "A\r\nB\rC" becomes "A\nB\nC".
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

// MessageScript puts these names into its records and failure messages, so changing one changes
// that text.
QString boxKindName(BoxKind kind) {
    switch (kind) {
        case BoxKind::Info:
            return QStringLiteral("info");
        case BoxKind::Stop:
            return QStringLiteral("stop");
        case BoxKind::Alert:
            return QStringLiteral("alert");
        case BoxKind::YesNo:
            return QStringLiteral("yesno");
        case BoxKind::Wait:
            return QStringLiteral("wait");
        case BoxKind::Error:
            return QStringLiteral("error");
    }
    return {};
}

bool MsgYesNo(const QString& text, const QString& title) {
    MessagesRefusedHere::refuseHere();
    if (MessageScript* script = MessageScript::active()) return script->answer(BoxKind::YesNo, title, text);
    QMessageBox box(QMessageBox::Question, title, displayText(text), QMessageBox::NoButton, dialogParent());
    QPushButton* yes = box.addButton(QStringLiteral("Sí"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    // Esc or closing the box answers false, although Enter takes the default, yes.
    box.setEscapeButton(no);
    box.exec();
    // With custom buttons the result of exec() is an opaque value, so the clicked button itself is
    // compared.
    return box.clickedButton() == yes;
}

void MsgInfo(const QString& text, const QString& title) {
    showOk(BoxKind::Info, QMessageBox::Information, text, title);
}
void MsgStop(const QString& text, const QString& title) {
    showOk(BoxKind::Stop, QMessageBox::Critical, text, title);
}
void MsgAlert(const QString& text, const QString& title) {
    showOk(BoxKind::Alert, QMessageBox::Warning, text, title);
}

void MsgWait(const QString& text, const QString& title, const std::function<void()>& action) {
    MessagesRefusedHere::refuseHere();
    if (MessageScript* script = MessageScript::active()) {
        script->answer(BoxKind::Wait, title, text);
        // The work still runs under a script; only the window is left out.
        if (action) action();
        return;
    }
    const std::unique_ptr<QDialog> window = openWaitWindow(text, title);
    if (action) action();  // an error passes through to the caller's guard; the box closes anyway
}

void MsgWaitCount(const QString& text, const QString& title, int total,
                  const std::function<void(const ProgressReport&)>& action) {
    MessagesRefusedHere::refuseHere();
    if (MessageScript* script = MessageScript::active()) {
        script->answer(BoxKind::Wait, title, text);
        // A script receives each reported count as given, without the time limit or the clamping
        // used for the bar.
        if (action) action([script](int done) { script->progress(done); });
        return;
    }
    const std::unique_ptr<QDialog> window = openWaitWindow(text, title);
    auto* bar = new QProgressBar(window.get());
    bar->setObjectName(QStringLiteral("kitWaitCount"));
    // A total of zero or less gives the range 0 to 0, which QProgressBar shows as a busy
    // indicator.
    bar->setRange(0, qMax(total, 0));
    bar->setValue(0);
    bar->setFormat(QStringLiteral("%v de %m"));
    window->layout()->addWidget(bar);
    // The bar joins a window that has already been shown, so a second pass lets it appear at 0
    // before the action starts.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    // Captures locals by reference, so the action must not keep the function after this call. With
    // a total of 500, report(20) coming 40 ms after the last repaint is skipped, report(60) at 110
    // ms is drawn, and report(500) is drawn whatever the time, so the bar can end full.
    const ProgressReport report = [&](int done) {
        // Repainting for every item would cost more than the items themselves.
        if (done < total && sinceRepaint.elapsed() < 100) return;
        // Keeps the value within the range: with a total of 10, report(12) shows 10 and report(-1)
        // shows 0.
        bar->setValue(qBound(0, done, qMax(total, 0)));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        sinceRepaint.restart();
    };
    if (action) action(report);  // an error passes through to the caller's guard; the box closes anyway
}

void MsgBeep() {
    MessagesRefusedHere::refuseHere();
    if (MessageScript* script = MessageScript::active()) {
        script->beep();
        return;
    }
    QApplication::beep();
}

bool ErrorDialog(const QString& text) {
    MessagesRefusedHere::refuseHere();
    const QString title = QStringLiteral("Error");
    if (MessageScript* script = MessageScript::active()) return script->answer(BoxKind::Error, title, text);
    QMessageBox box(QMessageBox::Critical, title, displayText(text), QMessageBox::NoButton, dialogParent());
    box.setObjectName(QStringLiteral("kitErrorDialog"));
    QPushButton* quit = box.addButton(QStringLiteral("Salir"), QMessageBox::DestructiveRole);
    QPushButton* goOn = box.addButton(QStringLiteral("Continuar"), QMessageBox::RejectRole);
    box.setDefaultButton(quit);
    // Enter takes quit, while Esc or closing the box takes goOn and answers false, the same answer
    // a script gives to an unexpected box.
    box.setEscapeButton(goOn);
    box.exec();
    return box.clickedButton() == quit;
}

}  // namespace kit
