#pragma once
// Index files replaced whole: a new "<table>.CDX" is written under a temporary
// name in the data folder, synced, and put in place by one rename followed by
// a sync of the folder, so that a crash at any moment leaves the previous
// index file or a complete new one, never a part of one.
#include <QString>

#include <functional>

namespace runtime {
class WorkArea;
}

namespace datastore {

// "<table>.CDX": the table's index file.
QString indexName(const QString& table);

// "<table>.CDX.TMP": the name a new index file of the table is written under.
QString temporaryIndexName(const QString& table);

// Deletes a temporary index file an interrupted build left; raises when it stays.
void removeTemporaryIndex(const QString& table);

// Builds every tag of the table into its temporary index file, synced and
// closed. The table is open in area under its own name with no index file
// open; errors of the database layer are raised.
void buildTemporaryIndex(runtime::WorkArea& area, const QString& table);

// Puts the temporary index file in place of "<table>.CDX" and syncs the
// folder. Raises the runtime error of a failed rename or sync.
void publishTemporaryIndex(const QString& table);

// Changes the tags of "<table>.CDX" on a synced copy and puts the copy in
// place: change gets the copy's file name to create tags in. The table is open
// in area under its own name, exclusively; its index files are closed first
// and stay closed. On a failure the copy is deleted and the error raised; the
// index file is then as it was.
void changeIndexTags(runtime::WorkArea& area, const QString& table,
                     const std::function<void(const QString& indexFile)>& change);

}  // namespace datastore
