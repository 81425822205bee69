#pragma once
// The single-instance rule: a running copy holds an exclusive flock on "<NAME>.lock", NAME being
// the executable's file name without extension in upper case ("NODIRA.lock"), in XDG_RUNTIME_DIR,
// else in the private temporary folder. The lock lasts until the process ends.
#include <QString>

namespace kit {

class SingleInstance {
public:
    // The lock file's name for an executable path ("/usr/bin/nodira" -> "NODIRA.lock").
    static QString lockName(const QString& executablePath);
    // The folder of the lock file.
    static QString lockFolder();

    // Takes the lock for this process; false when another process holds it. A lock file that
    // cannot be made at all does not stop the program (true). Taking it twice is harmless.
    static bool claim(const QString& executablePath);
    // Gives the lock back (the end of the process does it as well).
    static void release();
};

}  // namespace kit
