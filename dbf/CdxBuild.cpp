// Bottom-up build of a tag from sorted (key, record) pairs.
#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

#include "dbf/CdxFile.h"
#include "dbf/Collation.h"

namespace dbf {

using namespace cdx;

KeyList::KeyList(int keyLen, KeyType type) : keyLen_(keyLen < 0 ? 0 : keyLen), type_(type) {}

void KeyList::reserve(size_t n) {
    bytes_.reserve(n * size_t(keyLen_));
    recnos_.reserve(n);
}

void KeyList::add(std::string_view key, uint32_t recno) {
    size_t n = std::min(key.size(), size_t(keyLen_));
    bytes_.append(key.data(), n);
    bytes_.append(size_t(keyLen_) - n, type_ == KeyType::Character ? ' ' : '\0');
    recnos_.push_back(recno);
    sorted_ = false;
}

namespace {

uint64_t bigEndian64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
}

}  // namespace

void KeyList::sort() {
    if (sorted_) return;
    const size_t n = recnos_.size(), len = size_t(keyLen_);
    std::string weighted;
    if (type_ == KeyType::Character) {
        weighted.resize(bytes_.size());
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
        return a.recno < b.recno;
    });
    // The pairs are laid out in order: the tree build then reads them front to back.
    std::string bytes(bytes_.size(), '\0');
    std::vector<uint32_t> recnos(n);
    for (size_t i = 0; i < n; ++i) {
        std::memcpy(bytes.data() + i * len, bytes_.data() + size_t(items[i].index) * len, len);
        recnos[i] = items[i].recno;
    }
    bytes_ = std::move(bytes);
    recnos_ = std::move(recnos);
    sorted_ = true;
}

namespace {

// Packs keys into one leaf as long as they fit, tracking the bytes needed
// without re-encoding the whole page for every key.
class LeafPacker {
public:
    LeafPacker(int keyLen, uint8_t pad) : keyLen_(keyLen), pad_(pad) {}

    bool tryAdd(std::string_view key, uint32_t recno) {
        int trail = 0;
        while (trail < keyLen_ && uint8_t(key[size_t(keyLen_ - 1 - trail)]) == pad_) ++trail;
        int dup = 0;
        if (count_ > 0) {
            int limit = keyLen_ - trail;
            while (dup < limit && prev_[size_t(dup)] == key[size_t(dup)]) ++dup;
        }
        int stored = keyLen_ - dup - trail;
        uint32_t maxRec = std::max(maxRec_, recno);
        int reqByte = leafGeometry(keyLen_, maxRec).reqByte;
        if ((count_ + 1) * reqByte + stored_ + stored > kLeafSpace) return false;
        ++count_;
        stored_ += stored;
        maxRec_ = maxRec;
        prev_ = key;
        return true;
    }
    void reset() {
        count_ = stored_ = 0;
        maxRec_ = 0;
    }
    int count() const { return count_; }

private:
    int keyLen_;
    uint8_t pad_;
    int count_ = 0, stored_ = 0;
    uint32_t maxRec_ = 0;
    std::string_view prev_;
};

}  // namespace

Status CdxTag::buildTree(const KeyList& keys, uint32_t* rootOut) {
    Status s;
    const size_t n = keys.size();
    if (n == 0) {
        Node root;
        root.attr = kAttrRoot | kAttrLeaf;
        uint32_t off;
        if (!(s = file_->allocPage(&off)) || !(s = writeNode(off, root))) return s;
        *rootOut = off;
        return s;
    }
    // Leaf level: cut the sorted keys into full pages.
    std::vector<size_t> cuts{0};
    LeafPacker packer(keyLen_, padByte());
    for (size_t i = 0; i < n; ++i) {
        if (!packer.tryAdd(keys.key(i), keys.recno(i))) {
            cuts.push_back(i);
            packer.reset();
            packer.tryAdd(keys.key(i), keys.recno(i));
        }
    }
    cuts.push_back(n);
    std::vector<uint32_t> offsets(cuts.size() - 1);
    for (auto& off : offsets)
        if (!(s = file_->allocPage(&off))) return s;
    const uint16_t leafAttr = offsets.size() == 1 ? (kAttrRoot | kAttrLeaf) : kAttrLeaf;
    std::vector<NodeEntry> level;  // entries for the level above
    Node leaf;                     // reused page after page, so the key strings keep their storage
    for (size_t p = 0; p < offsets.size(); ++p) {
        leaf.attr = leafAttr;
        leaf.left = p == 0 ? kNoPage : offsets[p - 1];
        leaf.right = p + 1 < offsets.size() ? offsets[p + 1] : kNoPage;
        leaf.entries.resize(cuts[p + 1] - cuts[p]);
        for (size_t i = cuts[p]; i < cuts[p + 1]; ++i) {
            NodeEntry& e = leaf.entries[i - cuts[p]];
            e.key.assign(keys.key(i));
            e.recno = keys.recno(i);
            e.child = 0;
        }
        if (!(s = writeNode(offsets[p], leaf))) return s;
        level.push_back(NodeEntry{leaf.entries.back().key, leaf.entries.back().recno, offsets[p]});
    }
    // Interior levels until one node remains.
    const size_t cap = size_t(interiorCapacity(keyLen_));
    while (level.size() > 1) {
        size_t pages = (level.size() + cap - 1) / cap;
        std::vector<uint32_t> offs(pages);
        for (auto& off : offs)
            if (!(s = file_->allocPage(&off))) return s;
        std::vector<NodeEntry> next;
        for (size_t p = 0; p < pages; ++p) {
            Node node;
            node.attr = pages == 1 ? kAttrRoot : 0;
            node.left = p == 0 ? kNoPage : offs[p - 1];
            node.right = p + 1 < pages ? offs[p + 1] : kNoPage;
            // Spread entries evenly so that no node is left nearly empty.
            size_t b = level.size() * p / pages, e = level.size() * (p + 1) / pages;
            node.entries.assign(level.begin() + long(b), level.begin() + long(e));
            if (!(s = writeNode(offs[p], node))) return s;
            next.push_back(NodeEntry{node.entries.back().key, node.entries.back().recno, offs[p]});
        }
        level = std::move(next);
    }
    *rootOut = level[0].child;
    return s;
}

}  // namespace dbf
