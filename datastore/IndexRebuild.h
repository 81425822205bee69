#pragma once
// The index rebuild of the four main tables while the program stays open, in
// maintenance mode: every index file is saved into a maintenance folder, built
// again from the records under a temporary name and put in place by a rename;
// when anything fails, the index files replaced so far get their saved copies
// back. The table files are not changed.

namespace datastore {

// The menu command "&Regenerar todos los índices...": asks, rebuilds and
// reports by itself.
void QZPIDEREINDEX();

// Asked by start-up before table preparation whether to go on: no rebuild
// happens at start-up, so it always answers true.
[[nodiscard]] bool QZREINDEXARRANQUE();

}  // namespace datastore
