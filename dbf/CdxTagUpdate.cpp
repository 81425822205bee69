// Key maintenance of one tag: insert, delete and replace in the leaf found by
// the descent, written in place, with the pages of a level shared out again
// when one overflows or runs half empty. Interior entries stay equal to the
// last key of their child.
//
// A full page first shares its entries with a sibling of the same parent that
// has room; when neither has, two pages become three; a key added past the
// last one of its level (appends in key order) goes alone into a new page, so
// the full pages behind it stay full. A page left half empty merges with a
// sibling when both fit in one page, or with both when the three fit in two.
// Pages are shared out by the bytes they take, so the pages of a group end up
// about equally full.
#include <algorithm>
#include <cassert>
#include <cstring>

#include "dbf/CdxFile.h"

namespace dbf {

using namespace cdx;

namespace {

constexpr size_t kNone = size_t(-1);

}  // namespace

// Consecutive pages of one level under one parent: the parent's entries first
// .. first + count - 1 name them, outside links beyond the first and the last.
struct CdxTag::Group {
    size_t first = 0;
    size_t count = 0;
    uint32_t offsets[3] = {kNoPage, kNoPage, kNoPage};
    uint32_t leftOut = kNoPage;
    uint32_t rightOut = kNoPage;

    void add(uint32_t offset) {
        assert(count < 3);
        offsets[count++] = offset;
    }
};

int CdxTag::usedBytes(const FlatNode& node) const {
    return node.isLeaf() ? leafBytes(node, 0, node.size(), padByte()) : int(node.size());
}

int CdxTag::capacity(const FlatNode& node) const {
    return node.isLeaf() ? kLeafSpace : interiorCapacity(keyLen_);
}

Status CdxTag::insertKey(std::string_view key, uint32_t recno) {
    Status s = writeCheck();
    if (!s) return s;
    normalizeInto(key, &newKey_);
    return insertNormalized(recno);
}

// Inserts (newKey_, recno).
Status CdxTag::insertNormalized(uint32_t recno) {
    Status s = descendTo(newKey_, recno);
    if (!s) return s;
    PathStep& leaf = path_[depth_ - 1];
    if (leafHolds(leaf, newKey_, recno)) return Status::ok();  // already there
    leaf.node.insert(leaf.index, newKey_, recno);
    file_->touch();
    return fixLevel(depth_ - 1, leaf.index);
}

Status CdxTag::deleteKey(std::string_view key, uint32_t recno, bool* found) {
    if (found) *found = false;
    Status s = writeCheck();
    if (!s) return s;
    normalizeInto(key, &oldKey_);
    if (!(s = descendTo(oldKey_, recno))) return s;
    PathStep& leaf = path_[depth_ - 1];
    if (!leafHolds(leaf, oldKey_, recno)) return Status::ok();
    if (found) *found = true;
    leaf.node.erase(leaf.index);
    file_->touch();
    return shrinkLevel(depth_ - 1);
}

Status CdxTag::replaceKey(std::string_view oldKey, std::string_view newKey, uint32_t recno) {
    Status s = writeCheck();
    if (!s) return s;
    normalizeInto(oldKey, &oldKey_);
    normalizeInto(newKey, &newKey_);
    if (!(s = descendTo(oldKey_, recno))) return s;
    PathStep& leaf = path_[depth_ - 1];
    if (leafHolds(leaf, oldKey_, recno)) {
        FlatNode& node = leaf.node;
        node.erase(leaf.index);
        file_->touch();
        // Strictly between the leaf's first and last keys the new key belongs
        // in this leaf, and its last key (its parent's entry) stays.
        const size_t n = node.size();
        if (n >= 2 && compareEntries(node.key(0), node.recno(0), newKey_, recno) < 0 &&
            compareEntries(newKey_, recno, node.key(n - 1), node.recno(n - 1)) < 0) {
            size_t at = 1;
            while (compareEntries(node.key(at), node.recno(at), newKey_, recno) < 0) ++at;
            node.insert(at, newKey_, recno);
            return fixLevel(depth_ - 1, at);
        }
        if (!(s = shrinkLevel(depth_ - 1))) return s;
    }
    return insertNormalized(recno);
}

// Writes the page at path_[level] when it fits, and brings its parent's entry
// up to date; an overflowing page is shared out with its siblings.
Status CdxTag::fixLevel(size_t level, size_t insertedAt) {
    PathStep& step = path_[level];
    if (!fits(step.node)) return overflow(level, insertedAt);
    Status s = writeFlat(step.offset, step.node);
    if (!s) return s;
    return propagateLast(level);
}

// Keeps each parent's entry equal to the last entry of its child, upward from
// the page at level (which is written already).
Status CdxTag::propagateLast(size_t level) {
    Status s;
    for (; level > 0 && s; --level) {
        const FlatNode& node = path_[level].node;
        if (node.empty()) return s;
        PathStep& up = path_[level - 1];
        const size_t last = node.size() - 1;
        if (up.node.recno(up.index) == node.recno(last) && up.node.key(up.index) == node.key(last)) return s;
        up.node.setEntry(up.index, node.key(last), node.recno(last));
        s = writeFlat(up.offset, up.node);
    }
    return s;
}

// The sibling left or right of the page at path_[level] under the same parent,
// checked like a page met on a descent; *offset is kNoPage when there is none.
Status CdxTag::loadSibling(size_t level, bool right, FlatNode* sibling, uint32_t* offset) {
    *offset = kNoPage;
    if (level == 0) return Status::ok();
    const PathStep& step = path_[level];
    const PathStep& up = path_[level - 1];
    const size_t at = up.index;
    if (right ? at + 1 >= up.node.size() : at == 0) return Status::ok();
    const size_t other = right ? at + 1 : at - 1;
    const uint32_t off = up.node.child(other);
    Status s = readFlat(off, sibling);
    if (!s) return s;
    const std::string where = who() + ": page " + std::to_string(off);
    if (sibling->isLeaf() != step.node.isLeaf() || sibling->isRoot())
        return file_->corruption(where + ": not a page of the level of page " + std::to_string(step.offset));
    if ((right ? sibling->left : sibling->right) != step.offset ||
        (right ? step.node.right : step.node.left) != off)
        return file_->corruption(where + " does not link back to page " + std::to_string(step.offset));
    if (sibling->empty() || sibling->key(sibling->size() - 1) != up.node.key(other) ||
        sibling->recno(sibling->size() - 1) != up.node.recno(other))
        return file_->corruption(where + ": its last key is not the one its parent names");
    *offset = off;
    return s;
}

// Cut points sharing entries out into pieces pages about equally full (by
// bytes for leaves, by count for interior pages); false when they do not fit.
bool CdxTag::cutsFor(const FlatNode& entries, size_t pieces, std::vector<size_t>* cuts) const {
    const size_t n = entries.size();
    cuts->assign(1, 0);
    if (pieces == 0 || n < pieces) return false;
    if (!entries.isLeaf()) {
        if ((n + pieces - 1) / pieces > size_t(interiorCapacity(keyLen_))) return false;
        for (size_t j = 1; j <= pieces; ++j) cuts->push_back(n * j / pieces);
        return true;
    }
    // Bytes of each entry within a page, the widest entry width of the group
    // taken for all (a page's own is never wider); a page's first entry also
    // stores the bytes it shares with the entry before it.
    uint32_t maxRecno = 0;
    for (size_t i = 0; i < n; ++i) maxRecno = std::max(maxRecno, entries.recno(i));
    const int width = leafGeometry(keyLen_, maxRecno).reqByte;
    std::vector<int> before(n + 1, 0), dup(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const std::string_view key = entries.key(i);
        const int trail = trailCount(key, padByte());
        dup[i] = i == 0 ? 0 : dupCount(entries.key(i - 1), key, trail);
        before[i + 1] = before[i] + width + keyLen_ - trail - dup[i];
    }
    const auto bytes = [&](size_t b, size_t e) { return before[e] - before[b] + dup[b]; };
    size_t start = 0;
    for (size_t left = pieces; left > 1; --left) {
        const int target = (before[n] - before[start]) / int(left);
        size_t end = start + 1;
        while (end + left - 1 < n && bytes(start, end + 1) <= target) ++end;
        // The cut nearer the target of the two around it.
        if (end + left - 1 < n && target - bytes(start, end) > bytes(start, end + 1) - target &&
            bytes(start, end + 1) <= kLeafSpace)
            ++end;
        if (bytes(start, end) > kLeafSpace) return false;
        cuts->push_back(end);
        start = end;
    }
    cuts->push_back(n);
    return bytes(start, n) <= kLeafSpace;
}

// Writes the entries of combined_ over the group's pages in pieces pages
// (as many more as they need when they do not fit), taking new pages after the
// group's or freeing its last ones, and puts the pages in the parent's place
// of the group. At the root level a new root is grown first.
Status CdxTag::shareOut(size_t level, Group& group, size_t pieces, size_t insertedAt) {
    Status s;
    std::vector<size_t> cuts;
    const bool leaf = combined_.isLeaf();
    if (insertedAt != kNone && pieces == 2 && group.count == 1) {
        // The new entry alone past the others, which fitted before it came.
        const size_t n = combined_.size();
        cuts = {0, n - 1, n};
        if (leaf && leafBytes(combined_, 0, n - 1, padByte()) > kLeafSpace) cuts.clear();
    }
    if (cuts.empty() && !cutsFor(combined_, pieces, &cuts)) {
        // Entries whose wider record numbers re-encode the pages: packed in order.
        cuts.assign(1, 0);
        for (size_t start = 0, n = combined_.size(); start < n;) {
            size_t end = start + 1;
            while (end < n && (leaf ? leafBytes(combined_, start, end + 1, padByte()) <= kLeafSpace
                                    : int(end + 1 - start) <= interiorCapacity(keyLen_)))
                ++end;
            cuts.push_back(end);
            start = end;
        }
    }
    if (level == 0) {
        // The root splits: a new root above it names it, and the old root page
        // becomes the first page of its level.
        uint32_t rootOffset;
        if (!(s = file_->allocPage(&rootOffset))) return s;
        path_.insert(path_.begin(), PathStep{});
        ++depth_;
        ++level;
        PathStep& top = path_[0];
        top.offset = rootOffset;
        top.index = 0;
        top.node.reset(keyLen_);
        top.node.attr = kAttrRoot;
        top.node.push(combined_.key(combined_.size() - 1), combined_.recno(combined_.size() - 1),
                      group.offsets[0]);
        if (!(s = setRoot(rootOffset))) return s;
    }
    const size_t k = cuts.size() - 1;
    std::vector<uint32_t> offsets(group.offsets, group.offsets + std::min(group.count, k));
    while (offsets.size() < k) {
        uint32_t off;
        if (!(s = file_->allocPage(&off))) return s;
        offsets.push_back(off);
    }
    const uint16_t attr = leaf ? kAttrLeaf : 0;
    FlatNode& piece = sibling_[0];
    for (size_t j = 0; j < k; ++j) {
        piece.reset(keyLen_);
        piece.attr = attr;
        piece.left = j == 0 ? group.leftOut : offsets[j - 1];
        piece.right = j + 1 == k ? group.rightOut : offsets[j + 1];
        piece.append(combined_, cuts[j], cuts[j + 1]);
        if (!(s = writeFlat(offsets[j], piece))) return s;
    }
    const uint32_t lastBefore = group.offsets[group.count - 1];
    if (offsets.back() != lastBefore && !(s = setLink(group.rightOut, false, offsets.back(), lastBefore)))
        return s;
    for (size_t j = k; j < group.count; ++j)
        if (!(s = file_->freePage(group.offsets[j]))) return s;

    PathStep& up = path_[level - 1];
    FlatNode& parent = up.node;
    for (size_t j = 0; j < group.count; ++j) parent.erase(group.first);
    for (size_t j = 0; j < k; ++j) {
        const size_t last = cuts[j + 1] - 1;
        parent.insert(group.first + j, combined_.key(last), combined_.recno(last), offsets[j]);
    }
    up.index = group.first;
    if (k < group.count) return shrinkLevel(level - 1);
    return fixLevel(level - 1, k > group.count ? group.first + k - 1 : kNone);
}

// The page at path_[level] taken together with its left and/or right sibling
// (loaded in sibling_ from leftOff and rightOff; kNoPage: not taken): their
// entries in combined_, in order, and the group they make.
CdxTag::Group CdxTag::gather(size_t level, uint32_t leftOff, uint32_t rightOff) {
    const PathStep& step = path_[level];
    Group group;
    group.first = level == 0 ? 0 : path_[level - 1].index;
    group.leftOut = step.node.left;
    group.rightOut = step.node.right;
    combined_.reset(keyLen_);
    combined_.attr = step.node.attr;
    if (leftOff != kNoPage) {
        assert(level > 0 && group.first > 0);
        --group.first;
        group.leftOut = sibling_[0].left;
        group.add(leftOff);
        combined_.append(sibling_[0], 0, sibling_[0].size());
    }
    group.add(step.offset);
    combined_.append(step.node, 0, step.node.size());
    if (rightOff != kNoPage) {
        group.rightOut = sibling_[1].right;
        group.add(rightOff);
        combined_.append(sibling_[1], 0, sibling_[1].size());
    }
    return group;
}

// Whether the right sibling of the page at path_[level] takes fewer bytes than
// the left one (of those loaded), so that it is tried first.
bool CdxTag::rightSiblingEmptier(size_t level, uint32_t leftOff, uint32_t rightOff) const {
    const int none = capacity(path_[level].node) + 1;
    const int leftUsed = leftOff != kNoPage ? usedBytes(sibling_[0]) : none;
    const int rightUsed = rightOff != kNoPage ? usedBytes(sibling_[1]) : none;
    return rightUsed < leftUsed;
}

// The page at path_[level] does not fit its entries.
Status CdxTag::overflow(size_t level, size_t insertedAt) {
    const FlatNode& node = path_[level].node;
    const size_t n = node.size();
    // Keys arriving past the last one of the level fill page after page.
    const bool atEnd = node.right == kNoPage && n >= 2 && insertedAt == n - 1;
    uint32_t leftOff = kNoPage, rightOff = kNoPage;
    Status s;
    if (!atEnd && level > 0) {
        if (!(s = loadSibling(level, false, &sibling_[0], &leftOff)) ||
            !(s = loadSibling(level, true, &sibling_[1], &rightOff)))
            return s;
    }
    // The page with its left or right sibling.
    auto pairWith = [&](bool right) {
        return gather(level, right ? kNoPage : leftOff, right ? rightOff : kNoPage);
    };
    std::vector<size_t> cuts;
    // Shared with the sibling that has more room, when the two fit in two pages.
    const bool rightFirst = rightSiblingEmptier(level, leftOff, rightOff);
    for (const bool right : {rightFirst, !rightFirst}) {
        if ((right ? rightOff : leftOff) == kNoPage) continue;
        Group pair = pairWith(right);
        if (cutsFor(combined_, 2, &cuts)) return shareOut(level, pair, 2, kNone);
    }
    if (leftOff != kNoPage && rightOff != kNoPage) {
        // Three full pages become four.
        Group three = gather(level, leftOff, rightOff);
        return shareOut(level, three, 4, kNone);
    }
    // Two full pages become three.
    if (leftOff != kNoPage || rightOff != kNoPage) {
        Group pair = pairWith(rightOff != kNoPage);
        return shareOut(level, pair, 3, kNone);
    }
    Group alone = gather(level, kNoPage, kNoPage);
    return shareOut(level, alone, 2, atEnd ? insertedAt : kNone);
}

// After an entry left the page at path_[level]: an empty page goes, a page at
// most half full merges with its siblings when they fit in one page less, and
// the root gives way to its only child.
Status CdxTag::shrinkLevel(size_t level) {
    if (level == 0) return collapseRoot();
    PathStep& step = path_[level];
    FlatNode& node = step.node;
    PathStep& up = path_[level - 1];
    Status s;
    if (node.empty()) {
        if (!(s = setLink(node.left, true, node.right, step.offset)) ||
            !(s = setLink(node.right, false, node.left, step.offset)) || !(s = file_->freePage(step.offset)))
            return s;
        up.node.erase(up.index);
        return shrinkLevel(level - 1);
    }
    if (usedBytes(node) * 2 > capacity(node)) return fixLevel(level, kNone);
    uint32_t leftOff, rightOff;
    if (!(s = loadSibling(level, false, &sibling_[0], &leftOff)) ||
        !(s = loadSibling(level, true, &sibling_[1], &rightOff)))
        return s;
    std::vector<size_t> cuts;
    // Into one page with the emptier sibling that fits, else the three into two.
    const bool rightFirst = rightSiblingEmptier(level, leftOff, rightOff);
    for (const bool right : {rightFirst, !rightFirst}) {
        if ((right ? rightOff : leftOff) == kNoPage) continue;
        Group pair = gather(level, right ? kNoPage : leftOff, right ? rightOff : kNoPage);
        if (cutsFor(combined_, 1, &cuts)) return shareOut(level, pair, 1, kNone);
    }
    if (leftOff != kNoPage && rightOff != kNoPage) {
        Group three = gather(level, leftOff, rightOff);
        if (cutsFor(combined_, 2, &cuts)) return shareOut(level, three, 2, kNone);
    }
    return fixLevel(level, kNone);
}

// A root with a single child gives way to it, level after level; a root left
// without entries becomes an empty root leaf.
Status CdxTag::collapseRoot() {
    PathStep& top = path_[0];
    Status s;
    while (!top.node.isLeaf() && top.node.size() == 1) {
        const uint32_t child = top.node.child(0);
        FlatNode& c = sibling_[0];
        if (!(s = readFlat(child, &c))) return s;
        if (!fits(c)) break;  // a foreign page that our encoding cannot hold: keep the root
        c.attr |= kAttrRoot;
        c.left = c.right = kNoPage;
        if (!(s = writeFlat(child, c)) || !(s = setRoot(child)) || !(s = file_->freePage(top.offset)))
            return s;
        top.offset = child;
        std::swap(top.node, c);
    }
    if (!top.node.isLeaf() && top.node.empty()) top.node.attr = kAttrRoot | kAttrLeaf;
    return fixLevel(0, kNone);
}

}  // namespace dbf
