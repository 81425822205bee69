#pragma once
// File steps of the backup and the restore, through the file seam: paths in
// stored form ("COPIAS\TMP...\", a user's "/home/ana/copias/Qz20260402.zip")
// are taken through runtime::fsPath.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "dbf/Status.h"

namespace backup {

// The files of a table that the backup takes and the restore puts back, in
// archive order: its data file and, but for the notes table, its index file.
QStringList tableFiles(const QString& table);

bool fileExists(const QString& path);
// Writes bytes as the whole content of a new (or emptied) file; with
// privateFile a new file is its owner's only; with synced it is forced to
// disk. False when any step fails.
bool writeWholeFile(const QString& path, const QByteArray& bytes, bool privateFile, bool synced);
// Moves a file to a name that must not exist: a rename that never replaces,
// or, where the file system does not offer one (NFS, FUSE: EINVAL), a second
// name given with link, which fails as well when the name exists, and the old
// name removed. The file is at `to` when this answers true.
dbf::Status moveNoReplace(const QString& from, const QString& to);
bool removeFile(const QString& path);
// A new folder its owner's only (0700); false when it cannot be made.
bool makePrivateFolder(const QString& path);

}  // namespace backup
