#pragma once
// The folder of the sibling program's data: read at start-up from "RUTAVL.TXT" in the data folder,
// changed by the folder dialog, and turned into a path the file system takes.
//
// "RUTAVL.TXT" holds the folder text in Windows-1252 followed by one end-of-file byte 0x1A and no
// line break. When read, one trailing 0x1A is dropped, only the first line counts (at most 200
// characters) and blanks at both ends are removed, so a file written by hand reads the same.
#include <QString>

#include <optional>

namespace backup {

// Start-up read of "RUTAVL.TXT" into SiblingDataFolder; a missing or empty file keeps the folder.
void QZLEERUTA();

// SiblingDataFolder trimmed, without its trailing "\" or "/", ending in exactly one "\".
QString QZRUTA();

// The folder dialog's accepted text: trimmed, a "\" appended when it is not empty and ends in
// neither "\" nor "/" (a Linux path is kept as typed),
// stored in SiblingDataFolder and written to "RUTAVL.TXT" (text + 0x1A, replacing the file). A failed
// write is not reported, as the folder is still in use for the run.
void storeSiblingFolder(const QString& typed);

// The file-system form of a stored folder or file path: "\" becomes "/" and a drive prefix "X:" is
// dropped, so "c:\brenzaluna\EMPRESAS.DBF" is looked for at "/brenzaluna/EMPRESAS.DBF".
QString siblingFsPath(const QString& stored);

// The file of that name in the folder (file-system form), found without regard to case: the
// sibling program's files may be named in any case. Nothing when there is none.
std::optional<QString> findSiblingFile(const QString& fsFolder, const QString& name);

}  // namespace backup
