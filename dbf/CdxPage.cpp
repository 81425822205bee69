/*
 * Converts between raw index pages or headers and the Node and Header structures, using the
 * caller's buffers and keeping no state between calls. To encode a leaf, it picks bit widths from
 * the key length and highest record number, then stores each key as its difference from the key
 * before. Decoding takes the widths from the page itself and rebuilds keys front to back, because
 * each one borrows bytes from its predecessor. leafBytesNeeded repeats the width and count
 * arithmetic of encodeNode, so a range can be tested before it is written. After a false return
 * the output may be partly filled.
 */
#include "dbf/CdxPage.h"

#include <cstring>

namespace dbf::cdx {

uint16_t getLE16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t getLE32(const uint8_t* p) {
    // Each byte is widened before its shift: a byte of 0x80 or more, shifted by 24 as a plain int,
    // would run into the sign bit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint32_t getBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
void putLE16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void putLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void putBE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}

namespace {

// Width needed for any count from 0 to len: 10 gives 4 bits, 240 gives 8.
int significantBits(int len) {
    int b = 0;
    for (; len; ++b) len >>= 1;
    return b;
}

uint32_t maskOf(int bits) {
    // Shifting a 32-bit value by 32 is undefined, so full width is a separate case.
    return bits >= 32 ? 0xFFFFFFFFu : (uint32_t(1) << bits) - 1;
}

int trailCount(const std::string& key, int keyLen, uint8_t pad) {
    int t = 0;
    while (t < keyLen && uint8_t(key[size_t(keyLen - 1 - t)]) == pad) ++t;
    return t;
}

// Leading bytes shared with the previous (fully decoded) key, limited so that
// this key's trailing pad bytes are not counted, as the runtime's DBFCDX
// writes them. Re-encoding one of its pages therefore never needs more room.
int dupCount(const std::string& prev, const std::string& key, int trail, int keyLen) {
    // The limit keeps dup + trail within keyLen. With keyLen 5 and "A    " following an identical
    // key, trail is 4, so dup stops at 1 and nothing is stored; counting all 5 shared bytes would
    // give a sum of 9, which decodeNode rejects.
    int limit = keyLen - trail;
    int d = 0;
    while (d < limit && prev[size_t(d)] == key[size_t(d)]) ++d;
    return d;
}

bool fail(std::string* why, const char* msg) {
    if (why) *why = msg;
    return false;
}

}  // namespace

LeafGeometry leafGeometry(int keyLen, uint32_t maxRecno) {
    LeafGeometry g;
    int b = significantBits(keyLen);
    g.dcBits = g.tcBits = b;
    g.reqByte = b <= 8 ? 3 : (b <= 12 ? 4 : 5);
    // The record number gets the bits the two counts leave over. For keyLen 10 the counts take 4
    // bits each, so 3 bytes leave 16 bits, enough up to 65535; record 70000 widens the entry to 4
    // bytes and 24 bits.
    g.rnBits = 8 * g.reqByte - 2 * b;
    while (g.rnBits < 32 && maxRecno > maskOf(g.rnBits) && g.reqByte < 8) {
        ++g.reqByte;
        g.rnBits += 8;
    }
    return g;
}

int leafBytesNeeded(const std::vector<NodeEntry>& e, size_t begin, size_t end, int keyLen, uint8_t pad) {
    uint32_t maxRec = 0;
    for (size_t i = begin; i < end; ++i)
        if (e[i].recno > maxRec) maxRec = e[i].recno;
    LeafGeometry g = leafGeometry(keyLen, maxRec);
    int total = 0;
    for (size_t i = begin; i < end; ++i) {
        int trail = trailCount(e[i].key, keyLen, pad);
        // The first entry of the range shares nothing, even if the vector holds an earlier one,
        // because a page must decode without its neighbour. With keyLen 5, "ABC  " then "ABD  "
        // cost 3 + 3 and 3 + 1 bytes.
        int dup = i == begin ? 0 : dupCount(e[i - 1].key, e[i].key, trail, keyLen);
        total += g.reqByte + keyLen - dup - trail;
    }
    return total;
}

bool decodeNode(const uint8_t* page, int keyLen, uint8_t pad, Node* out, std::string* why) {
    out->attr = getLE16(page);
    out->left = getLE32(page + 4);
    out->right = getLE32(page + 8);
    out->entries.clear();
    int n = getLE16(page + 2);
    if (keyLen < 1 || keyLen > kMaxKeyLen) return fail(why, "bad key length");
    if (out->attr > 3) return fail(why, "bad node attribute");
    if (!out->isLeaf()) {
        int step = keyLen + 8;
        // Checked before the loop so that no entry is read past the page: keyLen 10 allows 500 /
        // 18 = 27 entries.
        if (n > interiorCapacity(keyLen)) return fail(why, "interior key count out of range");
        out->entries.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            const uint8_t* p = page + 12 + i * step;
            NodeEntry& e = out->entries[size_t(i)];
            e.key.assign(reinterpret_cast<const char*>(p), size_t(keyLen));
            e.recno = getBE32(p + keyLen);
            e.child = getBE32(p + keyLen + 4);
        }
        return true;
    }
    int reqByte = page[23], rnBits = page[20], dcBits = page[21], tcBits = page[22];
    // The widths come from the page, so they are checked before they are used as shift distances
    // and before n * reqByte sizes the entry array.
    if (reqByte < 1 || reqByte > 8 || rnBits + dcBits + tcBits > 8 * reqByte || rnBits < 1 || rnBits > 32 ||
        dcBits > 16 || tcBits > 16)
        return fail(why, "bad leaf bit layout");
    if (n * reqByte > kLeafSpace) return fail(why, "leaf key count out of range");
    uint32_t dcMask = maskOf(dcBits), tcMask = maskOf(tcBits), rnMask = maskOf(rnBits);
    int keyEnd = int(kPageLen);  // stored key bytes grow downward from here
    int entriesEnd = 24 + n * reqByte;
    out->entries.resize(size_t(n));  // keeps the strings' capacity when a node is decoded again
    for (int i = 0; i < n; ++i) {
        const uint8_t* p = page + 24 + i * reqByte;
        uint64_t v = 0;
        // Entries are little-endian integers with the record number in the low bits, then the
        // duplicate count, then the trailing count.
        for (int b = reqByte - 1; b >= 0; --b) v = (v << 8) | p[b];
        uint32_t recno = uint32_t(v & rnMask);
        int dup = int((v >> rnBits) & dcMask);
        int trail = int((v >> (rnBits + dcBits)) & tcMask);
        // A sum above keyLen would make stored negative, and its size_t conversion would be a huge
        // copy length.
        if (dup > keyLen || trail > keyLen || dup + trail > keyLen)
            return fail(why, "leaf counts exceed the key length");
        if (i == 0 && dup > 0) return fail(why, "first leaf key has a duplicate count");
        int stored = keyLen - dup - trail;
        keyEnd -= stored;
        if (keyEnd < entriesEnd) return fail(why, "leaf key bytes overlap the entries");
        NodeEntry& e = out->entries[size_t(i)];
        e.key.resize(size_t(keyLen));
        // The previous key is already complete here, pad bytes included. The three copies together
        // cover all keyLen bytes, so nothing of a reused string survives.
        if (dup > 0) std::memcpy(e.key.data(), out->entries[size_t(i) - 1].key.data(), size_t(dup));
        std::memcpy(e.key.data() + dup, page + keyEnd, size_t(stored));
        std::memset(e.key.data() + dup + stored, pad, size_t(trail));
        e.recno = recno;
        e.child = 0;
    }
    out->storedFree = getLE16(page + 12);
    // Measured from the page's contents; a differing storedFree is not treated as an error.
    out->actualFree = kLeafSpace - n * reqByte - (int(kPageLen) - keyEnd);
    return true;
}

bool encodeNode(const Node& node, int keyLen, uint8_t pad, uint8_t* page) {
    std::memset(page, 0, kPageLen);
    putLE16(page, node.attr);
    putLE16(page + 2, uint16_t(node.entries.size()));
    putLE32(page + 4, node.left);
    putLE32(page + 8, node.right);
    const auto& e = node.entries;
    if (!node.isLeaf()) {
        if (int(e.size()) > interiorCapacity(keyLen)) return false;
        int step = keyLen + 8;
        for (size_t i = 0; i < e.size(); ++i) {
            uint8_t* p = page + 12 + i * size_t(step);
            std::memcpy(p, e[i].key.data(), size_t(keyLen));
            putBE32(p + keyLen, e[i].recno);
            putBE32(p + keyLen + 4, e[i].child);
        }
        return true;
    }
    uint32_t maxRec = 0;
    for (const auto& x : e)
        if (x.recno > maxRec) maxRec = x.recno;
    LeafGeometry g = leafGeometry(keyLen, maxRec);
    int space = kLeafSpace;
    int keyEnd = int(kPageLen);
    for (size_t i = 0; i < e.size(); ++i) {
        int trail = trailCount(e[i].key, keyLen, pad);
        int dup = i == 0 ? 0 : dupCount(e[i - 1].key, e[i].key, trail, keyLen);
        int stored = keyLen - dup - trail;
        // The space is charged before the copy, so key bytes growing down never reach the entry
        // array growing up. On failure the page is left half written and must not be used.
        space -= g.reqByte + stored;
        if (space < 0) return false;
        keyEnd -= stored;
        std::memcpy(page + keyEnd, e[i].key.data() + dup, size_t(stored));
        // With 16 record bits and 4-bit counts, record 5, dup 2 and trail 3 give 0x320005, stored
        // as 05 00 32.
        uint64_t v =
            uint64_t(e[i].recno) | (uint64_t(dup) << g.rnBits) | (uint64_t(trail) << (g.rnBits + g.dcBits));
        uint8_t* p = page + 24 + i * size_t(g.reqByte);
        for (int b = 0; b < g.reqByte; ++b) p[b] = uint8_t(v >> (8 * b));
    }
    putLE16(page + 12, uint16_t(space));
    putLE32(page + 14, maskOf(g.rnBits));
    page[18] = uint8_t(maskOf(g.dcBits));
    page[19] = uint8_t(maskOf(g.tcBits));
    page[20] = uint8_t(g.rnBits);
    page[21] = uint8_t(g.dcBits);
    page[22] = uint8_t(g.tcBits);
    page[23] = uint8_t(g.reqByte);
    return true;
}

bool decodeHeader(const uint8_t* h, Header* out, std::string* why) {
    out->root = getLE32(h);
    out->freeList = getLE32(h + 4);
    out->counter = getBE32(h + 8);
    out->keyLen = getLE16(h + 12);
    out->options = h[14];
    out->signature = h[15];
    uint16_t headerLen = getLE16(h + 16), pageLen = getLE16(h + 18);
    if (out->signature != 0x01) return fail(why, "unsupported index signature (large-file or foreign index)");
    // A zero length field is accepted as meaning the standard size.
    if ((headerLen != 0 && headerLen != kHeaderLen) || (pageLen != 0 && pageLen != kPageLen))
        return fail(why, "unsupported header or page length");
    if (out->keyLen < 1 || out->keyLen > kMaxKeyLen) return fail(why, "key length out of range");
    out->ignoreCase = h[499] != 0;
    out->descending = getLE16(h + 502) != 0;
    uint16_t forPos = getLE16(h + 504), forLen = getLE16(h + 506);
    uint16_t keyPos = getLE16(h + 508), keyLen = getLE16(h + 510);
    auto text = [&](uint16_t pos, uint16_t len, std::string* s) {
        // The range must end inside the 512-byte text area: position 500 with length 12 passes,
        // length 13 fails.
        if (pos >= 512 || len > 512 - pos) return false;
        const char* p = reinterpret_cast<const char*>(h + 512 + pos);
        size_t n = 0;
        while (n < len && p[n]) ++n;
        s->assign(p, n);
        return true;
    };
    if (!text(keyPos, keyLen, &out->keyExpr) || !text(forPos, forLen, &out->forExpr))
        return fail(why, "expressions outside the header");
    return true;
}

bool encodeHeader(const Header& hd, bool fileHeader, uint8_t* h) {
    // The 2 covers one terminating zero per expression, which the memset supplies.
    if (hd.keyExpr.size() + hd.forExpr.size() + 2 > 512) return false;
    std::memset(h, 0, kHeaderLen);
    putLE32(h, hd.root);
    putLE32(h + 4, fileHeader ? hd.freeList : 0);
    putBE32(h + 8, fileHeader ? hd.counter : 0);
    putLE16(h + 12, hd.keyLen);
    h[14] = uint8_t(hd.options | (fileHeader ? kOptStructure : 0));
    h[15] = 0x01;
    putLE16(h + 16, uint16_t(kHeaderLen));
    putLE16(h + 18, uint16_t(kPageLen));
    if (fileHeader) std::memcpy(h + 20, "RCHB", 4);
    h[499] = hd.ignoreCase ? 1 : 0;
    putLE16(h + 502, hd.descending ? 1 : 0);
    // The key text starts at 0 and the FOR text directly follows its terminator: "NAME" has length
    // 5, so the FOR text starts at 5.
    uint16_t keyTextLen = uint16_t(hd.keyExpr.size() + 1);
    putLE16(h + 504, keyTextLen);
    putLE16(h + 506, uint16_t(hd.forExpr.size() + 1));
    putLE16(h + 508, 0);
    putLE16(h + 510, keyTextLen);
    std::memcpy(h + 512, hd.keyExpr.data(), hd.keyExpr.size());
    std::memcpy(h + 512 + keyTextLen, hd.forExpr.data(), hd.forExpr.size());
    return true;
}

}  // namespace dbf::cdx
