#pragma once
// Paths inside the data folder (the working folder). The program writes and
// shows them as the original does, with "\" ("COPIAS\TMP...\",
// "RECUPERACION\NOM...\NUEVO.DBF"); file-system calls get them with "/".
#include <QString>

#include <optional>

#include "runtime/Paths.h"  // runtime::fsPath: the stored form for file-system calls

namespace datastore {

// Whether a file exists, asked through the file seam so that a failure to
// look is told apart from absence: true or false, or nullopt when the seam
// could not tell (an I/O error). A name that is not there (ENOENT, ENOTDIR)
// answers false.
std::optional<bool> probeFile(const QString& storedPath);

}  // namespace datastore
