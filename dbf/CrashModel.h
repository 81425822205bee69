#pragma once
// What a power cut leaves on disk of the changes made through a file seam.
//
// Everything on disk when the model starts counts as durable. From then on:
// - A file's contents are durable up to its last sync(). At the cut each
//   512-byte block that differs from the durable contents keeps its new bytes
//   or goes back to the old ones, each block on its own (a write can be torn;
//   a file can keep a later block and lose an earlier one, which then reads as
//   zeros, or keep its old length).
// - A folder entry change (a file made, renamed, linked or removed, a folder
//   made or removed) is durable once every folder it changes was synced after
//   it; the others are lost. A rename is one change, kept or lost whole, as a
//   journalling file system commits it. A file system that commits its entry
//   changes in order may also have kept any first ones of the others: the cut
//   can keep a run of them from the first on.
// - Changes are replayed in order, and one that needs an entry a lost change
//   made (a file in a folder whose making was lost, a rename of a file whose
//   making was lost) is lost with it.
// Seed 0 loses everything that was not made durable; any other seed draws
// each block and the kept run of entry changes from a generator seeded with it.
// Folder renames are not modelled: the seam refuses them (nothing renames a
// folder) so that a test cannot pass over one unnoticed.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "dbf/FileSeam.h"

namespace dbf {

class CrashModel {
public:
    static constexpr size_t kBlockSize = 512;

    // What the last cut decided.
    struct Outcome {
        uint64_t blocksDrawn = 0;  // blocks whose new bytes were kept or lost
        uint64_t blocksKept = 0;
        uint64_t changesKept = 0;  // folder entry changes, durable or not
        uint64_t changesLost = 0;
    };

    // disk: the real seam, which the cut rewrites to the state it draws.
    explicit CrashModel(Env* disk);

    // Before a write or truncation of file id through handle: keeps the durable
    // contents at the first change since the last sync.
    void beforeChange(uint64_t id, File& handle);
    // After a write through a handle of a file that may no longer have a name.
    void afterWrite(uint64_t id, uint64_t off, const void* data, size_t len);
    void afterTruncate(uint64_t id, uint64_t size);
    void synced(uint64_t id);

    // Each runs op (the change on the real disk) and, when it succeeds, notes
    // the change. open: for a creating open; *id receives the file opened.
    Status open(const std::string& path, bool creates, const std::function<Status()>& op, uint64_t* id);
    Status remove(const std::string& path, const std::function<Status()>& op);
    Status rename(const std::string& from, const std::string& to, const std::function<Status()>& op);
    Status link(const std::string& from, const std::string& to, const std::function<Status()>& op);
    Status makeDir(const std::string& path, const std::function<Status()>& op);
    Status removeDir(const std::string& path, const std::function<Status()>& op);
    void folderSynced(const std::string& path);

    // Rewrites the disk as the power cut drawn from seed leaves it.
    Outcome cut(uint64_t seed);

private:
    struct Node {
        uint64_t id = 0;  // 0: no entry
        bool folder = false;
        bool operator==(const Node&) const = default;
    };
    struct Edit {
        std::string path;
        std::string folder;  // the folder whose entries it changes
        Node before, after;
    };
    struct FileState {
        std::optional<std::string> durable;   // contents at the last sync, while they differ
        std::optional<std::string> nameless;  // contents once no name holds the file
    };
    using Names = std::map<std::string, Node>;

    Node& resolve(const std::string& path);
    std::optional<std::string> nameOf(uint64_t id) const;
    void keepIfLastName(const std::string& path);
    void note(std::vector<Edit> edits);
    bool durable(size_t change) const;
    static bool fits(const Names& state, const std::vector<Edit>& edits);
    std::string contentsNow(uint64_t id) const;
    std::string drawContents(uint64_t id, std::mt19937_64* rng, bool loseAll, Outcome* outcome) const;
    void rewriteDisk(const Names& state, const std::map<uint64_t, std::string>& contents);

    Env* disk_;
    uint64_t nextId_ = 1;
    Names names_;    // every path met: what it names now
    Names initial_;  // what it named when first met (durable)
    std::map<uint64_t, FileState> files_;
    std::vector<std::vector<Edit>> changes_;
    std::map<std::string, size_t> folderSyncedAt_;  // folder -> changes_.size() at its last sync
};

// The absolute, normalised form of a seam path, without a trailing "/".
std::string normalPath(const std::string& path);

}  // namespace dbf
