#pragma once
// A compound index file (CDX) with its tag directory and tags, byte-compatible
// with the runtime's DBFCDX driver.
//
// Pages are read through a private cache. Changes stay in the cache until
// flush(), which writes them, stores the free-list head at offset 4 and bumps
// the update counter at offset 8 (big-endian). The table layer takes the CDX
// byte-range lock (0x7FFFFFFE) around each session:
//
//   shared read:   lockRead;  refreshIfChanged();  ... navigate ...;  unlockRead
//   shared write:  lockWrite; refreshIfChanged();  insert/delete;  flush(true, sync); unlockWrite
//   exclusive:     no locks; flush(false, sync) at commit/close time (or after each
//                  change): only a shared writer bumps the counter, as the runtime does.
//
// When a write session fails half-way, discardChanges() drops what it did so
// that a later flush() cannot write a half-changed tree.
//
// refreshIfChanged() re-reads bytes 4..11 of the file and drops every cached
// page when the free-list head or the counter differ from what this process
// last saw or wrote, so another process's changes are seen.
//
// Nothing here throws; every failure is a Status naming the file
// (EG_CORRUPTION 32 / subcode 1012 "Se detectó corrupción" for bad bytes).
// Opening checks what is cheap (each tag's root page and its children's
// offsets); the rest is checked as it is met: key order inside every page read,
// sibling links that point back, walks no longer than the file's pages.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dbf/CdxPage.h"
#include "dbf/Collation.h"
#include "dbf/FileSeam.h"
#include "dbf/KeyExpr.h"
#include "dbf/Status.h"

namespace dbf {

class CdxFile;

// (key, record) pairs fed to a tag build, in any order; kept flat so that
// 100,000+ keys sort quickly. Keys are cut or padded to the key length.
class KeyList {
public:
    KeyList(int keyLen, KeyType type);
    void reserve(size_t n);
    void add(std::string_view key, uint32_t recno);
    size_t size() const { return recnos_.size(); }
    int keyLen() const { return keyLen_; }
    KeyType type() const { return type_; }
    std::string_view key(size_t i) const { return std::string_view(bytes_).substr(i * keyLen_, keyLen_); }
    uint32_t recno(size_t i) const { return recnos_[i]; }
    // Sorts by (key in collation order, record number); a list sorted since
    // its last add is left as it is.
    void sort();

private:
    int keyLen_;
    KeyType type_;
    bool sorted_ = true;
    std::string bytes_;
    std::vector<uint32_t> recnos_;
};

// One tag of a CDX file. Owned by its CdxFile; the pointer stays valid while
// the file is open (a tag destroyed meanwhile reports EG_NOORDER on use).
class CdxTag {
public:
    const std::string& name() const { return name_; }        // upper case, at most 10 chars
    const std::string& expression() const { return expr_; }  // key expression text as stored
    const std::string& forExpression() const { return forExpr_; }
    int keyLen() const { return keyLen_; }
    uint32_t headerOffset() const { return headerOffset_; }
    bool isDescending() const { return descending_; }
    bool isUnique() const { return unique_; }
    // False once the tag was destroyed (here or, seen after a refresh, by another process).
    bool exists() const { return !gone_; }
    CdxFile& file() const { return *file_; }

    // Type of the key, which the file does not record: character (the default)
    // unless the table, having evaluated the expression, says otherwise.
    KeyType keyType() const { return keyType_; }
    void setKeyType(KeyType type);
    uint8_t padByte() const { return keyType_ == KeyType::Character ? ' ' : 0; }

    // An opaque tag has an expression the table cannot evaluate: it can be
    // listed, read and destroyed, but every write to it fails with this reason.
    bool isOpaque() const { return !opaqueReason_.empty(); }
    const std::string& opaqueReason() const { return opaqueReason_; }
    void setOpaque(std::string reason) { opaqueReason_ = std::move(reason); }

    // Scopes belong to the tag and survive order changes. A value shorter than
    // the key is compared as a prefix; a longer one is cut.
    void setScopeTop(std::optional<std::string> v) { scopeTop_ = std::move(v); }
    void setScopeBottom(std::optional<std::string> v) { scopeBottom_ = std::move(v); }
    void clearScopes() {
        scopeTop_.reset();
        scopeBottom_.reset();
    }
    const std::optional<std::string>& scopeTop() const { return scopeTop_; }
    const std::optional<std::string>& scopeBottom() const { return scopeBottom_; }
    // True when key lies within both scopes.
    bool inScope(std::string_view key) const;

    // Key maintenance (the table calls these at go-cold). key must be keyLen
    // bytes (it is cut or padded otherwise). A full page first shares its
    // entries with a sibling that has room, else two pages become three (a
    // key added past the last one of its level gets a page of its own); a page
    // left half empty merges with its siblings when they fit in one page less.
    Status insertKey(std::string_view key, uint32_t recno);
    // *found (optional) tells whether the pair was there; a missing pair is not an error.
    Status deleteKey(std::string_view key, uint32_t recno, bool* found = nullptr);
    // A record's key changed from oldKey to newKey: deleteKey and insertKey,
    // with one page written when the new key stays in the old key's leaf.
    Status replaceKey(std::string_view oldKey, std::string_view newKey, uint32_t recno);
    Status containsKey(std::string_view key, uint32_t recno, bool* found);

    // Number of keys within the scopes whose record passes visible (all when
    // visible is empty).
    Status keyCount(const std::function<bool(uint32_t)>& visible, uint64_t* count);

    // Every (key, recno) of the tag in order, scopes ignored.
    Status allEntries(std::vector<cdx::NodeEntry>* out);

    // Verifies the tree: interior entries equal the last key+recno of their
    // child, sibling chains, leaf free-space fields, keys sorted, no page
    // reached twice. visited (optional) collects every page of the tag.
    Status check(std::vector<uint32_t>* visited = nullptr);

    // Internal (used by IndexCursor and the file): compare of two keys of this tag.
    // Key order is only known for a tag whose expression is evaluated here.
    bool orderKnown() const { return opaqueReason_.empty(); }
    int compareKeys(std::string_view a, std::string_view b) const {
        if (keyType_ == KeyType::Character) return collation::compare(a, b);
        const size_t n = std::min(a.size(), b.size());
        const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
        if (c != 0 || a.size() == b.size()) return c;
        return a.size() < b.size() ? -1 : 1;
    }
    int compareEntries(std::string_view ka, uint32_t ra, std::string_view kb, uint32_t rb) const {
        const int c = compareKeys(ka, kb);
        if (c != 0) return c;
        return ra < rb ? -1 : (ra > rb ? 1 : 0);
    }
    // Prefix compare of a stored key with a seek/scope value.
    int comparePrefix(std::string_view key, std::string_view value) const {
        if (value.size() > size_t(keyLen_)) value = value.substr(0, size_t(keyLen_));
        return compareKeys(key.substr(0, std::min(key.size(), value.size())), value);
    }
    std::string normalizeKey(std::string_view key) const;

private:
    friend class CdxFile;
    friend class IndexCursor;
    friend class CdxTree;
    CdxTag(CdxFile* file, std::string name, uint32_t headerOffset);

    // A page on the way from the root to a leaf, decoded; the buffers of the
    // steps are kept from one descent to the next.
    struct PathStep {
        uint32_t offset = 0;
        cdx::FlatNode node;
        size_t index = 0;  // entry followed (interior) or position found (leaf)
    };
    // Consecutive pages of one level under one parent, taken together to
    // share their entries out again.
    struct Group;
    Status loadHeader();
    Status checkRoot(uint32_t root);
    Status root(uint32_t* out);
    Status setRoot(uint32_t offset);
    Status writeCheck();
    Status readCheck() const;
    // Every page of the tree is read through readFlat, which checks the order
    // of its keys once per reading; readNode gives the same as plain entries.
    Status readFlat(uint32_t offset, cdx::FlatNode* node);
    Status readNode(uint32_t offset, cdx::Node* node);
    Status writeFlat(uint32_t offset, const cdx::FlatNode& node);
    std::string who() const;
    // Sets a sibling link that must still point at expected (damage is not spread).
    Status setLink(uint32_t offset, bool right, uint32_t value, uint32_t expected);
    // Fills path_ from the root to the leaf where (key, recno) is or belongs.
    Status descendTo(std::string_view key, uint32_t recno);
    bool leafHolds(const PathStep& leaf, std::string_view key, uint32_t recno) const;
    void normalizeInto(std::string_view key, std::string* out) const;
    Status insertNormalized(uint32_t recno);
    int usedBytes(const cdx::FlatNode& node) const;
    int capacity(const cdx::FlatNode& node) const;
    bool fits(const cdx::FlatNode& node) const { return usedBytes(node) <= capacity(node); }
    Status fixLevel(size_t level, size_t insertedAt);
    Status propagateLast(size_t level);
    Status overflow(size_t level, size_t insertedAt);
    Status shrinkLevel(size_t level);
    Status collapseRoot();
    Status loadSibling(size_t level, bool right, cdx::FlatNode* sibling, uint32_t* offset);
    Group gather(size_t level, uint32_t leftOff, uint32_t rightOff);
    bool rightSiblingEmptier(size_t level, uint32_t leftOff, uint32_t rightOff) const;
    bool cutsFor(const cdx::FlatNode& entries, size_t pieces, std::vector<size_t>* cuts) const;
    Status shareOut(size_t level, Group& group, size_t pieces, size_t insertedAt);
    Status buildTree(const KeyList& keys, uint32_t* root);

    CdxFile* file_;
    std::string name_;
    uint32_t headerOffset_;
    std::string expr_;
    std::string forExpr_;
    int keyLen_ = 0;
    bool descending_ = false;
    bool unique_ = false;
    bool gone_ = false;
    KeyType keyType_ = KeyType::Character;
    std::string opaqueReason_;
    std::optional<std::string> scopeTop_;
    std::optional<std::string> scopeBottom_;
    // Key maintenance's pages: the last descent (depth_ steps of path_ in use)
    // and the buffers for siblings and their entries taken together.
    std::vector<PathStep> path_;
    size_t depth_ = 0;
    cdx::FlatNode sibling_[2];
    cdx::FlatNode combined_;
    std::string oldKey_, newKey_;  // the keys of the change, cut or padded
};

class CdxFile {
public:
    ~CdxFile();

    // Writes a new empty compound file (header + empty directory root) into an
    // opened (truncated) file. The CdxFile owns the File.
    static Status create(std::unique_ptr<File> file, std::unique_ptr<CdxFile>* out);
    // Opens an existing compound file and reads its tag directory.
    static Status open(std::unique_ptr<File> file, bool readOnly, std::unique_ptr<CdxFile>* out);

    File& file() { return *file_; }
    const std::string& fileName() const { return file_->path(); }
    bool readOnly() const { return readOnly_; }

    // Tags in the runtime's order: ascending header offset (creation order).
    const std::vector<CdxTag*>& tags() const { return order_; }
    // Case-insensitive lookup; nullptr when absent.
    CdxTag* tag(std::string_view name) const;

    // Creates (or replaces) a tag and builds it bottom-up from keys (sorted
    // here; the table feeds every record, deleted ones included). The tag
    // header goes at the end of the file; tree pages come from the free list first.
    Status createTag(std::string_view name, std::string_view expression, KeyType type, int keyLen,
                     KeyList keys, CdxTag** out);
    // Removes a tag from the directory. freePages (exclusive use) also frees
    // its header and tree pages for reuse; in shared use the runtime leaks them.
    Status destroyTag(std::string_view name, bool freePages);

    // Session handling, see the top of this file.
    Status refreshIfChanged(bool* changed = nullptr);
    Status flush(bool bumpCounter, bool syncFile);
    // Forces what was written to disk (flush() with syncFile, when nothing is pending).
    Status sync();
    // Drops every unsaved change and re-reads the file: the way back after a
    // failed write session (nothing half-done is ever flushed).
    Status discardChanges();
    bool hasPendingWrites() const { return !dirty_.empty(); }
    uint32_t updateCounter() const { return counter_; }
    // Grows whenever cached pages are dropped or the trees change; cursors use
    // it to know when to re-find their position.
    uint64_t generation() const { return generation_; }

    // Verifies the directory, every tag and the free list (no free page
    // reachable from a tree, no cycle). The message names the fault.
    Status check();

    // Page access for the trees (internal).
    Status readPage(uint32_t offset, const uint8_t** page) {
        if (offset % cdx::kPageLen == 0 && uint64_t(offset) + cdx::kPageLen <= fileEnd_)
            if (const uint8_t* cached = cachedPage(offset)) {
                *page = cached;
                return Status::ok();
            }
        return readUncachedPage(offset, page);
    }
    Status writePage(uint32_t offset, const uint8_t* page);
    Status allocPage(uint32_t* offset);
    Status freePage(uint32_t offset);
    Status corruption(const std::string& what) const;
    // Pages whose key order was verified since they were read; a written page
    // and a dropped cache lose the mark.
    bool orderChecked(uint32_t offset) const {
        const size_t page = offset / cdx::kPageLen;
        return page < ordered_.size() && ordered_[page];
    }
    void setOrderChecked(uint32_t offset);
    void forgetOrderChecks() { ordered_.clear(); }
    CdxTag* directory() { return directory_.get(); }
    uint64_t pageCount() const { return fileEnd_ / cdx::kPageLen; }
    void touch() { ++generation_; }

private:
    CdxFile(std::unique_ptr<File> file, bool readOnly);
    Status loadDirectory();
    Status reload(uint32_t freeHead);
    Status allocHeader(uint32_t* offset);
    Status readFreeHead(uint32_t* head);

    std::unique_ptr<File> file_;
    bool readOnly_;
    uint64_t fileEnd_ = 0;  // allocation point for new pages (includes unflushed ones)
    uint32_t freeHead_ = 0;
    uint32_t counter_ = 0;
    uint32_t diskFreeHead_ = 0;  // bytes 4..11 as last read or written
    uint32_t diskCounter_ = 0;
    uint64_t generation_ = 1;
    // The cached pages by page number (null: not read), held in blocks of
    // pages; a page keeps its address until the cache is dropped.
    std::vector<uint8_t*> cache_;
    std::vector<std::unique_ptr<uint8_t[]>> cacheBlocks_;
    size_t blockPagesUsed_ = kBlockPages;
    uint8_t* cachedPage(uint32_t offset) const {
        const size_t page = offset / cdx::kPageLen;
        return page < cache_.size() ? cache_[page] : nullptr;
    }
    uint8_t* cacheSlot(uint32_t offset);
    void dropCache();
    static constexpr uint32_t kReadAheadPages = 8;
    static constexpr size_t kBlockPages = 64;
    Status readUncachedPage(uint32_t offset, const uint8_t** page);
    std::map<uint32_t, bool> dirty_;
    std::vector<bool> ordered_;  // by page number
    std::unique_ptr<CdxTag> directory_;
    std::vector<std::unique_ptr<CdxTag>> all_;  // every tag object ever handed out
    std::vector<CdxTag*> order_;
};

}  // namespace dbf
