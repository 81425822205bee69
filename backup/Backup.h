#pragma once
// The backup to a dated zip archive: the five tables taken in maintenance
// mode, copied into a maintenance folder, archived, listed, extracted again and
// compared byte for byte before the archive takes its final name in the
// folder the user chose; the day's previous archive there goes only once the
// new one is in place.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace backup {

// The zip library in use, named in the step text "Crear y verificar zip con ...".
inline constexpr const char* kZipLibraryName = "libzip";

// Bytes handled so far by a long step (read into the archive, extracted
// again), for the wait box's count.
using ByteProgress = std::function<void(uint64_t bytes)>;

// The menu command "Copia de seguridad (zip)...".
void QZCOPIAZIP();

// Archives the files `names` of the maintenance folder M (stored form with
// its trailing "\"), verifies the archive and publishes it as target (a path
// of the user's folder). Raises its failure text; after a failure past the
// first check the text ends with "Detalle en " + M + "ZIP.ERR".
void QZZIPNATIVO(const QString& maintenanceFolder, const QString& target, const QStringList& names,
                 const ByteProgress& progress = {});

// True when both files could be opened and hold the same bytes.
bool QZIGUALFICHERO(const QString& path1, const QString& path2);

}  // namespace backup
