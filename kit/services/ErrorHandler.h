#pragma once
// The kit's error handler. Qt does not let exceptions cross its event loop, so every kit
// callback (button, menu item, valid, change, timer, close, resize, key binding, ...) runs
// through guarded(). An error that escapes a callback is written to "error.log" in the working
// folder and shown in the error dialog: "Salir" ends the program with exit code 1, "Continuar"
// abandons the action and returns to the loop.
#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>
#include <source_location>
#include <utility>

namespace kit {

// Runs a callback; true when it completed, false when an error escaped it and the user chose
// "Continuar" (with "Salir" the process has ended).
bool guarded(const std::function<void()>& callback,
             std::source_location caughtAt = std::source_location::current());

// The same for callbacks with an answer: the callback's answer, or `abandoned` after an error.
template <class R, class F>
R guardedOr(R abandoned, F&& callback, std::source_location caughtAt = std::source_location::current()) {
    R answer = abandoned;
    if (!guarded([&] { answer = std::forward<F>(callback)(); }, caughtAt)) return abandoned;
    return answer;
}

// The handler itself, for code that catches an error on its own: writes error.log, shows the
// dialog, ends the process with exit code 1 on "Salir"; returns on "Continuar".
void reportError(const std::exception& error,
                 std::source_location caughtAt = std::source_location::current());

// The seam for the error dialog's answer: while set (and no MessageScript is installed) it is
// asked instead of showing the dialog; true means "Salir". Empty shows the dialog again.
// Test programs set it so that an unexpected error fails a test instead of waiting for a user.
void setErrorDialogAnswer(std::function<bool(const QString& text)> answer);

// The caption written on the log's "Aplicación" line (the program sets its title at start).
void setErrorAppTitle(const QString& title);
QString errorAppTitle();

// The text written to error.log for an error (UTF-8, lines ending in CR LF).
QString errorLogText(const std::exception& error, const QDateTime& when, const QString& appTitle,
                     const std::source_location& caughtAt);

// The error dialog's text: the description, then where the detail was saved.
QString errorDialogText(const std::exception& error);

// The description of any error: a runtime error's own, what() of other exceptions.
QString errorDescription(const std::exception& error);

}  // namespace kit
