// Table: index bags, tags, order and scopes.
#include <algorithm>
#include <cctype>

#include "dbf/Table.h"
#include "dbf/TablePaths.h"

namespace dbf {

namespace {

// Keeps the table's open index bags and the flat list of tags drawn from them, and selects which
// tag orders the records. A bag is found on disk whatever its letter case, opened and locked by
// openBag, given key types by prepareTags, then merged by rebuildTagList into tags_, whose
// positions order_ and hotKeys_ share. Navigation and writing use that state through cursor_,
// order_ and makeKey. ordListAdd, ordListClear and setOrder run goCold first, because a pending
// edit holds its old keys by tag position.
void splitPath(const std::string& path, std::string* dir, std::string* name) {
    size_t slash = path.find_last_of('/');
    *dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// An existing file named like `path` but for letter case, or "" when none.
std::string findNoCase(Env* env, const std::string& path) {
    if (env->exists(path)) return path;
    std::string dir, name;
    splitPath(path, &dir, &name);
    std::vector<DirEntry> entries;
    // The folder is listed without its trailing slash: "data/" is listed as "data", and a bare
    // file name searches ".".
    if (!env->listDir(dir.empty() ? "." : dir.substr(0, dir.size() - 1), &entries)) return {};
    std::string want = upperAscii(name);
    for (const DirEntry& e : entries)
        if (!e.isDir && upperAscii(e.name) == want) return dir + e.name;
    return {};
}

}  // namespace

// For "data/cust.dbf" this builds "data/cust.CDX". With forCreate that name is returned as it
// stands; otherwise the result is an existing file in any letter case, or "" when there is none.
std::string Table::productionBagPath(bool forCreate) const {
    std::string dir, name;
    splitPath(path_, &dir, &name);
    size_t dot = name.find_last_of('.');
    std::string cdx = dir + (dot == std::string::npos ? name : name.substr(0, dot)) + ".CDX";
    return forCreate ? cdx : findNoCase(env_, cdx);
}

Status Table::openBag(const std::string& bagPath, bool production) {
    auto bag = std::make_unique<Bag>();
    bag->path = bagPath;
    bag->production = production;
    std::unique_ptr<File> file;
    Status s = env_->open(bagPath, options_.readOnly ? OpenMode::ReadOnly : OpenMode::ReadWrite, &file);
    if (!s) return Status::fail(EG_OPEN, EDBF_OPEN_INDEX, s.osCode, bagPath);
    bool acquired = false;
    s = file->shareLock(options_.shared ? ShareLock::Shared : ShareLock::Exclusive, &acquired);
    if (!s) return Status::fail(EG_OPEN, EDBF_OPEN_INDEX, s.osCode, bagPath);
    if (!acquired) return Status::netFail(EG_OPEN, EDBF_OPEN_INDEX, OS_SHARING_VIOLATION, bagPath);
    File* raw = file.get();
    if (!(s = bag->locks.attach(raw))) return Status::fail(EG_OPEN, EDBF_OPEN_INDEX, s.osCode, bagPath);
    // The index byte is held for reading while the file is parsed, which keeps out a process that
    // is writing pages under the same byte's write lock.
    if (options_.shared && !(s = bag->locks.lockWait(kIndexLockOffset, 1, false))) return s;
    s = CdxFile::open(std::move(file), options_.readOnly, &bag->cdx);
    if (!s) {
        bag->locks.detach();  // the file is closed already
        return s;
    }
    if (options_.shared && !(s = bag->locks.unlock(kIndexLockOffset, 1))) return s;
    if (!(s = prepareTags(bag.get()))) return s;
    // The bag joins the table after the checks above have passed, so a failed open leaves bags_
    // and tags_ as they were.
    bags_.push_back(std::move(bag));
    rebuildTagList();
    return Status::ok();
}

// Parses each tag's expression once and fixes its key type from the blank
// record; a tag whose expression cannot be evaluated here becomes opaque. A
// tag whose keys are not as long as its expression's is damaged.
Status Table::prepareTags(Bag* bag) {
    std::string blank = dbf_->blankRecord();
    RecordBytes view(*dbf_, byName_, alias_);
    view.set(blank);
    for (CdxTag* tag : bag->cdx->tags()) {
        std::unique_ptr<KeyExpr> expr;
        Status s = KeyExpr::parse(tag->expression(), bag->path, &expr);
        KeyType type = KeyType::Character;
        int len = 0;
        if (s) s = expr->keyInfo(view, &type, &len);
        if (s && len != tag->keyLen())
            return bag->cdx->corruption("tag " + tag->name() + ": key length " +
                                        std::to_string(tag->keyLen()) + ", its expression gives " +
                                        std::to_string(len));
        if (!s) {
            tag->setOpaque("tag " + tag->name() + ": " + (s.detail.empty() ? s.description : s.detail));
            continue;
        }
        tag->setKeyType(type);
    }
    return Status::ok();
}

void Table::rebuildTagList() {
    // The name is taken before tags_ is cleared, since order_ is a position that may mean another
    // tag in the new list.
    std::string currentName = order();
    tags_.clear();
    order_ = -1;
    RecordBytes view(*dbf_, byName_, alias_);
    for (auto& bag : bags_) {
        for (CdxTag* tag : bag->cdx->tags()) {
            TagState t;
            t.tag = tag;
            t.bag = bag.get();
            if (!tag->isOpaque()) (void)KeyExpr::parse(tag->expression(), bag->path, &t.expr);
            tags_.push_back(std::move(t));
        }
    }
    for (size_t i = 0; i < tags_.size(); ++i)
        if (!currentName.empty() && tags_[i].tag->name() == currentName) order_ = int(i);
    hotKeys_.assign(tags_.size(), std::string());
    cursor_ = order_ < 0 ? nullptr : std::make_unique<IndexCursor>(tags_[order_].tag);
}

Table::TagState* Table::findTag(std::string_view name) const {
    std::string u = upperAscii(name);
    for (const TagState& t : tags_)
        if (t.tag->name() == u) return const_cast<TagState*>(&t);
    return nullptr;
}

CdxTag* Table::tagObject(std::string_view name) const {
    TagState* t = findTag(name);
    return t ? t->tag : nullptr;
}

Status Table::makeKey(const TagState& t, std::string_view record, std::string* key) const {
    if (!t.expr)
        return Status::fail(EG_UNSUPPORTED, 0, 0, t.bag->path, t.tag->name())
            .withDetail(t.tag->opaqueReason());
    view_->set(record);
    return t.expr->makeKey(*view_, t.tag->keyLen(), key);
}

Status Table::checkWritableIndexes() const {
    for (const TagState& t : tags_)
        if (!t.expr)
            return Status::fail(EG_UNSUPPORTED, 0, 0, t.bag->path, t.tag->name())
                .withDetail(t.tag->opaqueReason());
    return Status::ok();
}

Status Table::ordListAdd(const std::string& bagPath) {
    Status s = goCold();
    if (!s) return s;
    std::string path = findNoCase(env_, withCdxExtension(bagPath));
    if (path.empty()) return Status::fail(EG_OPEN, EDBF_OPEN_INDEX, 2, withCdxExtension(bagPath));
    for (auto& bag : bags_)
        if (bag->path == path) return Status::ok();
    if (!(s = openBag(path, false))) return s;
    if (order_ < 0 && !bags_.back()->cdx->tags().empty())
        return setOrder(bags_.back()->cdx->tags().front()->name());
    return Status::ok();
}

Status Table::ordListClear() {
    Status s = goCold();
    for (auto& bag : bags_)
        if (bag->cdx->hasPendingWrites() && !options_.readOnly) {
            Status f = bag->cdx->flush(options_.shared, true);
            if (s && !f) s = f;
        }
    cursor_.reset();
    tags_.clear();
    bags_.clear();
    order_ = -1;
    hotKeys_.clear();
    return s;
}

std::vector<TagInfo> Table::tags() const {
    std::vector<TagInfo> out;
    for (const TagState& t : tags_)
        out.push_back({t.tag->name(), t.tag->expression(), t.bag->path, t.tag->keyLen(), t.tag->isOpaque()});
    return out;
}

bool Table::tagExists(std::string_view name) const {
    return findTag(name) != nullptr;
}

std::string Table::order() const {
    return order_ < 0 ? std::string() : tags_[order_].tag->name();
}

Status Table::setOrder(std::string_view tagName) {
    Status s = goCold();
    if (!s) return s;
    if (tagName.empty()) {
        order_ = -1;
        cursor_.reset();
        return Status::ok();
    }
    TagState* t = findTag(tagName);
    if (!t) return Status::fail(EG_NOORDER, EDBF_NOTAG, 0, path_, upperAscii(tagName));
    order_ = int(t - tags_.data());
    cursor_ = std::make_unique<IndexCursor>(t->tag);
    return Status::ok();
}

Status Table::currentKey(std::string* key) {
    key->clear();
    TagState* t = current();
    return t ? makeKey(*t, rec_, key) : Status::ok();
}

// The bound is stored on the tag of the current order, and without an order the call does nothing.
// It does not move the record, which may then lie outside the scope.
Status Table::setScopeTop(std::optional<std::string> value) {
    if (TagState* t = current()) t->tag->setScopeTop(std::move(value));
    return Status::ok();
}

Status Table::setScopeBottom(std::optional<std::string> value) {
    if (TagState* t = current()) t->tag->setScopeBottom(std::move(value));
    return Status::ok();
}

Status Table::clearScope() {
    if (TagState* t = current()) t->tag->clearScopes();
    return Status::ok();
}

}  // namespace dbf
