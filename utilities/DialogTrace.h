#pragma once
// The trace of the desk utilities' dialogs, "qz_dialogos.log" in the data
// folder: the agenda's calendar clicks and note dialog step by step (and the
// check-digit calculator's dialog). Each entry is one line
// "dd-mm-yyyy hh:mm:ss text" + CR LF; a file that can be neither opened nor
// created costs only the line.
#include <QString>

namespace utilities {

// The trace file's name (in the working folder).
inline constexpr const char* kDialogTraceFile = "qz_dialogos.log";

// Appends one trace line; always true.
bool QZDIALOGTRAZA(const QString& text);

}  // namespace utilities
