#pragma once
// A position in one tag, moving in key order within the tag's scopes.
//
// The cursor knows nothing of deleted records: the table skips invisible
// records itself by calling next()/prev() (and decides Found() after a seek
// with matchesPrefix()). When the file's pages changed (another process's
// write seen by refreshIfChanged(), or a local insert/delete) the cursor finds
// its (key, recno) again by itself.
//
// Seeks and walks allocate nothing once the cursor's buffers have grown: the
// interior pages are searched as they lie in the cache, the leaf is decoded
// into fixed-width keys, and keys are compared on their bytes.
//
// A damaged tree is reported as corruption, never walked for ever: a leaf
// reached by a sibling link must link back, keys must keep rising across
// leaves, and a run of hops in one direction since the last descent cannot be
// longer than the file has pages.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/CdxFile.h"

namespace dbf {

class IndexCursor {
public:
    explicit IndexCursor(CdxTag* tag) : tag_(tag) {}

    CdxTag* tag() const { return tag_; }

    // Each leaves the cursor on a key (valid()) or off the keys (!valid()).
    Status first();  // first key >= scope top
    Status last();   // last key <= scope bottom
    Status next();   // off the keys after the last one in scope (eof)
    Status prev();   // off the keys before the first one in scope (bof)
    // First key >= value (prefix compare; an empty value matches the first key),
    // within the scopes; off the keys when there is none.
    Status seek(std::string_view value);
    // First entry >= (key, recno): puts the cursor on a given record's key.
    // *exact (optional) tells whether that very entry was found.
    Status seekEntry(std::string_view key, uint32_t recno, bool* exact = nullptr);

    bool valid() const { return valid_; }
    const std::string& key() const { return key_; }
    uint32_t recno() const { return recno_; }
    // Whether the current key equals value over value's length (Found()).
    bool matchesPrefix(std::string_view value) const;
    void reset() { valid_ = false; }

    // 1-based position of the current key among the keys in scope whose record
    // passes visible (all when empty); 0 when off the keys.
    Status keyPosition(const std::function<bool(uint32_t)>& visible, uint64_t* pos);

private:
    Status descend(std::string_view key, uint32_t recno, bool prefix, bool toLast);
    Status land(int mode, std::string_view key, uint32_t recno, bool* found);
    Status loadLeaf(uint32_t offset);
    Status hop(bool right);
    Status stepRight();
    Status stepLeft();
    Status relocate(bool* exact);
    bool aboveBottom() const;
    bool belowTop() const;
    void setFromLeaf();

    CdxTag* tag_;
    bool valid_ = false;
    std::string key_;
    uint32_t recno_ = 0;
    uint64_t generation_ = 0;
    uint32_t leafOffset_ = cdx::kNoPage;
    cdx::FlatNode leaf_;  // decoded into the same buffers leaf after leaf
    size_t index_ = 0;
    std::string relocateKey_;
    // The run of hops since the last descent: its direction, its length and
    // the last entry passed (to see that keys keep their order across leaves).
    bool hopRight_ = true;
    uint64_t hops_ = 0;
    bool haveEdge_ = false;
    std::string edgeKey_;
    uint32_t edgeRecno_ = 0;
};

}  // namespace dbf
