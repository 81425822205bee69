#include "kit/services/MessageBox.h"

#include "kit/services/MessageScript.h"

#include <QElapsedTimer>

namespace kit {
namespace {

MessagePresenter* installedPresenter = nullptr;

// The presenter that shows a box, or null after reporting that none can.
MessagePresenter* presenterFor(BoxKind kind, const QString& title, const QString& text) {
    if (!installedPresenter)
        MessageScript::reportFailure(QStringLiteral("no screen for the box ") + boxKindName(kind) +
                                     QLatin1Char('|') + title + QLatin1Char('|') + text);
    return installedPresenter;
}

void showOk(BoxKind kind, const QString& text, const QString& title) {
    MessagesRefusedHere::refuseHere();
    if (MessageScript* script = MessageScript::active()) {
        script->answer(kind, title, text);
        return;
    }
    if (MessagePresenter* presenter = presenterFor(kind, title, text)) presenter->show(kind, text, title);
}

}  // namespace

MessagePresenter* installMessagePresenter(MessagePresenter* presenter) {
    MessagePresenter* previous = installedPresenter;
    installedPresenter = presenter;
    return previous;
}

QString displayText(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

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
    MessagePresenter* presenter = presenterFor(BoxKind::YesNo, title, text);
    return presenter && presenter->yesNo(text, title);
}

void MsgInfo(const QString& text, const QString& title) {
    showOk(BoxKind::Info, text, title);
}
void MsgStop(const QString& text, const QString& title) {
    showOk(BoxKind::Stop, text, title);
}
void MsgAlert(const QString& text, const QString& title) {
    showOk(BoxKind::Alert, text, title);
}

void MsgWait(const QString& text, const QString& title, const std::function<void()>& action) {
    MessagesRefusedHere::refuseHere();
    if (MessageScript* script = MessageScript::active()) {
        script->answer(BoxKind::Wait, title, text);
        if (action) action();
        return;
    }
    std::unique_ptr<WaitWindow> window;
    if (MessagePresenter* presenter = presenterFor(BoxKind::Wait, title, text))
        window = presenter->openWait(text, title, -1);
    if (action) action();  // an error passes through to the caller's guard; the box closes anyway
}

void MsgWaitCount(const QString& text, const QString& title, int total,
                  const std::function<void(const ProgressReport&)>& action) {
    MessagesRefusedHere::refuseHere();
    if (MessageScript* script = MessageScript::active()) {
        script->answer(BoxKind::Wait, title, text);
        if (action) action([script](int done) { script->progress(done); });
        return;
    }
    const int bounded = qMax(total, 0);
    std::unique_ptr<WaitWindow> window;
    if (MessagePresenter* presenter = presenterFor(BoxKind::Wait, title, text))
        window = presenter->openWait(text, title, bounded);
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    const ProgressReport report = [&](int done) {
        // Repainting for every item would cost more than the items themselves.
        if (!window || (done < total && sinceRepaint.elapsed() < 100)) return;
        window->showProgress(qBound(0, done, bounded));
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
    if (installedPresenter) installedPresenter->beep();
}

bool ErrorDialog(const QString& text) {
    MessagesRefusedHere::refuseHere();
    const QString title = QStringLiteral("Error");
    if (MessageScript* script = MessageScript::active()) return script->answer(BoxKind::Error, title, text);
    MessagePresenter* presenter = presenterFor(BoxKind::Error, title, text);
    return presenter && presenter->errorDialog(text);
}

}  // namespace kit
