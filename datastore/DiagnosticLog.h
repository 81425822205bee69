#pragma once

// The program's plain-text logs in the data folder (the working folder).
// Each entry is one line "dd-mm-yyyy hh:mm:ss text" ending in CR LF, written
// in UTF-8; the file is opened for every line, created when missing, and any
// failure to write costs only that line.

#include <QString>

namespace datastore {

// Appends one line to "qz_import.log": imports from the sibling program,
// official tables added at start-up, the key fill, failed recalculations and
// signature images that failed to draw.
void QZLOG(const QString& text);

// Appends one log line to the file named (relative names are in the working
// folder). The agenda and check-digit traces write "qz_dialogos.log" with it.
void appendLogLine(const QString& fileName, const QString& text);

}  // namespace datastore
