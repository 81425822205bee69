// Table: creating, destroying and checking tags.
#include <algorithm>
#include <cctype>
#include <exception>
#include <functional>
#include <thread>

#include "dbf/Table.h"
#include "dbf/TablePaths.h"

namespace dbf {

namespace {

constexpr size_t kChunkBytes = 1 << 20;

// Runs every task and waits for all: the first on this thread, the others on
// threads of their own (on this thread too when one cannot be started). An
// exception of a task is raised here afterwards, the first task's first.
void runTogether(const std::vector<std::function<void()>>& tasks) {
    std::vector<std::exception_ptr> thrown(tasks.size());
    const auto run = [&](size_t i) {
        try {
            tasks[i]();
        } catch (...) {
            thrown[i] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    std::vector<size_t> here;
    for (size_t i = 1; i < tasks.size(); ++i) {
        try {
            threads.emplace_back(run, i);
        } catch (const std::exception&) {
            here.push_back(i);
        }
    }
    if (!tasks.empty()) run(0);
    for (size_t i : here) run(i);
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& e : thrown)
        if (e) std::rethrow_exception(e);
}

}  // namespace

// Calls fn(first, n, records) for every run of n records from record first,
// deleted ones included, reading the file in large chunks.
static Status eachChunkOf(DbfFile& dbf, uint32_t count,
                          const std::function<Status(uint32_t, uint32_t, std::string_view)>& fn) {
    // The file is read directly, so appends still held back must be in it first.
    if (Status f = dbf.flush(); !f) return f;
    const size_t len = dbf.recordLength();
    const size_t perChunk = std::max<size_t>(1, kChunkBytes / len);
    std::string buf;
    for (uint32_t first = 1; first <= count;) {
        uint32_t n = uint32_t(std::min<size_t>(perChunk, count - first + 1));
        buf.resize(n * len);
        size_t got = 0;
        Status s =
            dbf.file()->read(dbf.headerLength() + uint64_t(first - 1) * len, buf.data(), buf.size(), &got);
        if (!s) return dbf.ioError(s, EG_READ, EDBF_READ);
        if (got != buf.size()) return dbf.corrupt("record cut short");
        if (!(s = fn(first, n, buf))) return s;
        first += n;
    }
    return Status::ok();
}

// Calls fn(recno, record) for every record, deleted ones included, reading
// the file in large chunks.
static Status eachRecordOf(DbfFile& dbf, uint32_t count,
                           const std::function<Status(uint32_t, std::string_view)>& fn) {
    const size_t len = dbf.recordLength();
    return eachChunkOf(dbf, count, [&](uint32_t first, uint32_t n, std::string_view records) {
        for (uint32_t i = 0; i < n; ++i)
            if (Status s = fn(first + i, records.substr(i * len, len)); !s) return s;
        return Status::ok();
    });
}

Status Table::forEachRecord(const std::function<Status(uint32_t, std::string_view)>& fn) {
    Status s = goCold();
    if (!s) return s;
    uint32_t count = 0;
    if (!(s = dbf_->countRecords(&count))) return s;
    return eachRecordOf(*dbf_, count, fn);
}

Status Table::readRecords(uint32_t first, uint32_t count, std::string* out) {
    out->clear();
    Status s = goCold();
    if (!s || !(s = dbf_->flush())) return s;
    uint32_t total = 0;
    if (!(s = dbf_->countRecords(&total))) return s;
    if (first == 0 || first > total + 1 || count > total - (first - 1))
        return Status::fail(EG_ARG, 0, 0, path_);
    const size_t len = dbf_->recordLength();
    out->resize(size_t(count) * len);
    size_t got = 0;
    if (!(s = dbf_->file()->read(dbf_->headerLength() + uint64_t(first - 1) * len, out->data(), out->size(),
                                 &got)))
        return dbf_->ioError(s, EG_READ, EDBF_READ);
    if (got != out->size()) return dbf_->corrupt("record cut short");
    return Status::ok();
}

Status Table::createTag(std::string_view tagName, std::string_view expression, const std::string& bagPath) {
    return createTags({TagDefinition{std::string(tagName), std::string(expression), bagPath}});
}

Status Table::bagForTag(const std::string& bagPath, Bag** out) {
    std::string path = bagPath.empty() ? productionBagPath(false) : withCdxExtension(bagPath);
    bool production = bagPath.empty();
    if (path.empty()) path = productionBagPath(true);
    Status s;
    for (auto& b : bags_)
        if (b->path == path || upperAscii(b->path) == upperAscii(path)) *out = b.get();
    if (*out) return s;
    if (env_->exists(path)) {
        if (!(s = openBag(path, production))) return s;
        *out = bags_.back().get();
        return s;
    }
    auto fresh = std::make_unique<Bag>();
    fresh->path = path;
    fresh->production = production;
    std::unique_ptr<File> file;
    if (!(s = env_->open(path, OpenMode::Create, &file)))
        return Status::fail(EG_CREATE, EDBF_CREATE_INDEX, s.osCode, path);
    bool acquired = false;
    if (!(s = file->shareLock(options_.shared ? ShareLock::Shared : ShareLock::Exclusive, &acquired)))
        return Status::fail(EG_CREATE, EDBF_CREATE_INDEX, s.osCode, path);
    if (!acquired) return Status::netFail(EG_CREATE, EDBF_CREATE_INDEX, OS_SHARING_VIOLATION, path);
    File* raw = file.get();
    if (!(s = fresh->locks.attach(raw))) return Status::fail(EG_CREATE, EDBF_CREATE_INDEX, s.osCode, path);
    if (!(s = CdxFile::create(std::move(file), &fresh->cdx))) {
        fresh->locks.detach();
        return s;
    }
    bags_.push_back(std::move(fresh));
    *out = bags_.back().get();
    return s;
}

Status Table::createTags(const std::vector<TagDefinition>& definitions) {
    if (options_.readOnly) return Status::fail(EG_READONLY, EDBF_READONLY, 0, path_);
    Status s = goCold();
    if (!s) return s;

    // Every name and expression first: a bad one is refused before anything is written.
    struct Build {
        std::string name;
        std::unique_ptr<KeyExpr> expr;
        KeyType type = KeyType::Character;
        int keyLen = 0;
        Bag* bag = nullptr;
        KeyList keys{0, KeyType::Character};
    };
    std::vector<Build> builds(definitions.size());
    std::string blank = dbf_->blankRecord();
    RecordBytes view(*dbf_, byName_, alias_);
    view.set(blank);
    for (size_t i = 0; i < definitions.size(); ++i) {
        Build& b = builds[i];
        b.name = upperAscii(definitions[i].name);
        if (b.name.empty() || b.name.size() > 10)
            return Status::fail(EG_ARG, EDBF_CREATE_INDEX, 0, path_, b.name);
        if (!(s = KeyExpr::parse(definitions[i].expression, path_, &b.expr))) return s;
        if (!(s = b.expr->keyInfo(view, &b.type, &b.keyLen))) return s;
    }

    // From here on a failure of tag i leaves the tags before it created, as
    // separate calls would: `usable` counts the tags still going, `failure`
    // is the error of the first one that stopped.
    size_t usable = builds.size();
    Status failure;
    for (size_t i = 0; i < usable; ++i)
        if (!(s = bagForTag(definitions[i].bagPath, &builds[i].bag))) {
            usable = i;
            failure = s;
        }
    if (usable == 0) return failure;

    // Keys of every record, deleted ones included, for all tags in one pass.
    if (!(s = dbf_->countRecords(&recCount_))) return s;
    for (Build& b : builds) {
        b.keys = KeyList(b.keyLen, b.type);
        b.keys.reserve(recCount_);
    }
    // Each chunk of records is read on this thread and its keys made for
    // every tag at once, one thread per tag. A tag stops at its first failing
    // record; then, as in one pass over the records, the first failing tag
    // and the ones after it are not created.
    std::vector<Status> failed(builds.size());
    s = eachChunkOf(*dbf_, recCount_, [&](uint32_t first, uint32_t n, std::string_view records) {
        const size_t len = dbf_->recordLength();
        std::vector<std::function<void()>> tasks;
        for (size_t i = 0; i < usable; ++i)
            tasks.push_back([&, i] {
                RecordBytes record(*dbf_, byName_, alias_);
                std::string key;
                for (uint32_t r = 0; r < n; ++r) {
                    record.set(records.substr(r * len, len));
                    Status k = builds[i].expr->makeKey(record, builds[i].keyLen, &key);
                    if (!k) {
                        failed[i] = std::move(k);
                        return;
                    }
                    builds[i].keys.add(key, first + r);
                }
            });
        runTogether(tasks);
        for (size_t i = 0; i < usable; ++i)
            if (!failed[i]) {
                failure = failed[i];
                usable = i;
            }
        return usable > 0 ? Status::ok() : failure;
    });
    if (!s) return s;
    // The sorts too, one thread per tag.
    std::vector<std::function<void()>> sorts;
    for (size_t i = 0; i < usable; ++i) sorts.push_back([&, i] { builds[i].keys.sort(); });
    runTogether(sorts);

    // Each bag goes to disk once, after the last of its new tags (or at the
    // first failure), not after every tag.
    const auto lastInBag = [&](size_t i) {
        for (size_t j = i + 1; j < usable; ++j)
            if (builds[j].bag == builds[i].bag) return false;
        return true;
    };
    size_t created = 0;
    for (; created < usable; ++created) {
        Build& b = builds[created];
        if (!(s = writeTag(b.bag, b.name, definitions[created].expression, b.type, b.keyLen,
                           std::move(b.keys), lastInBag(created)))) {
            failure = s;
            break;
        }
        rebuildTagList();
    }
    // After a failure the tags already written still go to disk.
    if (created < usable)
        for (size_t i = 0; i < created; ++i) (void)builds[i].bag->cdx->sync();
    if (created > 0) {
        if (!(s = setOrder(builds[created - 1].name))) return s;
        if (!(s = goTop())) return s;
    }
    return failure;
}

// Writes one built tag into its bag under the bag's index lock.
Status Table::writeTag(Bag* bag, const std::string& name, std::string_view expression, KeyType type,
                       int keyLen, KeyList keys, bool syncFile) {
    Status s;
    if (options_.shared && !(s = bag->locks.lockWait(kIndexLockOffset, 1, true))) return s;
    if (options_.shared) s = bag->cdx->refreshIfChanged();
    CdxTag* tag = nullptr;
    if (s) s = bag->cdx->createTag(name, expression, type, keyLen, std::move(keys), &tag);
    if (s) s = bag->cdx->flush(options_.shared, syncFile);
    if (options_.shared) {
        Status u = bag->locks.unlock(kIndexLockOffset, 1);
        if (s) s = u;
    }
    if (!s) return s;
    tag->setKeyType(type);
    if (bag->production && !dbf_->productionFlag()) {
        dbf_->setProductionFlag(true);
        written_ = true;
    }
    return s;
}

Status Table::destroyTag(std::string_view tagName) {
    if (options_.readOnly) return Status::fail(EG_READONLY, EDBF_READONLY, 0, path_);
    Status s = goCold();
    if (!s) return s;
    TagState* t = findTag(tagName);
    if (!t) return Status::fail(EG_NOORDER, EDBF_NOTAG, 0, path_, upperAscii(tagName));
    Bag* bag = t->bag;
    bool wasCurrent = current() == t;
    std::string name = t->tag->name();
    if (options_.shared && !(s = bag->locks.lockWait(kIndexLockOffset, 1, true))) return s;
    if (options_.shared) s = bag->cdx->refreshIfChanged();
    // Exclusive use frees the pages; shared use leaks them, as the runtime does.
    if (s) s = bag->cdx->destroyTag(name, !options_.shared);
    if (s) s = bag->cdx->flush(options_.shared, true);
    if (options_.shared) {
        Status u = bag->locks.unlock(kIndexLockOffset, 1);
        if (s) s = u;
    }
    if (!s) return s;
    if (wasCurrent) {
        order_ = -1;
        cursor_.reset();
    }
    if (bag->production && bag->cdx->tags().empty() && dbf_->productionFlag()) {
        dbf_->setProductionFlag(false);
        written_ = true;
    }
    rebuildTagList();
    return Status::ok();
}

Status Table::checkIndexes() {
    Status s = goCold();
    if (!s) return s;
    if (!(s = lockIndex(false))) return s;
    if (!(s = dbf_->countRecords(&recCount_))) {
        (void)unlockIndex();
        return s;
    }
    for (auto& bag : bags_)
        if (s && !(s = bag->cdx->check())) break;
    for (TagState& t : tags_) {
        if (!s) break;
        std::vector<cdx::NodeEntry> have;
        if (!(s = t.tag->allEntries(&have))) break;
        if (have.size() != recCount_) {
            s = Status::fail(EG_CORRUPTION, EDBF_CORRUPT, 0, t.bag->path, t.tag->name())
                    .withDetail("tag " + t.tag->name() + " holds " + std::to_string(have.size()) +
                                " keys for " + std::to_string(recCount_) + " records");
            break;
        }
        if (!t.expr) continue;  // opaque: only the tree can be checked
        std::vector<cdx::NodeEntry> want;
        want.reserve(recCount_);
        std::string key;
        s = eachRecordOf(*dbf_, recCount_, [&](uint32_t recno, std::string_view record) {
            Status k = makeKey(t, record, &key);
            if (k) want.push_back({key, recno, 0});
            return k;
        });
        if (!s) break;
        CdxTag* tag = t.tag;
        std::stable_sort(want.begin(), want.end(), [tag](const cdx::NodeEntry& a, const cdx::NodeEntry& b) {
            return tag->compareEntries(a.key, a.recno, b.key, b.recno) < 0;
        });
        for (size_t i = 0; i < want.size(); ++i) {
            if (want[i].recno != have[i].recno || tag->compareKeys(want[i].key, have[i].key) != 0) {
                s = Status::fail(EG_CORRUPTION, EDBF_CORRUPT, 0, t.bag->path, tag->name())
                        .withDetail("tag " + tag->name() + ": key " + std::to_string(i + 1) + " is record " +
                                    std::to_string(have[i].recno) + ", expected record " +
                                    std::to_string(want[i].recno));
                break;
            }
        }
    }
    Status u = unlockIndex();
    return s ? u : s;
}

}  // namespace dbf
