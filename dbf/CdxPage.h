#pragma once
// Byte layout of the compound index (CDX) as the runtime's DBFCDX driver
// writes it: 512-byte pages, 1024-byte headers, interior nodes with
// big-endian record numbers and child offsets, compact leaf nodes with
// duplicate/trailing compression. Pure codecs, no I/O.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dbf::cdx {

constexpr uint32_t kPageLen = 512;
constexpr uint32_t kHeaderLen = 1024;
constexpr uint32_t kNoPage = 0xFFFFFFFFu;
constexpr int kMaxKeyLen = 240;
constexpr int kDirectoryKeyLen = 10;

// Node attribute bits.
constexpr uint16_t kAttrRoot = 1;
constexpr uint16_t kAttrLeaf = 2;

// Index options of a header.
constexpr uint8_t kOptUnique = 0x01;
constexpr uint8_t kOptFor = 0x08;
constexpr uint8_t kOptCompact = 0x20;
constexpr uint8_t kOptCompound = 0x40;
constexpr uint8_t kOptStructure = 0x80;

// Little/big-endian helpers over raw bytes.
inline uint16_t getLE16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t getLE32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint32_t getBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void putLE16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void putLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void putBE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}

// Leaf entry geometry for a key length and the highest record number to hold.
struct LeafGeometry {
    int reqByte = 3;
    int rnBits = 0;
    int dcBits = 0;
    int tcBits = 0;
};
LeafGeometry leafGeometry(int keyLen, uint32_t maxRecno);

constexpr int kLeafSpace = kPageLen - 24;

// A leaf key's trailing pad bytes, which the page does not store.
inline int trailCount(std::string_view key, uint8_t pad) {
    int t = 0;
    while (t < int(key.size()) && uint8_t(key[key.size() - 1 - size_t(t)]) == pad) ++t;
    return t;
}

// Leading bytes a leaf key shares with the key before it, limited so that its
// trailing pad bytes are not counted, as the runtime's DBFCDX writes them.
// Re-encoding one of its pages therefore never needs more room.
inline int dupCount(std::string_view prev, std::string_view key, int trail) {
    const int limit = int(key.size()) - trail;
    int d = 0;
    while (d < limit && prev[size_t(d)] == key[size_t(d)]) ++d;
    return d;
}

// Entry i of a leaf: its record number with the two counts, in g.reqByte bytes.
inline void putLeafEntry(uint8_t* page, const LeafGeometry& g, size_t i, uint32_t recno, int dup, int trail) {
    const uint64_t v =
        uint64_t(recno) | (uint64_t(dup) << g.rnBits) | (uint64_t(trail) << (g.rnBits + g.dcBits));
    uint8_t* p = page + 24 + i * size_t(g.reqByte);
    for (int b = 0; b < g.reqByte; ++b) p[b] = uint8_t(v >> (8 * b));
}

// A leaf's free-space field and its entry layout (bytes 12 to 23).
void putLeafLayout(uint8_t* page, const LeafGeometry& g, int freeSpace);

// Largest number of entries an interior node holds.
inline int interiorCapacity(int keyLen) {
    return int(kPageLen - 12) / (keyLen + 8);
}

// Where entry i of an interior page begins: its keyLen key bytes, then its
// record number and its child page, both big-endian.
inline size_t interiorEntryAt(int keyLen, size_t i) {
    return 12 + i * (size_t(keyLen) + 8);
}

// A node decoded with its keys side by side, each keyLen bytes, in buffers
// that keep their room from one decoding to the next: once they have grown to
// a page's worth, reading, changing and writing pages allocates nothing.
// Leaves hold 0 as every child.
class FlatNode {
public:
    uint16_t attr = 0;
    uint32_t left = kNoPage;
    uint32_t right = kNoPage;
    // Leaves only: the free-space field as stored, and 488 minus the bytes the
    // page's own entries and stored keys take.
    int storedFree = 0;
    int actualFree = 0;

    bool isLeaf() const { return attr & kAttrLeaf; }
    bool isRoot() const { return attr & kAttrRoot; }
    int keyLen() const { return keyLen_; }
    size_t size() const { return recnos_.size(); }
    bool empty() const { return recnos_.empty(); }
    std::string_view key(size_t i) const {
        return std::string_view(keys_.data() + i * size_t(keyLen_), size_t(keyLen_));
    }
    uint32_t recno(size_t i) const { return recnos_[i]; }
    uint32_t child(size_t i) const { return children_[i]; }

    // No entries, keys of keyLen bytes from now on; the buffers keep their room.
    void reset(int keyLen);
    // An entry at position at; key is keyLen bytes.
    void insert(size_t at, std::string_view key, uint32_t recno, uint32_t child = 0);
    void push(std::string_view key, uint32_t recno, uint32_t child = 0) { insert(size(), key, recno, child); }
    void erase(size_t at);
    // Entries first .. first + count - 1 replaced by the entries [begin, end) of other.
    void replaceRange(size_t first, size_t count, const FlatNode& other, size_t begin, size_t end);
    void setEntry(size_t i, std::string_view key, uint32_t recno);
    // Entries [begin, end) of other appended (same key length).
    void append(const FlatNode& other, size_t begin, size_t end);

private:
    friend bool decodeFlat(const uint8_t* page, int keyLen, uint8_t pad, FlatNode* out, std::string* why);
    int keyLen_ = 0;
    std::vector<char> keys_;
    std::vector<uint32_t> recnos_;
    std::vector<uint32_t> children_;
};

// Decodes one 512-byte page. pad is the trailing byte (blank for character
// keys, 0 otherwise). Returns false with a reason on any inconsistency; never
// reads outside the page.
bool decodeFlat(const uint8_t* page, int keyLen, uint8_t pad, FlatNode* out, std::string* why);

// Encodes a node into a 512-byte page (zero-filled first). Leaves take the
// narrowest entry width their highest record number allows, and the
// duplicate count of the runtime's DBFCDX (shared leading bytes, limited to
// the key length minus this key's trailing count). Returns false when the
// entries do not fit.
bool encodeFlat(const FlatNode& node, uint8_t pad, uint8_t* page);

// Bytes a leaf holding the entries [begin, end) of node needs (entries and
// stored key bytes), for the geometry implied by their highest record number.
// They fit in one page when this is at most kLeafSpace.
int leafBytes(const FlatNode& node, size_t begin, size_t end, uint8_t pad);

// The same decoding and encoding with one object per entry, for the checks
// and the tools that read whole trees.
struct NodeEntry {
    std::string key;  // full key, keyLen bytes
    uint32_t recno = 0;
    uint32_t child = 0;  // interior nodes: the page whose subtree's last key is (key, recno)
};

struct Node {
    uint16_t attr = 0;
    uint32_t left = kNoPage;
    uint32_t right = kNoPage;
    std::vector<NodeEntry> entries;
    int storedFree = 0;  // as in FlatNode
    int actualFree = 0;

    bool isLeaf() const { return attr & kAttrLeaf; }
    bool isRoot() const { return attr & kAttrRoot; }
};

bool decodeNode(const uint8_t* page, int keyLen, uint8_t pad, Node* out, std::string* why);
bool encodeNode(const Node& node, int keyLen, uint8_t pad, uint8_t* page);
// The plain form of a flat node.
void toNode(const FlatNode& flat, Node* out);

// The fields of a 1024-byte header (file header or tag header).
struct Header {
    uint32_t root = kNoPage;
    uint32_t freeList = 0;  // file header only
    uint32_t counter = 0;   // file header only (stored big-endian)
    uint16_t keyLen = 0;
    uint8_t options = kOptCompact | kOptCompound;
    uint8_t signature = 0x01;
    bool descending = false;
    bool ignoreCase = false;
    std::string keyExpr;
    std::string forExpr;
};

// Decodes a header. False with a reason when the header cannot be used
// (page length or header length other than 512/1024, large-file signature,
// expressions outside the pool, key length out of range).
bool decodeHeader(const uint8_t* bytes1024, Header* out, std::string* why);
// Encodes a header as the runtime writes it; fileHeader adds the structure
// option and the "RCHB" signature. Returns false when the expressions do not fit.
bool encodeHeader(const Header& h, bool fileHeader, uint8_t* bytes1024);

}  // namespace dbf::cdx
