// Bottom-up build of a tag from sorted (key, record) pairs.
#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>

#include "dbf/CdxFile.h"
#include "dbf/Collation.h"

namespace dbf {

using namespace cdx;

// A negative length becomes 0, because later casts to size_t would turn -1 into a huge number.
KeyList::KeyList(int keyLen, KeyType type) : keyLen_(keyLen < 0 ? 0 : keyLen), type_(type) {}

void KeyList::reserve(size_t n) {
    bytes_.reserve(n * size_t(keyLen_));
    recnos_.reserve(n);
}

// Every key takes exactly keyLen_ bytes, which is what lets sort find key i at i * keyLen_. Longer
// keys are cut and shorter ones filled: with length 4, "AB" becomes "AB" plus two spaces in a
// character list, or plus two zero bytes otherwise.
void KeyList::add(std::string_view key, uint32_t recno) {
    size_t n = std::min(key.size(), size_t(keyLen_));
    bytes_.append(key.data(), n);
    bytes_.append(size_t(keyLen_) - n, type_ == KeyType::Character ? ' ' : '\0');
    recnos_.push_back(recno);
    sorted_ = false;
}

namespace {

// Read this way, numeric order equals byte order: the bytes 01 00 ... give a larger number than 00
// FF ..., just as memcmp would rank them.
uint64_t bigEndian64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
}

}  // namespace

// Orders by key, then by record number. Character keys are compared through their collation
// weights, but the weights are only a sorting aid: the bytes kept in the list are the original
// ones.
void KeyList::sort() {
    if (sorted_) return;
    const size_t n = recnos_.size(), len = size_t(keyLen_);
    std::string weighted;
    if (type_ == KeyType::Character) {
        weighted.resize(bytes_.size());
        // Weights occupy one byte per key byte, so the same offsets i * len serve both buffers.
        collation::weightInto(reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size(),
                              reinterpret_cast<uint8_t*>(weighted.data()));
    }
    const std::string& cmp = type_ == KeyType::Character ? weighted : bytes_;
    // The first sixteen comparison bytes ride along as two big-endian numbers,
    // so most comparisons settle without touching the key bytes.
    struct Item {
        uint64_t head[2];
        uint32_t recno;
        uint32_t index;
    };
    // With length 10, the head holds 10 bytes and 6 zeros and decides alone, since restLen is 0.
    // With length 20, the last 4 bytes are left to memcmp.
    const size_t headLen = std::min<size_t>(len, 16);
    std::vector<Item> items;
    items.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        uint8_t head[16] = {};
        std::memcpy(head, cmp.data() + i * len, headLen);
        items.push_back(Item{{bigEndian64(head), bigEndian64(head + 8)}, recnos_[i], uint32_t(i)});
    }
    const char* rest = cmp.data() + headLen;
    const size_t restLen = len - headLen;
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
        if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
        if (restLen) {
            int c = std::memcmp(rest + size_t(a.index) * len, rest + size_t(b.index) * len, restLen);
            if (c != 0) return c < 0;
        }
        // std::sort does not keep equal items in their order of arrival, so the record number is
        // needed to give duplicates a fixed, rising order.
        return a.recno < b.recno;
    });
    // The pairs are laid out in order: the tree build then reads them front to back.
    std::string bytes(bytes_.size(), '\0');
    std::vector<uint32_t> recnos(n);
    for (size_t i = 0; i < n; ++i) {
        // index still names the pair's old position, so the original bytes are fetched from there
        // while the destination fills in sequence.
        std::memcpy(bytes.data() + i * len, bytes_.data() + size_t(items[i].index) * len, len);
        recnos[i] = items[i].recno;
    }
    bytes_ = std::move(bytes);
    recnos_ = std::move(recnos);
    sorted_ = true;
}

namespace {

// Writes a tree bottom-up from sorted keys the way the runtime's builder does,
// so that a build gives the runtime's bytes:
// - a page is taken when its first entry arrives: a level's next page is
//   taken before its full page is handed to the level above, which therefore
//   takes its first page just after the second page of the level below
//   (leaf, leaf, parent, leaf, ...);
// - a leaf takes keys while the next one fits, an interior page entries until
//   it is full, and the last page of a level holds what is left;
// - every leaf has the entry width of the highest record number of all the
//   keys, not of its own.
class TreeWriter {
public:
    TreeWriter(CdxFile& file, int keyLen, uint8_t pad, uint32_t maxRecno)
        : file_(file),
          keyLen_(keyLen),
          pad_(pad),
          geometry_(leafGeometry(keyLen, maxRecno)),
          interiorCap_(interiorCapacity(keyLen)) {}

    Status addKey(std::string_view key, uint32_t recno) {
        const int trail = trailCount(key, pad_);
        if (levels_.empty()) levels_.emplace_back();
        Page& leaf = levels_[0];
        int dup = leaf.count > 0 ? dupCount(lastKey_, key, trail) : 0;
        if (leaf.offset == kNoPage || leaf.used + geometry_.reqByte + keyLen_ - dup - trail > kLeafSpace) {
            Status s = nextPage(0, lastKey_, lastRecno_);
            if (!s) return s;
            dup = 0;
        }
        const int stored = keyLen_ - dup - trail;
        leaf.keyEnd -= stored;
        std::memcpy(leaf.bytes + leaf.keyEnd, key.data() + dup, size_t(stored));
        putLeafEntry(leaf.bytes, geometry_, size_t(leaf.count), recno, dup, trail);
        ++leaf.count;
        leaf.used += geometry_.reqByte + stored;
        lastKey_ = key;
        lastRecno_ = recno;
        return Status::ok();
    }

    // Hands each level's last page to the level above; the top one is the root.
    Status finish(uint32_t* root) {
        Status s;
        for (size_t level = 0; level < levels_.size(); ++level) {
            const bool top = level + 1 == levels_.size();
            if (!top && !(s = handUp(level))) return s;
            if (!(s = writePage(level, kNoPage, top))) return s;
        }
        *root = levels_.back().offset;
        return s;
    }

private:
    struct Page {
        uint32_t offset = kNoPage;
        uint32_t left = kNoPage;
        int count = 0;
        int used = 0;                // leaves: bytes of entries and stored keys
        int keyEnd = int(kPageLen);  // leaves: where the stored key bytes begin
        uint8_t bytes[kPageLen] = {};
    };

    // Starts the next page of a level; the full one before it is written and
    // its last entry (last, lastRecno) goes to the level above.
    Status nextPage(size_t level, std::string_view last, uint32_t lastRecno) {
        uint32_t offset = 0;
        Status s = file_.allocPage(&offset);
        if (!s) return s;
        Page& page = levels_[level];
        const uint32_t full = page.offset;
        if (full != kNoPage) {
            if (!(s = writePage(level, offset, false))) return s;
            std::string key(last);  // the page's bytes are reused below
            page = Page{};
            page.left = full;
            page.offset = offset;
            return addEntry(level + 1, key, lastRecno, full);
        }
        page.offset = offset;
        return s;
    }

    Status addEntry(size_t level, std::string_view key, uint32_t recno, uint32_t child) {
        if (level == levels_.size()) levels_.emplace_back();
        Page& page = levels_[level];
        Status s;
        if (page.offset == kNoPage) {
            if (!(s = nextPage(level, {}, 0))) return s;
        } else if (page.count == interiorCap_) {
            const uint8_t* last = lastEntry(page);
            const std::string lastKey(reinterpret_cast<const char*>(last), size_t(keyLen_));
            if (!(s = nextPage(level, lastKey, getBE32(last + keyLen_)))) return s;
        }
        uint8_t* entry = levels_[level].bytes + interiorEntryAt(keyLen_, size_t(levels_[level].count));
        std::memcpy(entry, key.data(), size_t(keyLen_));
        putBE32(entry + keyLen_, recno);
        putBE32(entry + keyLen_ + 4, child);
        ++levels_[level].count;
        return s;
    }

    // The last entry of a level's page, given to the level above.
    Status handUp(size_t level) {
        const Page& page = levels_[level];
        if (level == 0) return addEntry(1, lastKey_, lastRecno_, page.offset);
        const uint8_t* last = lastEntry(page);
        const std::string key(reinterpret_cast<const char*>(last), size_t(keyLen_));
        return addEntry(level + 1, key, getBE32(last + keyLen_), page.offset);
    }

    // The last entry of an interior page that has one.
    const uint8_t* lastEntry(const Page& page) const {
        return page.bytes + interiorEntryAt(keyLen_, size_t(page.count - 1));
    }

    Status writePage(size_t level, uint32_t right, bool root) {
        Page& page = levels_[level];
        uint8_t* b = page.bytes;
        putLE16(b, uint16_t((level == 0 ? kAttrLeaf : 0) | (root ? kAttrRoot : 0)));
        putLE16(b + 2, uint16_t(page.count));
        putLE32(b + 4, page.left);
        putLE32(b + 8, right);
        if (level == 0) putLeafLayout(b, geometry_, kLeafSpace - page.used);
        return file_.writePage(page.offset, b);
    }

    CdxFile& file_;
    const int keyLen_;
    const uint8_t pad_;
    const LeafGeometry geometry_;
    const int interiorCap_;
    std::deque<Page> levels_;   // leaves first; references stay valid as levels are added
    std::string_view lastKey_;  // the last key added, in the caller's list
    uint32_t lastRecno_ = 0;
};

}  // namespace

Status CdxTag::buildTree(const KeyList& keys, uint32_t* rootOut) {
    Status s;
    const size_t n = keys.size();
    if (n == 0) {
        FlatNode root;
        root.reset(keyLen_);
        root.attr = kAttrRoot | kAttrLeaf;
        uint32_t off;
        if (!(s = file_->allocPage(&off)) || !(s = writeFlat(off, root))) return s;
        *rootOut = off;
        return s;
    }
    uint32_t maxRecno = 0;
    for (size_t i = 0; i < n; ++i) maxRecno = std::max(maxRecno, keys.recno(i));
    TreeWriter writer(*file_, keyLen_, padByte(), maxRecno);
    for (size_t i = 0; i < n; ++i)
        if (!(s = writer.addKey(keys.key(i), keys.recno(i)))) return s;
    return writer.finish(rootOut);
}

}  // namespace dbf
