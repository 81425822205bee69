#pragma once
// The single file operations of the start-up upgrades and the index rebuild,
// through the file seam. Each raises the runtime error of a failure, so that a
// step can turn it into its own failure text. Names are in the stored form
// ("COPIAS\TMP...\HNOMINA.CDX") or plain names in the data folder.
#include <QString>

namespace dbf {
class File;
}

namespace datastore {

// Whether the file is there (asked through the seam); raises when the seam
// cannot tell (an I/O error), so that not knowing never passes for absence.
bool fileThere(const QString& path);
// Forces the file's contents to disk.
void syncFile(const QString& path);
// Forces a folder's entries (after a rename, link or deletion) to disk; the
// data folder when none is named.
void syncFolder(const QString& folder = QStringLiteral("."));
// Renames from to to in one step, replacing a file named to.
void renameFile(const QString& from, const QString& to);
// Deletes the file; nothing to do when it is not there.
void removeFile(const QString& path);
// The same on a clean-up path, where the failure being reported matters more
// than a leftover: errors are swallowed.
void removeQuietly(const QString& path) noexcept;
// A copy of the file by name, synced before it is relied on.
void copyFile(const QString& from, const QString& to);
// Gives the file behind handle (named from) the second name to without moving
// it: a hard link where the file system has them, else a synced copy through
// the handle. The name to must not exist.
void linkOrCopy(const QString& from, dbf::File* handle, const QString& to);

}  // namespace datastore
