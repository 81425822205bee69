// The compound file: page cache, free list, tag directory, tag create/destroy.
#include "dbf/CdxFile.h"

#include <cassert>

#include <algorithm>
#include <cstring>

#include "dbf/Collation.h"

namespace dbf {

using namespace cdx;

namespace {

// Upper-cases the name, then pads or cuts it to the fixed key length, so "cust" becomes "CUST"
// plus six spaces. Insert and delete must both build the key here or they would miss each other's
// entries.
std::string directoryKey(std::string_view name) {
    std::string k = collation::upper(name);
    k.resize(kDirectoryKeyLen, ' ');
    return k;
}
}  // namespace

CdxFile::CdxFile(std::unique_ptr<File> file, bool readOnly) : file_(std::move(file)), readOnly_(readOnly) {}
CdxFile::~CdxFile() = default;

Status CdxFile::corruption(const std::string& what) const {
    return Status::fail(EG_CORRUPTION, EDBF_CORRUPT, 0, fileName()).withDetail(what);
}

Status CdxFile::create(std::unique_ptr<File> file, std::unique_ptr<CdxFile>* out) {
    std::unique_ptr<CdxFile> f(new CdxFile(std::move(file), false));
    Status s = f->file_->truncate(0);
    if (!s) return s;
    // File header (the directory's header) at 0, directory root leaf at 1024.
    Header h;
    // The empty directory's root leaf directly follows the header, so one write lays down the
    // whole file.
    h.root = kHeaderLen;
    h.keyLen = kDirectoryKeyLen;
    uint8_t buf[kHeaderLen + kPageLen];
    encodeHeader(h, true, buf);
    Node root;
    root.attr = kAttrRoot | kAttrLeaf;
    encodeNode(root, kDirectoryKeyLen, ' ', buf + kHeaderLen);
    s = f->file_->write(0, buf, sizeof buf);
    if (!s) return s;
    // readPage() refuses offsets at or past fileEnd_, so it must be set before the directory is
    // loaded.
    f->fileEnd_ = sizeof buf;
    f->directory_.reset(new CdxTag(f.get(), "", 0));
    s = f->directory_->loadHeader();
    if (s) s = f->loadDirectory();
    if (!s) return s;
    *out = std::move(f);
    return Status::ok();
}

Status CdxFile::open(std::unique_ptr<File> file, bool readOnly, std::unique_ptr<CdxFile>* out) {
    std::unique_ptr<CdxFile> f(new CdxFile(std::move(file), readOnly));
    // directory_ is still null here, so the unchanged shortcut cannot apply and this always does a
    // full load.
    Status s = f->refreshIfChanged(nullptr);
    if (!s) return s;
    *out = std::move(f);
    return Status::ok();
}

// Returns the free-list head but stores the counter straight into counter_, so callers needing the
// old counter must save it first. The head is little-endian, the counter big-endian: bytes 00 00
// 00 05 give 5.
Status CdxFile::readFreeHead(uint32_t* head) {
    uint8_t b[8];
    size_t got = 0;
    Status s = file_->read(4, b, 8, &got);
    if (!s) return s;
    if (got != 8) return corruption("index header cut short");
    *head = getLE32(b);
    counter_ = getBE32(b + 4);
    return Status::ok();
}

Status CdxFile::refreshIfChanged(bool* changed) {
    if (changed) *changed = false;
    uint32_t head = 0;
    uint32_t oldCounter = counter_;
    Status s = readFreeHead(&head);
    if (!s) return s;
    if (directory_ && head == diskFreeHead_ && counter_ == diskCounter_) return Status::ok();
    if (!dirty_.empty()) {
        // Undoes the side effect of readFreeHead(), so the refused refresh leaves counter_ as it
        // was beside the unsaved pages.
        counter_ = oldCounter;
        return Status::fail(EG_CORRUPTION, EDBF_CORRUPT, 0, fileName())
            .withDetail("index changed by another process while this one had unsaved changes");
    }
    if (changed) *changed = true;
    return reload(head);
}

Status CdxFile::discardChanges() {
    // Clearing the dirty set alone is not enough: reload() must also drop the cached pages and put
    // freeHead_ and fileEnd_ back to what the file says, which forgets pages allocated since the
    // last flush.
    dirty_.clear();
    uint32_t head = 0;
    Status s = readFreeHead(&head);
    return s ? reload(head) : s;
}

// Drops the cache and reads the header, the directory and the tags again.
Status CdxFile::reload(uint32_t head) {
    Status s;
    dropCache();
    ordered_.clear();
    ++generation_;
    freeHead_ = diskFreeHead_ = head;
    diskCounter_ = counter_;
    uint64_t size = 0;
    if (!(s = file_->size(&size))) return s;
    if (size < kHeaderLen) return corruption("index file shorter than its header");
    fileEnd_ = (size + kPageLen - 1) / kPageLen * kPageLen;
    if (!directory_) directory_.reset(new CdxTag(this, "", 0));
    if (!(s = directory_->loadHeader())) return s;
    if (directory_->keyLen() != kDirectoryKeyLen) return corruption("tag directory key length is not 10");
    return loadDirectory();
}

Status CdxFile::loadDirectory() {
    std::vector<NodeEntry> entries;
    Status s = directory_->allEntries(&entries);
    if (!s) return s;
    // Every tag starts as gone and is revived only if the directory still lists it. Objects are
    // kept, not deleted, because callers may hold pointers to them.
    for (auto& t : all_) t->gone_ = true;
    order_.clear();
    for (const auto& e : entries) {
        std::string name = e.key;
        while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
        // In the directory tree the record number is the offset of the tag's header. The sum is
        // done in 64 bits so that an offset near the 32-bit limit cannot wrap and pass.
        if (e.recno % kPageLen != 0 || e.recno == 0 || uint64_t(e.recno) + kHeaderLen > fileEnd_)
            return corruption("tag " + name + ": header offset outside the file");
        // An object is reused only when name and header offset both match, which keeps its scopes
        // and key type. A tag rebuilt under the same name at another offset gets a new object, and
        // the old one stays gone.
        CdxTag* tag = nullptr;
        for (auto& t : all_)
            if (t->name_ == name && t->headerOffset_ == e.recno) tag = t.get();
        if (!tag) {
            all_.emplace_back(new CdxTag(this, name, e.recno));
            tag = all_.back().get();
        }
        tag->gone_ = false;
        if (!(s = tag->loadHeader())) return s;
        order_.push_back(tag);
    }
    // Entries arrive in name order, while tags() promises header offset order.
    std::sort(order_.begin(), order_.end(),
              [](const CdxTag* a, const CdxTag* b) { return a->headerOffset_ < b->headerOffset_; });
    return Status::ok();
}

CdxTag* CdxFile::tag(std::string_view name) const {
    std::string up = collation::upper(name);
    for (CdxTag* t : order_)
        if (t->name_ == up) return t;
    return nullptr;
}

Status CdxFile::readUncachedPage(uint32_t offset, const uint8_t** page) {
    if (offset % kPageLen != 0 || uint64_t(offset) + kPageLen > fileEnd_)
        return corruption("page offset " + std::to_string(offset) + " outside the file");
    assert(!cachedPage(offset) && "readPage() answers a cached page itself");
    // The pages after it come with it in one read: a tag's pages mostly
    // follow one another (its first leaves follow its header), so a walk
    // through pages not yet read reads the file in blocks. Read in the same
    // session, they are as current as the page asked for; a page already
    // cached (changed here, maybe) is kept.
    uint8_t buf[kReadAheadPages * kPageLen];
    const size_t want = size_t(std::min<uint64_t>(kReadAheadPages * kPageLen, fileEnd_ - offset));
    size_t got = 0;
    Status s = file_->read(offset, buf, want, &got);
    if (!s) return s;
    if (got < kPageLen) return corruption("page " + std::to_string(offset) + " cut short");
    for (size_t at = 0; at + kPageLen <= got; at += kPageLen) {
        const uint32_t off = offset + uint32_t(at);
        if (!cachedPage(off)) std::memcpy(cacheSlot(off), buf + at, kPageLen);
    }
    *page = cachedPage(offset);
    return Status::ok();
}

uint8_t* CdxFile::cacheSlot(uint32_t offset) {
    const size_t page = offset / kPageLen;
    if (page >= cache_.size()) cache_.resize(std::max<size_t>(page + 1, fileEnd_ / kPageLen), nullptr);
    if (!cache_[page]) {
        if (blockPagesUsed_ == kBlockPages) {
            cacheBlocks_.emplace_back(new uint8_t[kBlockPages * kPageLen]);
            blockPagesUsed_ = 0;
        }
        cache_[page] = cacheBlocks_.back().get() + blockPagesUsed_++ * kPageLen;
    }
    return cache_[page];
}

void CdxFile::dropCache() {
    cache_.clear();
    cacheBlocks_.clear();
    blockPagesUsed_ = kBlockPages;
}

void CdxFile::setOrderChecked(uint32_t offset) {
    const size_t page = offset / kPageLen;
    if (page >= ordered_.size()) ordered_.resize(std::max<size_t>(page + 1, fileEnd_ / kPageLen), false);
    ordered_[page] = true;
}

Status CdxFile::writePage(uint32_t offset, const uint8_t* page) {
    if (readOnly_) return Status::fail(EG_READONLY, EDBF_READONLY, 0, fileName());
    if (offset % kPageLen != 0 || uint64_t(offset) + kPageLen > fileEnd_)
        return corruption("write outside the file at " + std::to_string(offset));
    std::memcpy(cacheSlot(offset), page, kPageLen);
    dirty_[offset] = true;
    if (offset / kPageLen < ordered_.size()) ordered_[offset / kPageLen] = false;
    return Status::ok();
}

Status CdxFile::allocPage(uint32_t* offset) {
    if (freeHead_ != 0 && freeHead_ != kNoPage) {
        const uint8_t* p;
        Status s = readPage(freeHead_, &p);
        if (!s) return s;
        uint32_t next = getLE32(p);
        if (next == freeHead_ || (next != 0 && next != kNoPage && (next % kPageLen || next >= fileEnd_)))
            return corruption("free list broken at " + std::to_string(freeHead_));
        *offset = freeHead_;
        freeHead_ = next;
        uint8_t zero[kPageLen] = {};
        return writePage(*offset, zero);
    }
    if (fileEnd_ + kPageLen > 0xFFFFFE00ull) return corruption("index file too large");
    // The file grows by whole pages from a page boundary, so every page this file hands out is one.
    assert(fileEnd_ % kPageLen == 0 && "the index file ends on a page boundary");
    *offset = uint32_t(fileEnd_);
    fileEnd_ += kPageLen;
    uint8_t zero[kPageLen] = {};
    return writePage(*offset, zero);
}

// A header needs two adjacent pages, which the free list cannot promise, so it is always taken
// from the end of the file.
Status CdxFile::allocHeader(uint32_t* offset) {
    if (fileEnd_ + kHeaderLen > 0xFFFFFE00ull) return corruption("index file too large");
    *offset = uint32_t(fileEnd_);
    fileEnd_ += kHeaderLen;
    uint8_t zero[kPageLen] = {};
    Status s = writePage(*offset, zero);
    if (s) s = writePage(*offset + kPageLen, zero);
    return s;
}

Status CdxFile::freePage(uint32_t offset) {
    assert(offset % kPageLen == 0 && offset != freeHead_ && "a page is freed once, from its boundary");
    uint8_t page[kPageLen] = {};
    putLE32(page, freeHead_ == kNoPage ? 0 : freeHead_);
    Status s = writePage(offset, page);
    if (s) freeHead_ = offset;
    return s;
}

Status CdxFile::sync() {
    return file_->sync();
}

Status CdxFile::flush(bool bumpCounter, bool syncFile) {
    if (dirty_.empty() && freeHead_ == diskFreeHead_) return Status::ok();
    if (readOnly_) return Status::fail(EG_READONLY, EDBF_READONLY, 0, fileName());
    Status s;
    // Runs of consecutive pages go out in one write (a new tag is mostly one run).
    std::vector<uint8_t> run;
    uint32_t runStart = 0;
    auto writeRun = [&]() {
        Status w = run.empty() ? Status::ok() : file_->write(runStart, run.data(), run.size());
        run.clear();
        return w;
    };
    for (const auto& [offset, flag] : dirty_) {
        (void)flag;
        if (!run.empty() && offset != runStart + run.size() && !(s = writeRun())) return s;
        if (run.empty()) runStart = offset;
        const uint8_t* page = cachedPage(offset);
        assert(page && "a page written is in the cache");
        run.insert(run.end(), page, page + kPageLen);
        if (run.size() >= (1u << 20) && !(s = writeRun())) return s;
    }
    if (!(s = writeRun())) return s;
    dirty_.clear();
    uint32_t counter = bumpCounter ? counter_ + 1 : counter_;
    uint8_t b[8];
    putLE32(b, freeHead_);
    putBE32(b + 4, counter);
    if (!(s = file_->write(4, b, 8))) return s;
    if (uint8_t* header = cachedPage(0)) std::memcpy(header + 4, b, 8);
    if (syncFile && !(s = file_->sync())) return s;
    counter_ = diskCounter_ = counter;
    diskFreeHead_ = freeHead_;
    return Status::ok();
}

Status CdxFile::createTag(std::string_view name, std::string_view expression, KeyType type, int keyLen,
                          KeyList keys, CdxTag** out) {
    if (readOnly_) return Status::fail(EG_READONLY, EDBF_READONLY, 0, fileName());
    std::string up = collation::upper(name);
    while (!up.empty() && up.back() == ' ') up.pop_back();
    if (up.empty() || up.size() > size_t(kDirectoryKeyLen) || up.find(' ') != std::string::npos)
        return Status::fail(EG_CREATE, EDBF_CREATE_INDEX, 0, fileName()).withDetail("bad tag name " + up);
    if (keyLen < 1 || keyLen > kMaxKeyLen || keys.keyLen() != keyLen || expression.size() + 2 > 512)
        return Status::fail(EG_CREATE, EDBF_CREATE_INDEX, 0, fileName())
            .withDetail("tag " + up + ": key length or expression out of range");
    Status s;
    // The old tag goes first with its pages freed, so that building the new tree can reuse them.
    if (tag(up) && !(s = destroyTag(up, true))) return s;

    uint32_t headerOffset;
    if (!(s = allocHeader(&headerOffset))) return s;
    // loadDirectory() below finds this object by name and offset and keeps it, so t is still the
    // live tag on return.
    all_.emplace_back(new CdxTag(this, up, headerOffset));
    CdxTag* t = all_.back().get();
    t->expr_ = std::string(expression);
    t->keyLen_ = keyLen;
    t->keyType_ = type;
    uint32_t root;
    keys.sort();
    if (!(s = t->buildTree(keys, &root))) return s;
    Header h;
    h.root = root;
    h.keyLen = uint16_t(keyLen);
    h.keyExpr = t->expr_;
    uint8_t hdr[kHeaderLen];
    encodeHeader(h, false, hdr);
    if (!(s = writePage(headerOffset, hdr)) || !(s = writePage(headerOffset + kPageLen, hdr + kPageLen)))
        return s;
    // Linked in only after the tree and header are written, so a failed build leaves no directory
    // entry for it.
    if (!(s = directory_->insertKey(directoryKey(up), headerOffset))) return s;
    touch();
    if (!(s = loadDirectory())) return s;
    t->keyType_ = type;
    if (out) *out = t;
    return Status::ok();
}

Status CdxFile::destroyTag(std::string_view name, bool freePages) {
    if (readOnly_) return Status::fail(EG_READONLY, EDBF_READONLY, 0, fileName());
    CdxTag* t = tag(name);
    if (!t) return Status::fail(EG_NOORDER, EDBF_NOTAG, 0, fileName()).withDetail("tag " + std::string(name));
    Status s;
    bool found = false;
    if (!(s = directory_->deleteKey(directoryKey(t->name_), t->headerOffset_, &found))) return s;
    if (freePages) {
        // A damaged tree is left where it is (its pages leak) rather than
        // freeing pages that may belong to another tag.
        std::vector<uint32_t> pages;
        if (t->check(&pages)) {
            for (uint32_t p : pages)
                if (!(s = freePage(p))) return s;
            if (!(s = freePage(t->headerOffset_ + kPageLen)) || !(s = freePage(t->headerOffset_))) return s;
        }
    }
    t->gone_ = true;
    touch();
    return loadDirectory();
}

}  // namespace dbf
