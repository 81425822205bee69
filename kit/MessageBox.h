#pragma once
// Message boxes of the kit: information, stop, alert, the yes/no question, the wait box and the
// beep. Texts use CR LF line breaks. While a MessageScript is installed (tests) every box goes to
// it instead of the screen.
#include <QString>

#include <functional>

namespace kit {

enum class BoxKind { Info, Stop, Alert, YesNo, Wait, Error };

// Buttons "Sí" (the default) and "No"; true for "Sí".
bool MsgYesNo(const QString& text, const QString& title);
// One button "Aceptar" each; information, error and warning icons.
void MsgInfo(const QString& text, const QString& title);
void MsgStop(const QString& text, const QString& title);
void MsgAlert(const QString& text, const QString& title);
// The wait box: shows text under title while action runs, then closes.
void MsgWait(const QString& text, const QString& title, const std::function<void()>& action);
// The system beep.
void MsgBeep();

// The error dialog of the error handler: title "Error", buttons "Salir" and "Continuar";
// true for "Salir".
bool ErrorDialog(const QString& text);

// A text as a label shows it: CR LF and lone CR become line breaks.
QString displayText(const QString& text);
// "info", "stop", "alert", "yesno", "wait", "error".
QString boxKindName(BoxKind kind);

}  // namespace kit
