#include "datastore/IndexFiles.h"

#include "datastore/FileSteps.h"
#include "datastore/IndexTags.h"
#include "runtime/Database.h"

namespace datastore {

QString indexName(const QString& table) {
    return table + QStringLiteral(".CDX");
}

namespace {

// After a failure: closes the temporary file if it is still open and deletes
// it; a leftover is deleted by the next build anyway.
void abandonTemporary(runtime::WorkArea& area, const QString& table) noexcept {
    try {
        area.ordListClear();
    } catch (...) {
    }
    removeQuietly(temporaryIndexName(table));
}

}  // namespace

QString temporaryIndexName(const QString& table) {
    return indexName(table) + QStringLiteral(".TMP");
}

void removeTemporaryIndex(const QString& table) {
    removeFile(temporaryIndexName(table));
}

void buildTemporaryIndex(runtime::WorkArea& area, const QString& table) {
    removeTemporaryIndex(table);
    const QString temporary = temporaryIndexName(table);
    try {
        if (area.number() != runtime::Database::selected()) runtime::Database::select(area.number());
        createTagsInFile(table, temporary);
        // Closing the bag writes what is pending; the sync makes sure all of it
        // is on disk before the file can take the index file's name.
        area.ordListClear();
        syncFile(temporary);
    } catch (...) {
        abandonTemporary(area, table);
        throw;
    }
}

void publishTemporaryIndex(const QString& table) {
    renameFile(temporaryIndexName(table), indexName(table));
    syncFolder();
}

void changeIndexTags(runtime::WorkArea& area, const QString& table,
                     const std::function<void(const QString& indexFile)>& change) {
    area.ordListClear();
    removeTemporaryIndex(table);
    const QString temporary = temporaryIndexName(table);
    try {
        copyFile(indexName(table), temporary);
        area.ordListAdd(temporary);
        change(temporary);
        area.ordListClear();
        syncFile(temporary);
        publishTemporaryIndex(table);
    } catch (...) {
        abandonTemporary(area, table);
        throw;
    }
}

}  // namespace datastore
