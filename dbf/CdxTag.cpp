// One tag's B-tree: header, key compare, insert and delete with leaf splits
// and merges, interior entries kept equal to the last key of each child.
#include <algorithm>
#include <cstring>

#include "dbf/CdxFile.h"
#include "dbf/Collation.h"

namespace dbf {

using namespace cdx;

namespace {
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
    if (!decodeHeader(buf, &h, &why))
        return file_->corruption((name_.empty() ? std::string("tag directory") : "tag " + name_) + ": " +
                                 why);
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
    const std::string who = name_.empty() ? std::string("tag directory") : "tag " + name_;
    const uint64_t end = file_->pageCount() * kPageLen;
    auto isPage = [&](uint32_t off) {
        return off % kPageLen == 0 && off >= kHeaderLen && uint64_t(off) + kPageLen <= end &&
               !(off >= headerOffset_ && off < uint64_t(headerOffset_) + kHeaderLen);
    };
    if (!isPage(rootOffset))
        return file_->corruption(who + ": root page " + std::to_string(rootOffset) +
                                 " is not a page of the file");
    const uint8_t* p;
    Status s = file_->readPage(rootOffset, &p);
    if (!s) return s;
    const uint16_t attr = getLE16(p);
    if (attr > 3 || !(attr & kAttrRoot))
        return file_->corruption(who + ": page " + std::to_string(rootOffset) + " is not marked as the root");
    if (attr & kAttrLeaf) return Status::ok();
    const int n = getLE16(p + 2);
    if (n < 1 || n > interiorCapacity(keyLen_))
        return file_->corruption(who + ": root page " + std::to_string(rootOffset) +
                                 ": key count out of range");
    const size_t step = size_t(keyLen_) + 8;
    for (int i = 0; i < n; ++i) {
        const uint32_t child = getBE32(p + 12 + size_t(i) * step + size_t(keyLen_) + 4);
        if (child == rootOffset || !isPage(child))
            return file_->corruption(who + ": root page " + std::to_string(rootOffset) + " names page " +
                                     std::to_string(child));
    }
    return Status::ok();
}

void CdxTag::setKeyType(KeyType type) {
    if (type != keyType_) file_->forgetOrderChecks();
    keyType_ = type;
}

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

int CdxTag::compareKeys(std::string_view a, std::string_view b) const {
    if (keyType_ == KeyType::Character) return collation::compare(a, b);
    size_t n = std::min(a.size(), b.size());
    int c = std::memcmp(a.data(), b.data(), n);
    if (c != 0 || a.size() == b.size()) return c;
    return a.size() < b.size() ? -1 : 1;
}

int CdxTag::compareEntries(std::string_view ka, uint32_t ra, std::string_view kb, uint32_t rb) const {
    int c = compareKeys(ka, kb);
    if (c != 0) return c;
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

int CdxTag::comparePrefix(std::string_view key, std::string_view value) const {
    if (value.size() > size_t(keyLen_)) value = value.substr(0, size_t(keyLen_));
    return compareKeys(key.substr(0, std::min(key.size(), value.size())), value);
}

bool CdxTag::inScope(std::string_view key) const {
    if (scopeTop_ && comparePrefix(key, *scopeTop_) < 0) return false;
    if (scopeBottom_ && comparePrefix(key, *scopeBottom_) > 0) return false;
    return true;
}

std::string CdxTag::normalizeKey(std::string_view key) const {
    std::string k(key.substr(0, size_t(keyLen_)));
    k.resize(size_t(keyLen_), char(padByte()));
    return k;
}

Status CdxTag::readNode(uint32_t offset, Node* node) {
    const uint8_t* p;
    Status s = file_->readPage(offset, &p);
    if (!s) return s;
    std::string why;
    if (!decodeNode(p, keyLen_, padByte(), node, &why))
        return file_->corruption((name_.empty() ? std::string("tag directory") : "tag " + name_) + ": page " +
                                 std::to_string(offset) + ": " + why);
    // Keys are checked in order once per reading of the page, so that no walk
    // or descent ever goes by a page whose keys disagree with the tree.
    if (orderKnown() && !file_->orderChecked(offset)) {
        const auto& e = node->entries;
        for (size_t i = 1; i < e.size(); ++i)
            if (compareEntries(e[i - 1].key, e[i - 1].recno, e[i].key, e[i].recno) >= 0)
                return file_->corruption((name_.empty() ? std::string("tag directory") : "tag " + name_) +
                                         ": page " + std::to_string(offset) + ": keys out of order");
        file_->setOrderChecked(offset);
    }
    return Status::ok();
}

Status CdxTag::writeNode(uint32_t offset, const Node& node) {
    uint8_t page[kPageLen];
    if (!encodeNode(node, keyLen_, padByte(), page))
        return file_->corruption("tag " + name_ + ": node does not fit its page");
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
        return file_->corruption("tag " + name_ + ": page " + std::to_string(offset) +
                                 " does not link back to page " + std::to_string(expected));
    uint8_t buf[kPageLen];
    std::memcpy(buf, p, kPageLen);
    putLE32(buf + (right ? 8 : 4), value);
    const bool checked = file_->orderChecked(offset);  // a link leaves the keys as they were
    s = file_->writePage(offset, buf);
    if (s && checked) file_->setOrderChecked(offset);
    return s;
}

bool CdxTag::fits(const Node& node) const {
    if (node.isLeaf())
        return leafBytesNeeded(node.entries, 0, node.entries.size(), keyLen_, padByte()) <= kLeafSpace;
    return int(node.entries.size()) <= interiorCapacity(keyLen_);
}

// Path from the root to the leaf where (key, recno) is or belongs: at each
// interior node the first entry not below it (the last one when all are).
Status CdxTag::descendTo(std::string_view key, uint32_t recno, std::vector<PathStep>* path) {
    path->clear();
    uint32_t offset;
    Status s = root(&offset);
    while (s) {
        if (path->size() >= kMaxDepth) return file_->corruption("tag " + name_ + ": tree too deep (loop?)");
        PathStep step{offset, {}, 0};
        if (!(s = readNode(offset, &step.node))) return s;
        bool isRootStep = path->empty();
        if (step.node.isRoot() != isRootStep)
            return file_->corruption("tag " + name_ + ": root flag wrong on page " + std::to_string(offset));
        if (step.node.left == offset || step.node.right == offset)
            return file_->corruption("tag " + name_ + ": page " + std::to_string(offset) +
                                     " links to itself");
        if (!isRootStep && !step.node.entries.empty()) {
            const NodeEntry& named = path->back().node.entries[path->back().index];
            const NodeEntry& last = step.node.entries.back();
            if (last.key != named.key || last.recno != named.recno)
                return file_->corruption("tag " + name_ + ": page " + std::to_string(offset) +
                                         ": its last key is not the one its parent names");
        }
        const auto& e = step.node.entries;
        size_t i = 0;
        while (i < e.size() && compareEntries(e[i].key, e[i].recno, key, recno) < 0) ++i;
        if (step.node.isLeaf()) {
            step.index = i;
            path->push_back(std::move(step));
            return Status::ok();
        }
        if (e.empty())
            return file_->corruption("tag " + name_ + ": empty interior page " + std::to_string(offset));
        if (i == e.size()) i = e.size() - 1;
        step.index = i;
        offset = e[i].child;
        path->push_back(std::move(step));
    }
    return s;
}

Status CdxTag::containsKey(std::string_view key, uint32_t recno, bool* found) {
    std::vector<PathStep> path;
    std::string k = normalizeKey(key);
    Status s = descendTo(k, recno, &path);
    if (!s) return s;
    const PathStep& leaf = path.back();
    *found = leaf.index < leaf.node.entries.size() && leaf.node.entries[leaf.index].recno == recno &&
             compareKeys(leaf.node.entries[leaf.index].key, k) == 0;
    return s;
}

Status CdxTag::insertKey(std::string_view key, uint32_t recno) {
    Status s = writeCheck();
    if (!s) return s;
    std::string k = normalizeKey(key);
    std::vector<PathStep> path;
    if (!(s = descendTo(k, recno, &path))) return s;
    PathStep& leaf = path.back();
    auto& e = leaf.node.entries;
    if (leaf.index < e.size() && e[leaf.index].recno == recno && compareKeys(e[leaf.index].key, k) == 0)
        return Status::ok();  // already there
    e.insert(e.begin() + long(leaf.index), NodeEntry{k, recno, 0});
    file_->touch();
    return fixLevel(path, path.size() - 1);
}

Status CdxTag::deleteKey(std::string_view key, uint32_t recno, bool* found) {
    if (found) *found = false;
    Status s = writeCheck();
    if (!s) return s;
    std::string k = normalizeKey(key);
    std::vector<PathStep> path;
    if (!(s = descendTo(k, recno, &path))) return s;
    PathStep& leaf = path.back();
    auto& e = leaf.node.entries;
    if (!(leaf.index < e.size() && e[leaf.index].recno == recno && compareKeys(e[leaf.index].key, k) == 0))
        return Status::ok();
    if (found) *found = true;
    e.erase(e.begin() + long(leaf.index));
    file_->touch();
    return shrinkLevel(path, path.size() - 1);
}

namespace {

// Split points of an overfull node: two balanced halves when they fit, else
// greedy packing (possible when a wider record number re-encodes every entry).
template <class FitsFn>
std::vector<size_t> splitPoints(size_t n, FitsFn fitsRange) {
    for (size_t delta = 0; delta < n / 2; ++delta) {
        for (int sign : {1, -1}) {
            size_t mid = n / 2 + (sign > 0 ? delta : size_t(0) - delta);
            if (mid == 0 || mid >= n) continue;
            if (fitsRange(0, mid) && fitsRange(mid, n)) return {0, mid, n};
        }
    }
    std::vector<size_t> cuts{0};
    size_t start = 0;
    while (start < n) {
        size_t end = start + 1;
        while (end < n && fitsRange(start, end + 1)) ++end;
        cuts.push_back(end);
        start = end;
    }
    return cuts;
}

}  // namespace

// Writes the node at path[level], splitting it when it overflows, and updates
// its parent (splitting upward and growing a new root as needed).
Status CdxTag::fixLevel(std::vector<PathStep>& path, size_t level) {
    PathStep& step = path[level];
    Node& node = step.node;
    Status s;
    if (fits(node)) {
        if (!(s = writeNode(step.offset, node))) return s;
        if (level == 0 || node.entries.empty()) return s;
        NodeEntry& up = path[level - 1].node.entries[path[level - 1].index];
        const NodeEntry& last = node.entries.back();
        if (up.recno == last.recno && up.key == last.key) return s;
        up.key = last.key;
        up.recno = last.recno;
        return fixLevel(path, level - 1);
    }
    const size_t n = node.entries.size();
    auto fitsRange = [&](size_t b, size_t e) {
        if (node.isLeaf()) return leafBytesNeeded(node.entries, b, e, keyLen_, padByte()) <= kLeafSpace;
        return int(e - b) <= interiorCapacity(keyLen_);
    };
    std::vector<size_t> cuts = splitPoints(n, fitsRange);
    const bool wasRoot = node.isRoot();
    const uint16_t attr = uint16_t(node.attr & ~kAttrRoot);
    std::vector<uint32_t> offsets{step.offset};
    for (size_t i = 2; i < cuts.size(); ++i) {
        uint32_t off;
        if (!(s = file_->allocPage(&off))) return s;
        offsets.push_back(off);
    }
    const uint32_t farRight = node.right;
    std::vector<NodeEntry> parentEntries;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        Node piece;
        piece.attr = attr;
        piece.left = i == 0 ? node.left : offsets[i - 1];
        piece.right = i + 2 < cuts.size() ? offsets[i + 1] : farRight;
        piece.entries.assign(node.entries.begin() + long(cuts[i]), node.entries.begin() + long(cuts[i + 1]));
        if (!(s = writeNode(offsets[i], piece))) return s;
        parentEntries.push_back(NodeEntry{piece.entries.back().key, piece.entries.back().recno, offsets[i]});
    }
    if (!(s = setLink(farRight, false, offsets.back(), step.offset))) return s;
    if (wasRoot) {
        Node root;
        root.attr = kAttrRoot;
        root.entries = std::move(parentEntries);
        uint32_t off;
        if (!(s = file_->allocPage(&off))) return s;
        path.insert(path.begin(), PathStep{off, std::move(root), 0});
        if (!(s = setRoot(off))) return s;
        return fixLevel(path, 0);
    }
    auto& pe = path[level - 1].node.entries;
    size_t at = path[level - 1].index;
    pe.erase(pe.begin() + long(at));
    pe.insert(pe.begin() + long(at), parentEntries.begin(), parentEntries.end());
    return fixLevel(path, level - 1);
}

// After a delete at path[level]: frees an emptied page, merges with a sibling
// of the same parent when both fit in one page, collapses a one-child root.
Status CdxTag::shrinkLevel(std::vector<PathStep>& path, size_t level) {
    PathStep& step = path[level];
    Node& node = step.node;
    Status s;
    if (level == 0) {
        // Collapse a root with a single child into that child.
        while (!node.isLeaf() && node.entries.size() == 1) {
            uint32_t child = node.entries[0].child;
            Node c;
            if (!(s = readNode(child, &c))) return s;
            if (!fits(c)) break;  // a foreign page that our encoding cannot hold: keep the root
            c.attr |= kAttrRoot;
            c.left = c.right = kNoPage;
            if (!(s = writeNode(child, c)) || !(s = setRoot(child)) || !(s = file_->freePage(step.offset)))
                return s;
            step.offset = child;
            node = std::move(c);
        }
        if (!node.isLeaf() && node.entries.empty()) node.attr = kAttrRoot | kAttrLeaf;
        return fixLevel(path, 0);
    }
    PathStep& parent = path[level - 1];
    auto& pe = parent.node.entries;
    size_t at = parent.index;
    if (node.entries.empty()) {
        if (!(s = setLink(node.left, true, node.right, step.offset)) ||
            !(s = setLink(node.right, false, node.left, step.offset)) || !(s = file_->freePage(step.offset)))
            return s;
        pe.erase(pe.begin() + long(at));
        return shrinkLevel(path, level - 1);
    }
    // Merge with the right sibling (same parent), else with the left one.
    for (int side : {1, -1}) {
        size_t other = side > 0 ? at + 1 : at - 1;
        if ((side < 0 && at == 0) || other >= pe.size()) continue;
        Node sib;
        uint32_t sibOff = pe[other].child;
        if (!(s = readNode(sibOff, &sib))) return s;
        if (sib.isLeaf() != node.isLeaf()) return file_->corruption("tag " + name_ + ": mixed levels");
        Node merged;
        merged.attr = node.attr;
        const Node& leftNode = side > 0 ? node : sib;
        const Node& rightNode = side > 0 ? sib : node;
        merged.entries = leftNode.entries;
        merged.entries.insert(merged.entries.end(), rightNode.entries.begin(), rightNode.entries.end());
        if (!fits(merged)) continue;
        uint32_t keepOff = side > 0 ? step.offset : sibOff;
        uint32_t dropOff = side > 0 ? sibOff : step.offset;
        merged.left = leftNode.left;
        merged.right = rightNode.right;
        if (!(s = writeNode(keepOff, merged)) || !(s = setLink(merged.right, false, keepOff, dropOff)) ||
            !(s = file_->freePage(dropOff)))
            return s;
        size_t leftIdx = side > 0 ? at : other;
        pe[leftIdx + 1].key = merged.entries.back().key;
        pe[leftIdx + 1].recno = merged.entries.back().recno;
        pe[leftIdx + 1].child = keepOff;
        pe.erase(pe.begin() + long(leftIdx));
        return shrinkLevel(path, level - 1);
    }
    // fixLevel writes the node (splitting it in the rare case that a page
    // written by another tool needs more room in our encoding) and updates the parent.
    return fixLevel(path, level);
}

}  // namespace dbf
