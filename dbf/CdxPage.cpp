#include "dbf/CdxPage.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace dbf::cdx {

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

bool fail(std::string* why, const char* msg) {
    if (why) *why = msg;
    return false;
}

uint32_t highestRecno(const FlatNode& node, size_t begin, size_t end) {
    uint32_t maxRec = 0;
    for (size_t i = begin; i < end; ++i) maxRec = std::max(maxRec, node.recno(i));
    return maxRec;
}

}  // namespace

void putLeafLayout(uint8_t* page, const LeafGeometry& g, int freeSpace) {
    putLE16(page + 12, uint16_t(freeSpace));
    putLE32(page + 14, maskOf(g.rnBits));
    page[18] = uint8_t(maskOf(g.dcBits));
    page[19] = uint8_t(maskOf(g.tcBits));
    page[20] = uint8_t(g.rnBits);
    page[21] = uint8_t(g.dcBits);
    page[22] = uint8_t(g.tcBits);
    page[23] = uint8_t(g.reqByte);
}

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

void FlatNode::reset(int keyLen) {
    keyLen_ = keyLen;
    keys_.clear();
    recnos_.clear();
    children_.clear();
}

void FlatNode::insert(size_t at, std::string_view key, uint32_t recno, uint32_t child) {
    assert(key.size() == size_t(keyLen_) && at <= size());
    keys_.insert(keys_.begin() + long(at * size_t(keyLen_)), key.begin(), key.end());
    recnos_.insert(recnos_.begin() + long(at), recno);
    children_.insert(children_.begin() + long(at), child);
}

void FlatNode::erase(size_t at) {
    assert(at < size());
    const auto k = keys_.begin() + long(at * size_t(keyLen_));
    keys_.erase(k, k + keyLen_);
    recnos_.erase(recnos_.begin() + long(at));
    children_.erase(children_.begin() + long(at));
}

void FlatNode::replaceRange(size_t first, size_t count, const FlatNode& other, size_t begin, size_t end) {
    assert(other.keyLen_ == keyLen_ && first + count <= size() && begin <= end && end <= other.size());
    const size_t len = size_t(keyLen_);
    const auto k = keys_.begin() + long(first * len);
    keys_.erase(k, k + long(count * len));
    keys_.insert(keys_.begin() + long(first * len), other.keys_.begin() + long(begin * len),
                 other.keys_.begin() + long(end * len));
    recnos_.erase(recnos_.begin() + long(first), recnos_.begin() + long(first + count));
    recnos_.insert(recnos_.begin() + long(first), other.recnos_.begin() + long(begin),
                   other.recnos_.begin() + long(end));
    children_.erase(children_.begin() + long(first), children_.begin() + long(first + count));
    children_.insert(children_.begin() + long(first), other.children_.begin() + long(begin),
                     other.children_.begin() + long(end));
}

void FlatNode::setEntry(size_t i, std::string_view key, uint32_t recno) {
    assert(key.size() == size_t(keyLen_) && i < size());
    std::memcpy(keys_.data() + i * size_t(keyLen_), key.data(), key.size());
    recnos_[i] = recno;
}

void FlatNode::append(const FlatNode& other, size_t begin, size_t end) {
    replaceRange(size(), 0, other, begin, end);
}

int leafBytes(const FlatNode& node, size_t begin, size_t end, uint8_t pad) {
    const LeafGeometry g = leafGeometry(node.keyLen(), highestRecno(node, begin, end));
    const int keyLen = node.keyLen();
    int total = 0;
    for (size_t i = begin; i < end; ++i) {
        const std::string_view key = node.key(i);
        const int trail = trailCount(key, pad);
        const int dup = i == begin ? 0 : dupCount(node.key(i - 1), key, trail);
        total += g.reqByte + keyLen - dup - trail;
    }
    return total;
}

bool decodeFlat(const uint8_t* page, int keyLen, uint8_t pad, FlatNode* out, std::string* why) {
    out->attr = getLE16(page);
    out->left = getLE32(page + 4);
    out->right = getLE32(page + 8);
    out->keyLen_ = keyLen;
    out->storedFree = out->actualFree = 0;
    const int n = getLE16(page + 2);
    if (keyLen < 1 || keyLen > kMaxKeyLen) return fail(why, "bad key length");
    if (out->attr > 3) return fail(why, "bad node attribute");
    const size_t len = size_t(keyLen);
    if (!out->isLeaf()) {
        if (n > interiorCapacity(keyLen)) return fail(why, "interior key count out of range");
        out->keys_.resize(size_t(n) * len);
        out->recnos_.resize(size_t(n));
        out->children_.resize(size_t(n));
        for (size_t i = 0; i < size_t(n); ++i) {
            const uint8_t* p = page + interiorEntryAt(keyLen, i);
            std::memcpy(out->keys_.data() + i * len, p, len);
            out->recnos_[i] = getBE32(p + len);
            out->children_[i] = getBE32(p + len + 4);
        }
        return true;
    }
    const int reqByte = page[23], rnBits = page[20], dcBits = page[21], tcBits = page[22];
    if (reqByte < 1 || reqByte > 8 || rnBits + dcBits + tcBits > 8 * reqByte || rnBits < 1 || rnBits > 32 ||
        dcBits > 16 || tcBits > 16)
        return fail(why, "bad leaf bit layout");
    if (n * reqByte > kLeafSpace) return fail(why, "leaf key count out of range");
    const uint64_t dcMask = maskOf(dcBits), tcMask = maskOf(tcBits), rnMask = maskOf(rnBits);
    int keyEnd = int(kPageLen);  // stored key bytes grow downward from here
    const int entriesEnd = 24 + n * reqByte;
    out->keys_.resize(size_t(n) * len);
    out->recnos_.resize(size_t(n));
    out->children_.assign(size_t(n), 0);
    char* key = out->keys_.data();
    for (int i = 0; i < n; ++i, key += len) {
        const uint8_t* p = page + 24 + i * reqByte;
        uint64_t v = 0;
        for (int b = reqByte - 1; b >= 0; --b) v = (v << 8) | p[b];
        const int dup = int((v >> rnBits) & dcMask);
        const int trail = int((v >> (rnBits + dcBits)) & tcMask);
        if (dup > keyLen || trail > keyLen || dup + trail > keyLen)
            return fail(why, "leaf counts exceed the key length");
        if (i == 0 && dup > 0) return fail(why, "first leaf key has a duplicate count");
        const int stored = keyLen - dup - trail;
        keyEnd -= stored;
        if (keyEnd < entriesEnd) return fail(why, "leaf key bytes overlap the entries");
        if (dup > 0) std::memcpy(key, key - len, size_t(dup));
        std::memcpy(key + dup, page + keyEnd, size_t(stored));
        std::memset(key + dup + stored, pad, size_t(trail));
        out->recnos_[size_t(i)] = uint32_t(v & rnMask);
    }
    out->storedFree = getLE16(page + 12);
    out->actualFree = kLeafSpace - n * reqByte - (int(kPageLen) - keyEnd);
    return true;
}

bool encodeFlat(const FlatNode& node, uint8_t pad, uint8_t* page) {
    std::memset(page, 0, kPageLen);
    putLE16(page, node.attr);
    putLE16(page + 2, uint16_t(node.size()));
    putLE32(page + 4, node.left);
    putLE32(page + 8, node.right);
    const int keyLen = node.keyLen();
    const size_t len = size_t(keyLen);
    if (!node.isLeaf()) {
        if (int(node.size()) > interiorCapacity(keyLen)) return false;
        for (size_t i = 0; i < node.size(); ++i) {
            uint8_t* p = page + interiorEntryAt(keyLen, i);
            std::memcpy(p, node.key(i).data(), len);
            putBE32(p + len, node.recno(i));
            putBE32(p + len + 4, node.child(i));
        }
        return true;
    }
    const LeafGeometry g = leafGeometry(keyLen, highestRecno(node, 0, node.size()));
    int space = kLeafSpace;
    int keyEnd = int(kPageLen);
    for (size_t i = 0; i < node.size(); ++i) {
        const std::string_view key = node.key(i);
        const int trail = trailCount(key, pad);
        const int dup = i == 0 ? 0 : dupCount(node.key(i - 1), key, trail);
        const int stored = keyLen - dup - trail;
        space -= g.reqByte + stored;
        if (space < 0) return false;
        keyEnd -= stored;
        std::memcpy(page + keyEnd, key.data() + dup, size_t(stored));
        putLeafEntry(page, g, i, node.recno(i), dup, trail);
    }
    putLeafLayout(page, g, space);
    return true;
}

void toNode(const FlatNode& flat, Node* out) {
    out->attr = flat.attr;
    out->left = flat.left;
    out->right = flat.right;
    out->storedFree = flat.storedFree;
    out->actualFree = flat.actualFree;
    out->entries.resize(flat.size());
    for (size_t i = 0; i < flat.size(); ++i) {
        NodeEntry& e = out->entries[i];
        e.key.assign(flat.key(i));
        e.recno = flat.recno(i);
        e.child = flat.child(i);
    }
}

bool decodeNode(const uint8_t* page, int keyLen, uint8_t pad, Node* out, std::string* why) {
    FlatNode flat;
    const bool ok = decodeFlat(page, keyLen, pad, &flat, why);
    out->entries.clear();
    out->attr = getLE16(page);
    out->left = getLE32(page + 4);
    out->right = getLE32(page + 8);
    if (ok) toNode(flat, out);
    return ok;
}

bool encodeNode(const Node& node, int keyLen, uint8_t pad, uint8_t* page) {
    FlatNode flat;
    flat.reset(keyLen);
    flat.attr = node.attr;
    flat.left = node.left;
    flat.right = node.right;
    for (const NodeEntry& e : node.entries) {
        std::string key = e.key;
        key.resize(size_t(keyLen), char(pad));
        flat.push(key, e.recno, e.child);
    }
    return encodeFlat(flat, pad, page);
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
