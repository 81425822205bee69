#pragma once
// The agenda's notes table HNOTAS: one free-text note per day, in the table
// of the data folder. The table has no index file and is never kept open:
// each operation opens it in a work area of its own ("QZ_NOTAS"), does its work,
// closes it and selects the work area that was selected before.
//
// A note is at most 2000 Windows-1252 characters; a line break is CR LF and
// counts as two. It is stored in TEXTO1 to TEXTO8 in pieces of 250 characters
// padded with blanks, and read back joined without its trailing blanks. The
// note of a day is the first live record of that day in physical order; a
// note that is empty or only blanks is no note.
#include <QString>

#include <vector>

#include "runtime/Date.h"

namespace utilities {

inline constexpr int kNoteLimit = 2000;
inline constexpr int kNotePiece = 250;
inline constexpr int kNotePieces = 8;

// Table preparation's last step: creates "HNOTAS.DBF" when missing and checks
// that it has exactly the notes structure; never changes an existing table.
// False after a stop box (title "Agenda") with the failure text.
[[nodiscard]] bool QZNOTASPREPARA();

// The day's note without trailing blanks, empty when the day has none. A table
// that cannot be read raises its failure text (runtime::Failure) to the caller.
QString QZNOTALEE(const runtime::Date& day);

// Saves the day's note, or deletes it when `erase` is set or the text is empty
// or only blanks, provided the stored note still equals `textRead` (the text
// read when the note was opened). True when saved or deleted; false after a stop
// box (title "Agenda"). The table is opened exclusively for the write.
[[nodiscard]] bool QZNOTAGUARDA(const runtime::Date& day, const QString& text, const QString& textRead,
                                bool erase);

// Every day that has a note, in physical order (a day may come more than once);
// empty after a stop box (title "Agenda") when the table cannot be read.
std::vector<runtime::Date> QZNOTASFECHAS();

}  // namespace utilities
