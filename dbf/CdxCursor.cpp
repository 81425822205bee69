// Navigation over one tag, following leaf sibling links.
#include "dbf/CdxCursor.h"

namespace dbf {

using namespace cdx;

namespace {
// How a descent compares entries with its target: the cursor stops on the
// first entry that is not "before" the target.
enum class Mode { EntryLower, PrefixLower, PrefixUpper, First, Last };
}  // namespace

// What one descent looks for. The key is only viewed, so its bytes must outlive the call; recno
// counts in EntryLower alone.
struct DescentTarget {
    Mode mode;
    std::string_view key;
    uint32_t recno;
};

// For sorted entries the answer must be true up to some point and false from there on, or the
// binary search in land would go astray. With keys A, B, B, C and target B, PrefixLower stops at
// the first B and PrefixUpper at C.
static bool before(const CdxTag& t, std::string_view key, uint32_t recno, const DescentTarget& target) {
    switch (target.mode) {
        case Mode::EntryLower:
            return t.compareEntries(key, recno, target.key, target.recno) < 0;
        case Mode::PrefixLower:
            return t.comparePrefix(key, target.key) < 0;
        case Mode::PrefixUpper:
            return t.comparePrefix(key, target.key) <= 0;
        case Mode::First:
            return false;
        case Mode::Last:
            return true;
    }
    return false;
}

// The first entry of the leaf that is not before the target: a binary search
// where the leaf's keys are known to be in order (checked when it was read),
// else entry by entry.
static size_t firstNotBefore(const CdxTag& t, const FlatNode& leaf, const DescentTarget& target) {
    if (!t.orderKnown()) {
        size_t i = 0;
        while (i < leaf.size() && before(t, leaf.key(i), leaf.recno(i), target)) ++i;
        return i;
    }
    size_t lo = 0, hi = leaf.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (before(t, leaf.key(mid), leaf.recno(mid), target))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void IndexCursor::setFromLeaf() {
    valid_ = true;
    key_.assign(leaf_.key(index_));
    recno_ = leaf_.recno(index_);
    generation_ = tag_->file().generation();
}

Status IndexCursor::loadLeaf(uint32_t offset) {
    Status s = tag_->readFlat(offset, &leaf_);
    if (!s) return s;
    if (!leaf_.isLeaf())
        return tag_->file().corruption("tag " + tag_->name() + ": leaf chain reaches an interior page");
    leafOffset_ = offset;
    return s;
}

// Moves to the right (left) sibling of the current leaf.
Status IndexCursor::hop(bool right) {
    CdxFile& file = tag_->file();
    const std::string who = "tag " + tag_->name() + ": ";
    if (right != hopRight_) {
        hopRight_ = right;
        hops_ = 0;
        haveEdge_ = false;
    }
    if (!leaf_.empty()) {
        const size_t edge = right ? leaf_.size() - 1 : 0;
        edgeKey_.assign(leaf_.key(edge));
        edgeRecno_ = leaf_.recno(edge);
        haveEdge_ = true;
    }
    const uint32_t from = leafOffset_;
    const uint32_t to = right ? leaf_.right : leaf_.left;
    Status s;
    if (++hops_ > file.pageCount())
        s = file.corruption(who + "leaf chain loops at page " + std::to_string(from));
    else if ((s = loadLeaf(to)) && (right ? leaf_.left : leaf_.right) != from)
        s = file.corruption(who + "page " + std::to_string(to) + " does not link back to page " +
                            std::to_string(from));
    if (s && haveEdge_ && !leaf_.empty() && tag_->orderKnown()) {
        const size_t edge = right ? 0 : leaf_.size() - 1;
        const int c = tag_->compareEntries(leaf_.key(edge), leaf_.recno(edge), edgeKey_, edgeRecno_);
        if (right ? c <= 0 : c >= 0)
            s = file.corruption(who + "keys out of order at page " + std::to_string(to));
    }
    if (!s) {
        valid_ = false;
        leafOffset_ = kNoPage;
        leaf_.reset(tag_->keyLen());
    }
    return s;
}

// Lands on the first entry not before the target, or off the keys. Mode::Last
// lands on the last entry. On the way down each page's last entry must be the
// one its parent names, and the first (last) leaf must have no left (right)
// sibling, so that a descent never lands where a walk would not.
Status IndexCursor::land(int modeValue, std::string_view key, uint32_t recno, bool* found) {
    const DescentTarget target{Mode(modeValue), key, recno};
    CdxTag& tag = *tag_;
    CdxFile& file = tag.file();
    *found = false;
    hops_ = 0;
    haveEdge_ = false;
    uint32_t offset;
    Status s = tag.root(&offset);
    const int keyLen = tag.keyLen();
    auto bad = [&](const std::string& what) {
        return file.corruption("tag " + tag.name() + ": page " + std::to_string(offset) + ": " + what);
    };
    bool leftmost = true, rightmost = true, named = false;
    std::string_view namedKey;  // the parent's entry for this page (in the cached parent page)
    uint32_t namedRecno = 0;
    for (int depth = 0; s; ++depth) {
        if (depth > 32) return file.corruption("tag " + tag.name() + ": tree too deep (loop?)");
        // Interior pages are searched in place (binary search over their
        // fixed-size entries); only the leaf is decoded.
        const uint8_t* page;
        if (!(s = file.readPage(offset, &page))) return s;
        if (!(getLE16(page) & kAttrLeaf)) {
            int n = getLE16(page + 2);
            if (getLE16(page) > 3 || n < 1 || n > interiorCapacity(keyLen)) return bad("bad interior page");
            auto keyAt = [&](int i) {
                return std::string_view(
                    reinterpret_cast<const char*>(page + interiorEntryAt(keyLen, size_t(i))), size_t(keyLen));
            };
            auto recAt = [&](int i) { return getBE32(page + interiorEntryAt(keyLen, size_t(i)) + keyLen); };
            if (tag.orderKnown() && !file.orderChecked(offset)) {
                for (int j = 1; j < n; ++j)
                    if (tag.compareEntries(keyAt(j - 1), recAt(j - 1), keyAt(j), recAt(j)) >= 0)
                        return bad("keys out of order");
                file.setOrderChecked(offset);
            }
            if (named && (keyAt(n - 1) != namedKey || recAt(n - 1) != namedRecno))
                return bad("its last key is not the one its parent names");
            int i;
            if (target.mode == Mode::Last) {
                i = n - 1;
            } else {
                int lo = 0, hi = n;
                while (lo < hi) {
                    int mid = (lo + hi) / 2;
                    if (before(tag, keyAt(mid), recAt(mid), target))
                        lo = mid + 1;
                    else
                        hi = mid;
                }
                i = lo;
            }
            if (i == n) return s;  // everything is before the target
            leftmost = leftmost && i == 0;
            rightmost = rightmost && i == n - 1;
            named = true;
            namedKey = keyAt(i);
            namedRecno = recAt(i);
            offset = getBE32(page + interiorEntryAt(keyLen, size_t(i)) + keyLen + 4);
            continue;
        }
        if (!(s = tag.readFlat(offset, &leaf_))) return s;
        const size_t n = leaf_.size();
        if (leaf_.left == offset || leaf_.right == offset) return bad("it links to itself");
        if (named && n > 0 && (leaf_.key(n - 1) != namedKey || leaf_.recno(n - 1) != namedRecno))
            return bad("its last key is not the one its parent names");
        if ((leftmost && leaf_.left != kNoPage) || (rightmost && leaf_.right != kNoPage))
            return bad("the tag's first or last leaf has a sibling beyond it");
        leafOffset_ = offset;
        if (target.mode == Mode::Last) {
            index_ = n == 0 ? 0 : n - 1;
            *found = n > 0;
            return s;
        }
        size_t i = firstNotBefore(tag, leaf_, target);
        // Past this leaf's end: continue in the right siblings.
        while (i >= leaf_.size()) {
            if (leaf_.right == kNoPage) return s;
            if (!(s = hop(true))) return s;
            i = firstNotBefore(tag, leaf_, target);
        }
        index_ = i;
        *found = true;
        return s;
    }
    return s;
}

// The cursor is made invalid first, so an error or a miss cannot leave it looking valid on the old
// entry. toLast takes precedence over prefix, and key and recno are then ignored.
Status IndexCursor::descend(std::string_view key, uint32_t recno, bool prefix, bool toLast) {
    valid_ = false;
    Mode m = toLast ? Mode::Last : (prefix ? Mode::PrefixLower : Mode::EntryLower);
    bool found;
    Status s = land(int(m), key, recno, &found);
    if (s && found) setFromLeaf();
    return s;
}

// The bounds belong to the scope: a key that compares equal to the bottom, or to the top in
// belowTop, is still inside.
bool IndexCursor::aboveBottom() const {
    return tag_->scopeBottom() && tag_->comparePrefix(key_, *tag_->scopeBottom()) > 0;
}

bool IndexCursor::belowTop() const {
    return tag_->scopeTop() && tag_->comparePrefix(key_, *tag_->scopeTop()) < 0;
}

// With a top bound, starts at the first entry not below it, otherwise at the leftmost entry. If
// that entry already lies above the bottom bound, the scope is empty and the cursor ends up
// invalid.
Status IndexCursor::first() {
    Status s;
    if (tag_->scopeTop())
        s = descend(*tag_->scopeTop(), 0, true, false);
    else {
        valid_ = false;
        bool found;
        s = land(int(Mode::First), {}, 0, &found);
        if (s && found) setFromLeaf();
    }
    if (s && valid_ && aboveBottom()) valid_ = false;
    return s;
}

Status IndexCursor::last() {
    Status s;
    valid_ = false;
    bool found = false;
    if (tag_->scopeBottom()) {
        if (!(s = land(int(Mode::PrefixUpper), *tag_->scopeBottom(), 0, &found))) return s;
        if (found) {
            setFromLeaf();
            if (!(s = stepLeft())) return s;
        }
    }
    if (!found) {
        if (!(s = descend({}, 0, false, true))) return s;
        while (s && !valid_ && leaf_.empty() && leaf_.left != kNoPage) {  // tolerate an empty last leaf
            if (!(s = hop(false))) return s;
            if (!leaf_.empty()) {
                index_ = leaf_.size() - 1;
                setFromLeaf();
            }
        }
    }
    if (s && valid_ && belowTop()) valid_ = false;
    return s;
}

Status IndexCursor::stepRight() {
    ++index_;
    while (index_ >= leaf_.size()) {
        if (leaf_.right == kNoPage) {
            valid_ = false;
            return Status::ok();
        }
        if (Status s = hop(true); !s) return s;
        index_ = 0;
    }
    setFromLeaf();
    return Status::ok();
}

Status IndexCursor::stepLeft() {
    while (index_ == 0) {
        if (leaf_.left == kNoPage) {
            valid_ = false;
            return Status::ok();
        }
        if (Status s = hop(false); !s) return s;
        index_ = leaf_.size();
    }
    --index_;
    setFromLeaf();
    return Status::ok();
}

// Finds the current (key, recno) again after the pages changed. *exact tells
// whether it is still there; otherwise the cursor is on the next entry (or off).
Status IndexCursor::relocate(bool* exact) {
    *exact = true;
    if (generation_ == tag_->file().generation()) return Status::ok();
    relocateKey_ = key_;  // key_ changes on the way
    const uint32_t recno = recno_;
    Status s = descend(relocateKey_, recno, false, false);
    *exact = s && valid_ && recno_ == recno && key_ == relocateKey_;
    return s;
}

Status IndexCursor::next() {
    if (!valid_) return Status::ok();
    bool exact;
    Status s = relocate(&exact);
    if (!s) return s;
    // If the old entry is gone, relocate has already moved to its successor, and another step
    // would pass over it. After B/5 is removed, the cursor lands on B/7, which is the right answer
    // for next().
    if (exact && valid_ && !(s = stepRight())) return s;
    if (valid_ && aboveBottom()) valid_ = false;
    return s;
}

Status IndexCursor::prev() {
    if (!valid_) return Status::ok();
    bool exact;
    Status s = relocate(&exact);
    if (!s) return s;
    // Relocation lands on the old entry or the one after it, so a step to the left gives the
    // predecessor either way. If it ran off the end, the last entry of the tag is the predecessor.
    if (valid_) {
        if (!(s = stepLeft())) return s;
    } else if (!(s = descend({}, 0, false, true))) {  // old entry was past the last one
        return s;
    }
    if (valid_ && belowTop()) valid_ = false;
    return s;
}

// Lands on the first entry whose leading part is not below value, which need not match it;
// matchesPrefix tells the difference. A value longer than the key is cut to the key length.
Status IndexCursor::seek(std::string_view value) {
    if (value.size() > size_t(tag_->keyLen())) value = value.substr(0, size_t(tag_->keyLen()));
    Status s = descend(value, 0, true, false);
    // A value below the scope's top would land outside the scope, so the search moves to the first
    // entry within it.
    if (s && valid_ && belowTop()) s = first();
    if (s && valid_ && aboveBottom()) valid_ = false;
    return s;
}

// Looks for one key and record pair, ignoring scopes. On a miss the cursor stands on the next
// entry or is invalid. exact may be null.
Status IndexCursor::seekEntry(std::string_view key, uint32_t recno, bool* exact) {
    std::string k = tag_->normalizeKey(key);
    Status s = descend(k, recno, false, false);
    if (exact) *exact = s && valid_ && recno_ == recno && tag_->compareKeys(key_, k) == 0;
    return s;
}

bool IndexCursor::matchesPrefix(std::string_view value) const {
    return valid_ && tag_->comparePrefix(key_, value) == 0;
}

// Counts with a second cursor from the start of the scope, so this one does not move and the cost
// grows with the position. On the third entry, with the second not visible, the answer is 2. *pos
// stays 0 for an invalid cursor or a failed walk.
Status IndexCursor::keyPosition(const std::function<bool(uint32_t)>& visible, uint64_t* pos) {
    *pos = 0;
    if (!valid_) return Status::ok();
    IndexCursor c(tag_);
    Status s = c.first();
    uint64_t n = 0;
    // Comparing with <= 0 instead of looking for equality ends the walk even when the current
    // entry is no longer in the tag.
    while (s && c.valid() && tag_->compareEntries(c.key(), c.recno(), key_, recno_) <= 0) {
        if (!visible || visible(c.recno())) ++n;
        s = c.next();
    }
    if (s) *pos = n;
    return s;
}

}  // namespace dbf
