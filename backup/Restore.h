#pragma once
// The restore of a backup archive: the archive is checked by its entry
// names, extracted into a recovery folder, every table there is checked
// against the current structure and gets a fresh index file, and only then
// are the table files swapped in under the install journal, all or nothing.
// The previous files stay in the recovery folder.
#include <QString>
#include <QStringList>

#include <optional>

namespace backup {

// The menu command "Restaurar copia de seguridad..."; true when the restore was completed.
bool QZRESTAURA();

// A new recovery folder "RECUPERACION\RES" + YYYYMMDD + hhmmss + NNNN + "\"
// (its owner's only), or an empty text when none could be made.
QString QZTMPRES();

// Whether the archive's entry names (nothing: not a list) are acceptable:
// among the nine table files, compared without case, each at most once, the
// four main tables' data files all there.
bool QZZIPELEGIBLE(const std::optional<QStringList>& names);

// Whether the extracted table at path (stored form, without extension) is
// readable, complete and of the current structure of table.
bool QZRESVALIDA(const QString& path, const QString& table);

// Swaps the restored set's files from the recovery folder in under the
// restore's journal; true when they are in place and journal and mark gone.
// False with the journal left in place when the swap could be neither
// finished nor undone.
[[nodiscard]] bool QZRESINSTALA(const QStringList& tables, const QString& recoveryFolder);

// Start-up recovery of the restore's journal: true when no journal is left;
// false after a stop box naming the journal and the kept files.
[[nodiscard]] bool QZRESRECUPERA();

}  // namespace backup
