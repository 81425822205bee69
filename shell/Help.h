#pragma once
// The help: the start page "ayuda\index.html" beside the executable, opened in
// the desktop's default browser; F1 and every help request of the kit land here.
#include <QString>

namespace shell {

// Opens the help, unless the last request was served less than 500 ms ago.
void QZAYUDA();

// The kit's help hooks; each ignores its arguments and opens the help.
void HELPINDEX();
void HELPTOPIC(const QString& helpId = {});
void HELPPOPUP(const QString& helpId = {}, quintptr window = 0);

// Points the kit's F1 hook at the help.
void installHelpHooks();

// The folder the help is looked for in: the executable's folder (tests move it).
QString helpFolder();
void overrideHelpFolder(const QString& folder);  // empty: the executable's folder again

}  // namespace shell
