#include "kit/services/MessageScript.h"

#include <QDebug>

namespace kit {
namespace {

MessageScript* activeScript = nullptr;
std::function<void(const QString&)> failureReporter;

// Shows CR LF visibly so that a failure message tells where line breaks differ.
QString visible(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r"), QStringLiteral("\\r"))
        .replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    return out;
}

QString describe(BoxKind kind, const QString& title, const QString& text) {
    return boxKindName(kind) + QLatin1Char('|') + title + QLatin1Char('|') + visible(text);
}

}  // namespace

MessageScript::MessageScript() : previous_(activeScript) {
    activeScript = this;
}

MessageScript::~MessageScript() {
    for (const Expected& e : expected_)
        fail(QStringLiteral("expected box not shown: ") + describe(e.kind, e.title, e.text));
    activeScript = previous_;
}

MessageScript& MessageScript::expect(BoxKind kind, const QString& title, const QString& text, bool answer) {
    expected_.push_back({kind, title, text, answer, {}});
    return *this;
}

MessageScript& MessageScript::info(const QString& title, const QString& text) {
    return expect(BoxKind::Info, title, text);
}
MessageScript& MessageScript::stop(const QString& title, const QString& text) {
    return expect(BoxKind::Stop, title, text);
}
MessageScript& MessageScript::alert(const QString& title, const QString& text) {
    return expect(BoxKind::Alert, title, text);
}
MessageScript& MessageScript::yesNo(const QString& title, const QString& text, bool answer) {
    return expect(BoxKind::YesNo, title, text, answer);
}
MessageScript& MessageScript::wait(const QString& title, const QString& text) {
    return expect(BoxKind::Wait, title, text);
}
MessageScript& MessageScript::error(const QString& description, bool quit) {
    return expect(BoxKind::Error, QStringLiteral("Error"),
                  description + QStringLiteral("\r\nSe ha guardado el detalle en error.log."), quit);
}

MessageScript& MessageScript::whileOpen(std::function<void()> action) {
    if (!expected_.empty()) expected_.back().whileOpen = std::move(action);
    return *this;
}

void MessageScript::setFailureReporter(std::function<void(const QString&)> reporter) {
    failureReporter = std::move(reporter);
}

MessageScript* MessageScript::active() {
    return activeScript;
}

bool MessageScript::answer(BoxKind kind, const QString& title, const QString& text) {
    shown_.append(describe(kind, title, text));
    if (expected_.empty()) {
        fail(QStringLiteral("unexpected box: ") + describe(kind, title, text));
        return false;  // the safe answer: "No", "Continuar"
    }
    Expected next = std::move(expected_.front());
    expected_.pop_front();
    if (next.kind != kind || next.title != title || next.text != text) {
        fail(QStringLiteral("box differs: expected ") + describe(next.kind, next.title, next.text) +
             QStringLiteral(" shown ") + describe(kind, title, text));
        return false;
    }
    if (next.whileOpen) next.whileOpen();
    return next.answer;
}

void MessageScript::reportFailure(const QString& message) {
    if (failureReporter)
        failureReporter(message);
    else
        qWarning().noquote() << message;
}

void MessageScript::fail(const QString& message) {
    failures_.append(message);
    reportFailure(QStringLiteral("MessageScript: ") + message);
}

}  // namespace kit
