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
uint16_t getLE16(const uint8_t* p);
uint32_t getLE32(const uint8_t* p);
uint32_t getBE32(const uint8_t* p);
void putLE16(uint8_t* p, uint16_t v);
void putLE32(uint8_t* p, uint32_t v);
void putBE32(uint8_t* p, uint32_t v);

// One key of a node. For interior nodes, child is the page holding the subtree
// whose last key is (key, recno).
struct NodeEntry {
    std::string key;  // full key, keyLen bytes
    uint32_t recno = 0;
    uint32_t child = 0;
};

struct Node {
    uint16_t attr = 0;
    uint32_t left = kNoPage;
    uint32_t right = kNoPage;
    std::vector<NodeEntry> entries;
    // Leaves only: the free-space field as stored, and 488 minus the bytes the
    // page's own entries and stored keys take.
    int storedFree = 0;
    int actualFree = 0;

    bool isLeaf() const { return attr & kAttrLeaf; }
    bool isRoot() const { return attr & kAttrRoot; }
};

// Leaf entry geometry for a key length and the highest record number to hold.
struct LeafGeometry {
    int reqByte = 3;
    int rnBits = 0;
    int dcBits = 0;
    int tcBits = 0;
};
LeafGeometry leafGeometry(int keyLen, uint32_t maxRecno);

// Decodes one 512-byte page. pad is the trailing byte (blank for character
// keys, 0 otherwise). Returns false with a reason on any inconsistency; never
// reads outside the page.
bool decodeNode(const uint8_t* page, int keyLen, uint8_t pad, Node* out, std::string* why);

// Bytes a leaf with these entries needs (entries + stored key bytes), for the
// geometry implied by its highest record number. Fits when <= 488.
int leafBytesNeeded(const std::vector<NodeEntry>& entries, size_t begin, size_t end, int keyLen, uint8_t pad);
constexpr int kLeafSpace = kPageLen - 24;

// Largest number of entries an interior node holds.
inline int interiorCapacity(int keyLen) {
    return int(kPageLen - 12) / (keyLen + 8);
}

// Encodes a node into a 512-byte page (zero-filled first). Leaves take the
// narrowest entry width their highest record number allows, and the
// duplicate count of the runtime's DBFCDX (shared leading bytes, limited to
// the key length minus this key's trailing count). Returns false when the
// entries do not fit.
bool encodeNode(const Node& node, int keyLen, uint8_t pad, uint8_t* page);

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
