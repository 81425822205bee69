// The large data folders the screen and batch benchmarks generate once and
// keep in the temp folder (writing them takes a while), and what their
// generators share.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <functional>

#include "datastore/DataDictionary.h"
#include "datastore/IndexTags.h"
#include "runtime/Database.h"

namespace bench {

// <temp>/<name>, written by generate() (run in it) the first time. The mark
// GENERADO.OK, written after the generator, says the folder is whole: one
// left by a broken-off run is written again. The working folder is kept.
inline QString keptFolder(const QString& name, const std::function<void()>& generate) {
    const QString folder = QDir::tempPath() + QLatin1Char('/') + name;
    if (QFile::exists(folder + QStringLiteral("/GENERADO.OK"))) return folder;
    QDir(folder).removeRecursively();
    std::fprintf(stderr, "generating %s ...\n", qPrintable(folder));
    QDir().mkpath(folder);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    generate();
    QFile(QStringLiteral("GENERADO.OK")).open(QIODevice::WriteOnly);
    QDir::setCurrent(previous);
    return folder;
}

// A table of the dictionary's structure filled by fill and committed, without
// index files: table preparation builds them when the folder is opened.
inline void writeTable(const QString& table, const std::function<void(runtime::WorkArea&)>& fill) {
    using runtime::Database;
    Database::create(table + QStringLiteral(".DBF"), datastore::driverStructure(datastore::QZESTR(table)));
    Database::use(table + QStringLiteral(".DBF"), table, runtime::ShareMode::Exclusive);
    fill(Database::require(table));
    Database::require(table).commit();
    Database::close(table);
}

// n in four digits, as employer and worker numbers are.
inline QString number4(int n) {
    return QString::number(n).rightJustified(4, QLatin1Char('0'));
}

// Two surnames and a first name picked by n, and n itself: a different name for every n.
inline QString numberedName(int n) {
    static const char* const surnames[] = {"García", "Fernández", "López",   "Martínez", "Sánchez",   "Pérez",
                                           "Gómez",  "Martín",    "Jiménez", "Ruiz",     "Hernández", "Díaz",
                                           "Moreno", "Muñoz",     "Álvarez", "Romero"};
    static const char* const firstNames[] = {"Ana",    "María", "Lucía", "Carmen", "Josefa",
                                             "Isabel", "Laura", "Pilar", "Elena",  "Rosa"};
    return QString::fromUtf8(surnames[n % 16]) + QStringLiteral(" ") +
           QString::fromUtf8(surnames[(n / 16) % 16]) + QStringLiteral(", ") +
           QString::fromUtf8(firstNames[(n / 7) % 10]) + QStringLiteral(" ") + QString::number(n);
}

}  // namespace bench
