// One tag's B-tree: header, key compare, reading and writing its pages, the
// descent to a key.
#include <algorithm>
#include <cstring>

#include "dbf/CdxFile.h"
#include "dbf/Collation.h"

namespace dbf {

using namespace cdx;

namespace {
// Bounds the walk in descendTo, so that a child offset leading back to an ancestor ends as a
// corruption error and not as an endless loop.
constexpr size_t kMaxDepth = 32;
}

CdxTag::CdxTag(CdxFile* file, std::string name, uint32_t headerOffset)
    : file_(file), name_(std::move(name)), headerOffset_(headerOffset) {}

Status CdxTag::loadHeader() {
    const uint8_t* p0;
    const uint8_t* p1;
    Status s = file_->readPage(headerOffset_, &p0);
    if (!s) return s;
    uint8_t buf[kHeaderLen];
    std::memcpy(buf, p0, kPageLen);
    if (!(s = file_->readPage(headerOffset_ + kPageLen, &p1))) return s;
    std::memcpy(buf + kPageLen, p1, kPageLen);
    Header h;
    std::string why;
    if (!decodeHeader(buf, &h, &why)) return file_->corruption(who() + ": " + why);
    expr_ = h.keyExpr;
    forExpr_ = h.forExpr;
    keyLen_ = h.keyLen;
    descending_ = h.descending;
    unique_ = (h.options & kOptUnique) != 0;
    return checkRoot(h.root);
}

// The cheap checks of a tag at opening: its root is a page of the file outside
// the headers, marked as the root, and an interior root names pages of the
// file other than itself.
Status CdxTag::checkRoot(uint32_t rootOffset) {
    const uint64_t end = file_->pageCount() * kPageLen;
    auto isPage = [&](uint32_t off) {
        return off % kPageLen == 0 && off >= kHeaderLen && uint64_t(off) + kPageLen <= end &&
               !(off >= headerOffset_ && off < uint64_t(headerOffset_) + kHeaderLen);
    };
    if (!isPage(rootOffset))
        return file_->corruption(who() + ": root page " + std::to_string(rootOffset) +
                                 " is not a page of the file");
    const uint8_t* p;
    Status s = file_->readPage(rootOffset, &p);
    if (!s) return s;
    const uint16_t attr = getLE16(p);
    if (attr > 3 || !(attr & kAttrRoot))
        return file_->corruption(who() + ": page " + std::to_string(rootOffset) +
                                 " is not marked as the root");
    if (attr & kAttrLeaf) return Status::ok();
    const int n = getLE16(p + 2);
    if (n < 1 || n > interiorCapacity(keyLen_))
        return file_->corruption(who() + ": root page " + std::to_string(rootOffset) +
                                 ": key count out of range");
    for (int i = 0; i < n; ++i) {
        const uint32_t child = getBE32(p + interiorEntryAt(keyLen_, size_t(i)) + keyLen_ + 4);
        if (child == rootOffset || !isPage(child))
            return file_->corruption(who() + ": root page " + std::to_string(rootOffset) + " names page " +
                                     std::to_string(child));
    }
    return Status::ok();
}

void CdxTag::setKeyType(KeyType type) {
    if (type != keyType_) file_->forgetOrderChecks();
    keyType_ = type;
}

// The root offset is read from the header page on each call and not kept in the tag, so a change
// made by setRoot is seen by the next descent. *out is untouched on failure.
Status CdxTag::root(uint32_t* out) {
    const uint8_t* p;
    Status s = readCheck();
    if (s) s = file_->readPage(headerOffset_, &p);
    if (s) *out = getLE32(p);
    return s;
}

Status CdxTag::setRoot(uint32_t offset) {
    const uint8_t* p;
    Status s = file_->readPage(headerOffset_, &p);
    if (!s) return s;
    uint8_t buf[kPageLen];
    // The page is copied whole and only its first four bytes change, which keeps the key length,
    // options and other header fields.
    std::memcpy(buf, p, kPageLen);
    putLE32(buf, offset);
    return file_->writePage(headerOffset_, buf);
}

Status CdxTag::readCheck() const {
    if (gone_)
        return Status::fail(EG_NOORDER, EDBF_NOTAG, 0, file_->fileName())
            .withDetail("tag " + name_ + " was destroyed");
    return Status::ok();
}

Status CdxTag::writeCheck() {
    if (gone_) return Status::fail(EG_NOORDER, EDBF_NOTAG, 0, file_->fileName()).withDetail("tag " + name_);
    if (!opaqueReason_.empty())
        return Status::fail(EG_CORRUPTION, EDBF_CORRUPT, 0, file_->fileName())
            .withDetail("tag " + name_ + " cannot be maintained: " + opaqueReason_);
    if (file_->readOnly()) return Status::fail(EG_READONLY, EDBF_READONLY, 0, file_->fileName());
    return Status::ok();
}

// Both bounds are inclusive and work on prefixes: a bottom of "SM" still admits "SMITH". An unset
// bound does not restrict.
bool CdxTag::inScope(std::string_view key) const {
    if (scopeTop_ && comparePrefix(key, *scopeTop_) < 0) return false;
    if (scopeBottom_ && comparePrefix(key, *scopeBottom_) > 0) return false;
    return true;
}

void CdxTag::normalizeInto(std::string_view key, std::string* out) const {
    out->assign(key.substr(0, size_t(keyLen_)));
    out->resize(size_t(keyLen_), char(padByte()));
}

std::string CdxTag::normalizeKey(std::string_view key) const {
    std::string k;
    normalizeInto(key, &k);
    return k;
}

std::string CdxTag::who() const {
    return name_.empty() ? std::string("tag directory") : "tag " + name_;
}

Status CdxTag::readFlat(uint32_t offset, FlatNode* node) {
    const uint8_t* p;
    Status s = file_->readPage(offset, &p);
    if (!s) return s;
    std::string why;
    if (!decodeFlat(p, keyLen_, padByte(), node, &why))
        return file_->corruption(who() + ": page " + std::to_string(offset) + ": " + why);
    // Keys are checked in order once per reading of the page, so that no walk
    // or descent ever goes by a page whose keys disagree with the tree.
    if (orderKnown() && !file_->orderChecked(offset)) {
        for (size_t i = 1; i < node->size(); ++i)
            if (compareEntries(node->key(i - 1), node->recno(i - 1), node->key(i), node->recno(i)) >= 0)
                return file_->corruption(who() + ": page " + std::to_string(offset) + ": keys out of order");
        file_->setOrderChecked(offset);
    }
    return Status::ok();
}

Status CdxTag::readNode(uint32_t offset, Node* node) {
    FlatNode flat;
    Status s = readFlat(offset, &flat);
    if (s) toNode(flat, node);
    return s;
}

Status CdxTag::writeFlat(uint32_t offset, const FlatNode& node) {
    uint8_t page[kPageLen];
    if (!encodeFlat(node, padByte(), page)) return file_->corruption(who() + ": node does not fit its page");
    Status s = file_->writePage(offset, page);
    // The entries were read in order and kept so by the change.
    if (s && orderKnown()) file_->setOrderChecked(offset);
    return s;
}

Status CdxTag::setLink(uint32_t offset, bool right, uint32_t value, uint32_t expected) {
    if (offset == kNoPage) return Status::ok();
    const uint8_t* p;
    Status s = file_->readPage(offset, &p);
    if (!s) return s;
    if (getLE32(p + (right ? 8 : 4)) != expected)
        return file_->corruption(who() + ": page " + std::to_string(offset) + " does not link back to page " +
                                 std::to_string(expected));
    uint8_t buf[kPageLen];
    std::memcpy(buf, p, kPageLen);
    putLE32(buf + (right ? 8 : 4), value);
    const bool checked = file_->orderChecked(offset);  // a link leaves the keys as they were
    s = file_->writePage(offset, buf);
    if (s && checked) file_->setOrderChecked(offset);
    return s;
}

// Path from the root to the leaf where (key, recno) is or belongs: at each
// interior node the first entry not below it (the last one when all are).
Status CdxTag::descendTo(std::string_view key, uint32_t recno) {
    depth_ = 0;
    uint32_t offset;
    Status s = root(&offset);
    while (s) {
        if (depth_ >= kMaxDepth) return file_->corruption(who() + ": tree too deep (loop?)");
        if (path_.size() <= depth_) path_.emplace_back();
        PathStep& step = path_[depth_];
        step.offset = offset;
        step.index = 0;
        if (!(s = readFlat(offset, &step.node))) return s;
        const FlatNode& node = step.node;
        const bool isRootStep = depth_ == 0;
        if (node.isRoot() != isRootStep)
            return file_->corruption(who() + ": root flag wrong on page " + std::to_string(offset));
        if (node.left == offset || node.right == offset)
            return file_->corruption(who() + ": page " + std::to_string(offset) + " links to itself");
        if (!isRootStep && !node.empty()) {
            const PathStep& up = path_[depth_ - 1];
            if (node.key(node.size() - 1) != up.node.key(up.index) ||
                node.recno(node.size() - 1) != up.node.recno(up.index))
                return file_->corruption(who() + ": page " + std::to_string(offset) +
                                         ": its last key is not the one its parent names");
        }
        // The first entry not below the target: a binary search where the keys
        // are known to be in order (checked when the page was read).
        size_t lo = 0, hi = node.size();
        if (!orderKnown()) {
            while (lo < hi && compareEntries(node.key(lo), node.recno(lo), key, recno) < 0) ++lo;
            hi = lo;
        }
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (compareEntries(node.key(mid), node.recno(mid), key, recno) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        ++depth_;
        if (node.isLeaf()) {
            step.index = lo;
            return Status::ok();
        }
        if (node.empty()) return file_->corruption(who() + ": empty interior page " + std::to_string(offset));
        step.index = lo == node.size() ? lo - 1 : lo;
        offset = node.child(step.index);
    }
    return s;
}

bool CdxTag::leafHolds(const PathStep& leaf, std::string_view key, uint32_t recno) const {
    return leaf.index < leaf.node.size() && leaf.node.recno(leaf.index) == recno &&
           compareKeys(leaf.node.key(leaf.index), key) == 0;
}

Status CdxTag::containsKey(std::string_view key, uint32_t recno, bool* found) {
    const std::string k = normalizeKey(key);
    Status s = descendTo(k, recno);
    if (s) *found = leafHolds(path_[depth_ - 1], k, recno);
    return s;
}

}  // namespace dbf
