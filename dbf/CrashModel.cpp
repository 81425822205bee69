#include "dbf/CrashModel.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace dbf {

namespace {

constexpr int kNotSupported = 95;  // EOPNOTSUPP

std::string folderOf(const std::string& normal) {
    return std::filesystem::path(normal).parent_path().string();
}

std::string readAll(File& file) {
    uint64_t size = 0;
    if (!file.size(&size)) return {};
    std::string bytes(size, '\0');
    size_t got = 0;
    if (size > 0 && !file.read(0, bytes.data(), bytes.size(), &got)) return {};
    bytes.resize(size > 0 ? got : 0);
    return bytes;
}

std::string readAll(Env* disk, const std::string& path) {
    std::unique_ptr<File> file;
    if (!disk->open(path, OpenMode::ReadOnly, &file)) return {};
    return readAll(*file);
}

bool isFolder(Env* disk, const std::string& path) {
    std::vector<DirEntry> entries;
    return disk->listDir(path, &entries).isOk();
}

void removeTree(Env* disk, const std::string& path) {
    std::vector<DirEntry> entries;
    if (disk->listDir(path, &entries)) {
        for (const DirEntry& e : entries) {
            const std::string child = path + "/" + e.name;
            if (e.isDir)
                removeTree(disk, child);
            else
                (void)disk->remove(child);
        }
    }
    (void)disk->removeDir(path);
}

void writeAll(Env* disk, const std::string& path, const std::string& bytes) {
    std::unique_ptr<File> file;
    if (!disk->open(path, OpenMode::Create, &file)) return;
    if (!bytes.empty()) (void)file->write(0, bytes.data(), bytes.size());
}

}  // namespace

std::string normalPath(const std::string& path) {
    std::error_code error;
    std::string s = std::filesystem::absolute(path.empty() ? "." : path, error).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

CrashModel::CrashModel(Env* disk) : disk_(disk) {}

CrashModel::Node& CrashModel::resolve(const std::string& path) {
    auto it = names_.find(path);
    if (it != names_.end()) return it->second;
    Node node;
    if (disk_->exists(path)) node = Node{nextId_++, isFolder(disk_, path)};
    initial_[path] = node;
    return names_[path] = node;
}

std::optional<std::string> CrashModel::nameOf(uint64_t id) const {
    for (const auto& [path, node] : names_)
        if (node.id == id && !node.folder) return path;
    return std::nullopt;
}

void CrashModel::beforeChange(uint64_t id, File& handle) {
    if (id == 0) return;
    FileState& file = files_[id];
    if (!file.durable) file.durable = readAll(handle);
}

void CrashModel::afterWrite(uint64_t id, uint64_t off, const void* data, size_t len) {
    auto it = files_.find(id);
    if (it == files_.end() || !it->second.nameless) return;
    std::string& bytes = *it->second.nameless;
    if (bytes.size() < off + len) bytes.resize(off + len, '\0');
    bytes.replace(off, len, static_cast<const char*>(data), len);
}

void CrashModel::afterTruncate(uint64_t id, uint64_t size) {
    auto it = files_.find(id);
    if (it != files_.end() && it->second.nameless) it->second.nameless->resize(size, '\0');
}

void CrashModel::synced(uint64_t id) {
    auto it = files_.find(id);
    if (it != files_.end()) it->second.durable.reset();
}

// A file that loses its last name keeps its contents here: the power cut may
// bring the name back.
void CrashModel::keepIfLastName(const std::string& path) {
    const Node node = names_.at(path);
    if (node.id == 0 || node.folder) return;
    for (const auto& [other, n] : names_)
        if (n == node && other != path) return;
    files_[node.id].nameless = readAll(disk_, path);
}

void CrashModel::note(std::vector<Edit> edits) {
    for (const Edit& e : edits) names_[e.path] = e.after;
    changes_.push_back(std::move(edits));
}

Status CrashModel::open(const std::string& path, bool creates, const std::function<Status()>& op,
                        uint64_t* id) {
    const std::string p = normalPath(path);
    const Node before = resolve(p);
    // Truncation on create is a change to the file's contents.
    if (creates && before.id != 0 && !before.folder && !files_[before.id].durable)
        files_[before.id].durable = readAll(disk_, p);
    Status s = op();
    if (!s) return s;
    if (creates && before.id == 0) {
        const Node made{nextId_++, false};
        files_[made.id].durable = std::string();
        note({{p, folderOf(p), before, made}});
    }
    *id = names_.at(p).folder ? 0 : names_.at(p).id;
    return s;
}

Status CrashModel::remove(const std::string& path, const std::function<Status()>& op) {
    const std::string p = normalPath(path);
    const Node before = resolve(p);
    keepIfLastName(p);
    Status s = op();
    if (s) note({{p, folderOf(p), before, Node{}}});
    return s;
}

Status CrashModel::rename(const std::string& from, const std::string& to, const std::function<Status()>& op) {
    const std::string f = normalPath(from), t = normalPath(to);
    const Node moving = resolve(f);
    const Node replaced = resolve(t);
    if (moving.folder)
        return Status::fail(EG_RENAME, 0, kNotSupported, from, "RENAME")
            .withDetail("folder renames are not modelled");
    if (f != t) keepIfLastName(t);
    Status s = op();
    if (s && f != t) note({{f, folderOf(f), moving, Node{}}, {t, folderOf(t), replaced, moving}});
    return s;
}

Status CrashModel::link(const std::string& from, const std::string& to, const std::function<Status()>& op) {
    const std::string f = normalPath(from), t = normalPath(to);
    const Node target = resolve(f);
    const Node before = resolve(t);
    Status s = op();
    if (s) note({{t, folderOf(t), before, target}});
    return s;
}

Status CrashModel::makeDir(const std::string& path, const std::function<Status()>& op) {
    const std::string p = normalPath(path);
    const Node before = resolve(p);
    Status s = op();
    if (s) note({{p, folderOf(p), before, Node{nextId_++, true}}});
    return s;
}

Status CrashModel::removeDir(const std::string& path, const std::function<Status()>& op) {
    const std::string p = normalPath(path);
    const Node before = resolve(p);
    Status s = op();
    if (s) note({{p, folderOf(p), before, Node{}}});
    return s;
}

void CrashModel::folderSynced(const std::string& path) {
    folderSyncedAt_[normalPath(path)] = changes_.size();
}

bool CrashModel::durable(size_t change) const {
    for (const Edit& e : changes_[change]) {
        auto it = folderSyncedAt_.find(e.folder);
        if (it == folderSyncedAt_.end() || it->second <= change) return false;
    }
    return true;
}

// Whether a change can follow the state replayed so far: every entry it
// changes is as it found it, a new entry's folder exists, and a removed
// folder holds no entry.
bool CrashModel::fits(const Names& state, const std::vector<Edit>& edits) {
    for (const Edit& e : edits) {
        if (state.at(e.path) != e.before) return false;
        if (e.after.id != 0) {
            auto folder = state.find(e.folder);
            if (folder != state.end() && !(folder->second.id != 0 && folder->second.folder)) return false;
        }
        if (e.before.folder && e.after.id == 0) {
            const std::string prefix = e.path + "/";
            for (auto it = state.lower_bound(prefix); it != state.end() && it->first.starts_with(prefix);
                 ++it)
                if (it->second.id != 0) return false;
        }
    }
    return true;
}

std::string CrashModel::contentsNow(uint64_t id) const {
    if (const std::optional<std::string> path = nameOf(id)) return readAll(disk_, *path);
    auto it = files_.find(id);
    return it != files_.end() && it->second.nameless ? *it->second.nameless : std::string();
}

// Block by block, the durable bytes or the new ones; a block kept past the
// end of the chosen bytes before it leaves zeros in between.
std::string CrashModel::drawContents(uint64_t id, std::mt19937_64* rng, bool loseAll,
                                     Outcome* outcome) const {
    const std::string now = contentsNow(id);
    auto it = files_.find(id);
    if (it == files_.end() || !it->second.durable) return now;
    const std::string& old = *it->second.durable;
    const auto blockOf = [](const std::string& bytes, size_t at) {
        return at < bytes.size() ? bytes.substr(at, kBlockSize) : std::string();
    };
    std::string result;
    const size_t end = std::max(old.size(), now.size());
    for (size_t at = 0; at < end; at += kBlockSize) {
        std::string chosen = blockOf(old, at);
        const std::string written = blockOf(now, at);
        if (chosen != written) {
            ++outcome->blocksDrawn;
            if (!loseAll && ((*rng)() & 1) != 0) {
                chosen = written;
                ++outcome->blocksKept;
            }
        }
        if (chosen.empty()) continue;
        result.resize(at, '\0');
        result += chosen;
    }
    return result;
}

CrashModel::Outcome CrashModel::cut(uint64_t seed) {
    Outcome outcome;
    std::mt19937_64 rng(seed);
    const bool loseAll = seed == 0;
    const size_t run = loseAll ? 0 : std::uniform_int_distribution<size_t>(0, changes_.size())(rng);
    Names state = initial_;
    for (size_t i = 0; i < changes_.size(); ++i) {
        if ((i < run || durable(i)) && fits(state, changes_[i])) {
            for (const Edit& e : changes_[i]) state[e.path] = e.after;
            ++outcome.changesKept;
        } else {
            ++outcome.changesLost;
        }
    }
    std::map<uint64_t, std::string> contents;
    for (const auto& [path, node] : state)
        if (node.id != 0 && !node.folder && !contents.count(node.id))
            contents[node.id] = drawContents(node.id, &rng, loseAll, &outcome);
    rewriteDisk(state, contents);
    return outcome;
}

void CrashModel::rewriteDisk(const Names& state, const std::map<uint64_t, std::string>& contents) {
    const auto changed = [&](const Node& node) {
        auto it = files_.find(node.id);
        return !node.folder && it != files_.end() && it->second.durable.has_value();
    };
    // What goes or changes, each folder's entries before the folder.
    for (auto it = state.rbegin(); it != state.rend(); ++it) {
        const Node now = names_.at(it->first);
        if (now.id == 0 || (now == it->second && !changed(now))) continue;
        if (!now.folder)
            (void)disk_->remove(it->first);
        else if (now != it->second)
            removeTree(disk_, it->first);
    }
    // Folders that come back, each before its entries; then the files.
    for (const auto& [path, wanted] : state)
        if (wanted.folder && !disk_->exists(path)) (void)disk_->makeDir(path);
    for (const auto& [path, wanted] : state) {
        if (wanted.id == 0 || wanted.folder) continue;
        const Node now = names_.at(path);
        if (now == wanted && !changed(now)) continue;
        writeAll(disk_, path, contents.at(wanted.id));
    }
}

}  // namespace dbf
