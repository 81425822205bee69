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

static bool before(const CdxTag& t, const NodeEntry& e, const DescentTarget& target) {
    return before(t, e.key, e.recno, target);
}

// Copies the entry out of the leaf so that relocate can find it again after leaf_ has been
// replaced. The generation noted here tells whether pages have changed since. index_ must point at
// an existing entry.
void IndexCursor::setFromLeaf() {
    valid_ = true;
    key_ = leaf_.entries[index_].key;
    recno_ = leaf_.entries[index_].recno;
    generation_ = tag_->file().generation();
}

Status IndexCursor::loadLeaf(uint32_t offset) {
    Status s = tag_->readNode(offset, &leaf_);
    if (!s) return s;
    if (!leaf_.isLeaf())
        return tag_->file().corruption("tag " + tag_->name() + ": leaf chain reaches an interior page");
    // Set only once the page has proved to be a leaf, although leaf_ has been overwritten by then.
    leafOffset_ = offset;
    return s;
}

// Lands on the first entry not before the target, or off the keys. Mode::Last
// lands on the last entry.
Status IndexCursor::land(int modeValue, std::string_view key, uint32_t recno, bool* found) {
    const DescentTarget target{Mode(modeValue), key, recno};
    CdxTag& tag = *tag_;
    uint32_t* leafOff = &leafOffset_;
    Node* leaf = &leaf_;
    size_t* index = &index_;
    *found = false;
    uint32_t offset;
    Status s = tag.root(&offset);
    const int keyLen = tag.keyLen();
    for (int depth = 0; s; ++depth) {
        if (depth > 32) return tag.file().corruption("tag " + tag.name() + ": tree too deep (loop?)");
        // Interior pages are searched in place (binary search over their
        // fixed-size entries); only the leaf is decoded.
        const uint8_t* page;
        if (!(s = tag.file().readPage(offset, &page))) return s;
        if (!(getLE16(page) & kAttrLeaf)) {
            int n = getLE16(page + 2);
            // The count comes from the page itself, so it is checked before any entry offset is
            // computed from it.
            if (getLE16(page) > 3 || n < 1 || n > interiorCapacity(keyLen))
                return tag.file().corruption("tag " + tag.name() + ": bad interior page " +
                                             std::to_string(offset));
            // After 12 header bytes, each entry holds the key, the record number and the child
            // offset, the last two as 4-byte big-endian numbers. With keyLen 10 a step is 18, so
            // entry 2 starts at 48, its record number at 58 and its child at 62.
            const size_t step = size_t(keyLen) + 8;
            auto keyAt = [&](int i) {
                return std::string_view(reinterpret_cast<const char*>(page + 12 + size_t(i) * step),
                                        size_t(keyLen));
            };
            auto recAt = [&](int i) { return getBE32(page + 12 + size_t(i) * step + size_t(keyLen)); };
            int i;
            if (target.mode == Mode::Last) {
                i = n - 1;
            } else {
                // An entry carries the last key of its child, so the first entry not before the
                // target leads to the right page. With entries C, F, K and target D, the descent
                // follows F.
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
            // An ok status with *found false means there is no such entry. No leaf has been loaded
            // in this case.
            if (i == n) return s;  // everything is before the target
            offset = getBE32(page + 12 + size_t(i) * step + size_t(keyLen) + 4);
            continue;
        }
        if (!(s = tag.readNode(offset, leaf))) return s;
        const auto& e = leaf->entries;
        size_t i = 0;
        if (target.mode == Mode::Last)
            i = e.empty() ? 0 : e.size() - 1;
        else
            while (i < e.size() && before(tag, e[i], target)) ++i;
        *leafOff = offset;
        // An empty leaf gives *found false but stays loaded, and last() relies on that to walk
        // left from it.
        if (target.mode == Mode::Last) {
            *index = i;
            *found = !e.empty();
            return s;
        }
        // Past this leaf's end: continue in the right siblings.
        for (int hops = 0; i >= leaf->entries.size(); ++hops) {
            // Normally the parent entry guarantees a hit in the first leaf. This loop serves
            // leaves that are empty or end before the key their parent names, with the page count
            // as the limit for a chain that loops.
            if (leaf->right == kNoPage) return s;
            if (uint64_t(hops) > tag.file().pageCount())
                return tag.file().corruption("tag " + tag.name() + ": leaf chain loops");
            offset = leaf->right;
            if (!(s = tag.readNode(offset, leaf))) return s;
            if (!leaf->isLeaf())
                return tag.file().corruption("tag " + tag.name() + ": leaf chain reaches an interior page");
            *leafOff = offset;
            i = 0;
            while (i < leaf->entries.size() && before(tag, leaf->entries[i], target)) ++i;
        }
        *index = i;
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

// With a bottom bound, lands on the first entry beyond it and steps back once: for keys A, B, B, C
// and bottom B it lands on C and returns the second B. If nothing lies beyond the bound, the last
// entry of the tag is the candidate.
Status IndexCursor::last() {
    Status s;
    valid_ = false;
    bool found = false;
    if (tag_->scopeBottom()) {
        if (!(s = land(int(Mode::PrefixUpper), *tag_->scopeBottom(), 0, &found))) return s;
        if (found) {
            // Needed before stepLeft, which compares with key_ and recno_ when it crosses into
            // another leaf. If there is nothing to the left, the cursor becomes invalid, and found
            // stays true so that the branch below is not taken.
            setFromLeaf();
            if (!(s = stepLeft())) return s;
        }
    }
    if (!found) {
        if (!(s = descend({}, 0, false, true))) return s;
        while (s && !valid_ && leaf_.entries.empty() &&
               leaf_.left != kNoPage) {  // tolerate an empty last leaf
            if (!(s = loadLeaf(leaf_.left))) return s;
            if (!leaf_.entries.empty()) {
                index_ = leaf_.entries.size() - 1;
                setFromLeaf();
            }
        }
    }
    if (s && valid_ && belowTop()) valid_ = false;
    return s;
}

// Moving to a sibling leaf, the keys must keep rising (falling): a damaged
// chain that loops or jumps back is reported instead of walked forever.
Status IndexCursor::stepRight() {
    ++index_;
    bool hopped = false;
    // A loop rather than a single hop, because an empty leaf leaves index_ 0 at its end and the
    // next sibling has to be tried.
    for (uint64_t hops = 0; index_ >= leaf_.entries.size(); ++hops) {
        hopped = true;
        if (leaf_.right == kNoPage) {
            valid_ = false;
            return Status::ok();
        }
        if (hops > tag_->file().pageCount())
            return tag_->file().corruption("tag " + tag_->name() + ": leaf chain loops");
        Status s = loadLeaf(leaf_.right);
        if (!s) return s;
        index_ = 0;
    }
    const auto& e = leaf_.entries[index_];
    // key_ and recno_ still describe the entry being left, so setFromLeaf has to wait until after
    // this test. Inside one leaf no comparison is made.
    if (hopped && valid_ && tag_->compareEntries(e.key, e.recno, key_, recno_) <= 0)
        return tag_->file().corruption("tag " + tag_->name() + ": keys out of order at page " +
                                       std::to_string(leafOffset_));
    setFromLeaf();
    return Status::ok();
}

Status IndexCursor::stepLeft() {
    bool hopped = false;
    for (uint64_t hops = 0; index_ == 0; ++hops) {
        hopped = true;
        if (leaf_.left == kNoPage) {
            valid_ = false;
            return Status::ok();
        }
        if (hops > tag_->file().pageCount())
            return tag_->file().corruption("tag " + tag_->name() + ": leaf chain loops");
        Status s = loadLeaf(leaf_.left);
        if (!s) return s;
        // Set one past the last entry, so the decrement below lands on it. An empty leaf gives 0
        // and the loop goes on to the left.
        index_ = leaf_.entries.size();
    }
    --index_;
    const auto& e = leaf_.entries[index_];
    if (hopped && valid_ && tag_->compareEntries(e.key, e.recno, key_, recno_) >= 0)
        return tag_->file().corruption("tag " + tag_->name() + ": keys out of order at page " +
                                       std::to_string(leafOffset_));
    setFromLeaf();
    return Status::ok();
}

// Finds the current (key, recno) again after the pages changed. *exact tells
// whether it is still there; otherwise the cursor is on the next entry (or off).
Status IndexCursor::relocate(bool* exact) {
    *exact = true;
    if (generation_ == tag_->file().generation()) return Status::ok();
    // Copies, because descend overwrites key_ and recno_ and the comparison below needs the old
    // values.
    std::string key = key_;
    uint32_t recno = recno_;
    Status s = descend(key, recno, false, false);
    *exact = s && valid_ && recno_ == recno && key_ == key;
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
