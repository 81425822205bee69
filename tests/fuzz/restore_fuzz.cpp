// libFuzzer target over what the restore reads from an archive that comes
// from outside: the listing and the check of its entries, the extraction with
// its limits and checks, and the check of every extracted table through the
// driver (its structure, its length, every field of every record). Only clean
// refusals are acceptable, never a crash, a hang or an unbounded allocation.
// Built only with clang:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DNODIRA_CORE_ONLY=ON -DNODIRA_BENCH=OFF
//   cmake --build build-fuzz --target restore_fuzz
//   build-fuzz/tests/restore_fuzz -max_total_time=600 scratch-corpus tests/fuzz/restore-corpus
// Input: one byte choosing what the rest is, then the bytes. An even byte:
// the rest is an archive, restored into a recovery folder. An odd byte: the
// rest is one table file, checked as the table (byte / 2) % 5 of the data
// folder (HEMPRESA, HTRABAJA, HNOMINA, HTABLAS, HNOTAS).
#include <unistd.h>

#include <QDir>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <string>

#include "backup/Restore.h"
#include "backup/RestoreArchive.h"

namespace {

const QString& scratch() {
    static const QString dir = [] {
        char tmpl[] = "/tmp/restore-fuzz-XXXXXX";
        return QString::fromLocal8Bit(::mkdtemp(tmpl));
    }();
    return dir;
}

void writeFile(const QString& path, const uint8_t* data, size_t len) {
    FILE* f = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!f) return;
    if (len) std::fwrite(data, 1, len, f);
    std::fclose(f);
}

void emptyFolder(const QString& folder) {
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) dir.remove(name);
}

const QStringList kTables = {"HEMPRESA", "HTRABAJA", "HNOMINA", "HTABLAS", "HNOTAS"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const QString recovery = scratch() + "/R/";
    QDir().mkpath(recovery);
    emptyFolder(recovery);
    if (data[0] % 2 == 1) {
        const QString table = kTables[(data[0] / 2) % 5];
        writeFile(recovery + table + ".DBF", data + 1, size - 1);
        (void)backup::QZRESVALIDA(recovery + table, table);
        return 0;
    }
    const QString archivePath = scratch() + "/copia.zip";
    writeFile(archivePath, data + 1, size - 1);
    backup::RestoreArchive archive(archivePath);
    if (archive.check(recovery) != backup::ArchiveCheck::Extractable || !archive.extract(recovery)) return 0;
    for (const QString& table : archive.tables()) (void)backup::QZRESVALIDA(recovery + table, table);
    return 0;
}
