#pragma once
// Paths as the program writes them in messages and stored texts ("COPIAS\TMP...\")
// and as the file system takes them.
#include <QString>

namespace runtime {

// The path for a file-system call: "\" becomes "/".
inline QString fsPath(const QString& stored) {
    QString out = stored;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

}  // namespace runtime
