#pragma once
// The scripted double of the message boxes for tests. While a script is alive every box (and
// the error dialog) is checked against the next expected one - kind, title and text - and
// answered from the script without showing anything. A box that was not expected, or one that
// differs, is a failure; so is an expected box that never came (checked when the script ends).
#include "kit/services/MessageBox.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace kit {

class MessageScript {
public:
    MessageScript();   // becomes the active script (the previous one returns when this ends)
    ~MessageScript();  // reports the expected boxes that were not shown
    MessageScript(const MessageScript&) = delete;
    MessageScript& operator=(const MessageScript&) = delete;

    // Expects one box. `answer` is the yes/no answer ("Sí" = true) or, for the error dialog,
    // "Salir" (true) / "Continuar" (false); other kinds ignore it.
    MessageScript& expect(BoxKind kind, const QString& title, const QString& text, bool answer = true);
    MessageScript& info(const QString& title, const QString& text);
    MessageScript& stop(const QString& title, const QString& text);
    MessageScript& alert(const QString& title, const QString& text);
    MessageScript& yesNo(const QString& title, const QString& text, bool answer);
    MessageScript& wait(const QString& title, const QString& text);
    // The error dialog with the given description ("Error" title, the fixed second line).
    MessageScript& error(const QString& description, bool quit = false);
    // Runs while the last expected box is "open", before it is answered: a test uses it to
    // deliver events that arrive while a box waits for the user (re-entrant boxes).
    MessageScript& whileOpen(std::function<void()> action);

    bool finished() const { return expected_.empty(); }
    // The counts a wait box with a count was given, in order.
    const std::vector<int>& progressReported() const { return progress_; }
    void progress(int done) { progress_.push_back(done); }
    int beeps() const { return beeps_; }
    // Every box shown, as "kind|title|text", in order.
    const QStringList& shown() const { return shown_; }
    // Every failure found so far (also passed to the failure reporter).
    const QStringList& failures() const { return failures_; }

    // Where failures go besides failures(): the test program points it at its framework.
    static void setFailureReporter(std::function<void(const QString&)> reporter);
    // Passes a failure of a test double to the reporter (the chooser script uses it too).
    static void reportFailure(const QString& message);

    // Called by the message boxes: the active script, or null when boxes go to the screen.
    static MessageScript* active();
    bool answer(BoxKind kind, const QString& title, const QString& text);
    void beep() { ++beeps_; }

private:
    struct Expected {
        BoxKind kind;
        QString title;
        QString text;
        bool answer;
        std::function<void()> whileOpen;
    };
    void fail(const QString& message);

    std::deque<Expected> expected_;
    QStringList shown_;
    QStringList failures_;
    std::vector<int> progress_;
    int beeps_ = 0;
    MessageScript* previous_ = nullptr;
};

}  // namespace kit
