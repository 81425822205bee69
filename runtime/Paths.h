#pragma once
// Paths as the program writes them in messages and stored texts ("COPIAS\TMP...\")
// and as the file system takes them.
#include <QString>

#include <string>

namespace runtime {

// The path for a file-system call: "\" becomes "/".
inline QString fsPath(const QString& stored) {
    QString out = stored;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

// The same for a call of the table driver or its file seam, which take UTF-8 bytes.
inline std::string driverPath(const QString& stored) {
    return fsPath(stored).toStdString();
}

}  // namespace runtime
