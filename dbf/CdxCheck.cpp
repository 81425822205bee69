// Whole-tag walks: every entry in order, key counts, and the invariant check.
#include <set>

#include "dbf/CdxCursor.h"
#include "dbf/CdxFile.h"

namespace dbf {

using namespace cdx;

Status CdxTag::allEntries(std::vector<NodeEntry>* out) {
    out->clear();
    uint32_t offset;
    Status s = root(&offset);
    Node node;
    for (int depth = 0; s; ++depth) {
        if (depth > 32) return file_->corruption("tag " + name_ + ": tree too deep (loop?)");
        if (!(s = readNode(offset, &node))) return s;
        if (node.isLeaf()) break;
        if (node.entries.empty()) return file_->corruption("tag " + name_ + ": empty interior page");
        offset = node.entries.front().child;
    }
    if (!s) return s;
    std::set<uint32_t> seen;
    if (node.left != kNoPage) return file_->corruption("tag " + name_ + ": first leaf has a left sibling");
    while (true) {
        if (!seen.insert(offset).second) return file_->corruption("tag " + name_ + ": leaf chain loops");
        if (orderKnown() && !out->empty() && !node.entries.empty() &&
            compareEntries(out->back().key, out->back().recno, node.entries.front().key,
                           node.entries.front().recno) >= 0)
            return file_->corruption("tag " + name_ + ": keys out of order at page " +
                                     std::to_string(offset));
        out->insert(out->end(), node.entries.begin(), node.entries.end());
        if (node.right == kNoPage) break;
        const uint32_t from = offset;
        offset = node.right;
        if (!(s = readNode(offset, &node))) return s;
        if (!node.isLeaf())
            return file_->corruption("tag " + name_ + ": leaf chain reaches an interior page");
        if (node.left != from)
            return file_->corruption("tag " + name_ + ": page " + std::to_string(offset) +
                                     " does not link back to page " + std::to_string(from));
    }
    return Status::ok();
}

// Counts through an IndexCursor, so the tag's scope limits the result. An empty visible function
// lets every record count. If the walk fails, *count holds the partial number, so the status must
// be looked at first.
Status CdxTag::keyCount(const std::function<bool(uint32_t)>& visible, uint64_t* count) {
    *count = 0;
    IndexCursor c(this);
    Status s = c.first();
    while (s && c.valid()) {
        if (!visible || visible(c.recno())) ++*count;
        s = c.next();
    }
    return s;
}

Status CdxTag::check(std::vector<uint32_t>* visited) {
    auto bad = [&](uint32_t page, const std::string& what) {
        return file_->corruption(who() + ": page " + std::to_string(page) + ": " + what);
    };
    uint32_t rootOff;
    Status s = root(&rootOff);
    if (!s) return s;
    std::set<uint32_t> seen;
    // One level at a time, left to right: its pages and, below the root, the
    // parent entry each page's last key must equal.
    std::vector<uint32_t> pages{rootOff};
    std::vector<NodeEntry> expected;
    bool havePrev = false;
    NodeEntry prev;
    for (int depth = 0;; ++depth) {
        if (depth > 32) return bad(rootOff, "tree too deep");
        std::vector<uint32_t> nextPages;
        std::vector<NodeEntry> nextExpected;
        bool leafLevel = false;
        Node node;
        for (size_t i = 0; i < pages.size(); ++i) {
            uint32_t off = pages[i];
            if (!seen.insert(off).second) return bad(off, "reached twice");
            if (visited) visited->push_back(off);
            if (!(s = readNode(off, &node))) return s;
            if (node.isRoot() != (depth == 0)) return bad(off, "root flag wrong");
            if (i == 0) leafLevel = node.isLeaf();
            if (node.isLeaf() != leafLevel) return bad(off, "leaves and interior pages on one level");
            if (node.left != (i == 0 ? kNoPage : pages[i - 1])) return bad(off, "left sibling link wrong");
            if (node.right != (i + 1 < pages.size() ? pages[i + 1] : kNoPage))
                return bad(off, "right sibling link wrong");
            if (depth > 0) {
                if (node.entries.empty()) return bad(off, "empty page below the root");
                const NodeEntry& last = node.entries.back();
                if (last.key != expected[i].key || last.recno != expected[i].recno)
                    return bad(off, "parent entry is not the last key of this page");
            }
            if (node.isLeaf()) {
                if (node.storedFree != node.actualFree) return bad(off, "free-space field wrong");
                for (const auto& e : node.entries) {
                    if (havePrev && compareEntries(prev.key, prev.recno, e.key, e.recno) >= 0)
                        return bad(off, "keys out of order");
                    prev = e;
                    havePrev = true;
                }
                continue;
            }
            if (node.entries.empty()) return bad(off, "empty interior page");
            for (size_t j = 0; j < node.entries.size(); ++j) {
                const auto& e = node.entries[j];
                if (j > 0 &&
                    compareEntries(node.entries[j - 1].key, node.entries[j - 1].recno, e.key, e.recno) >= 0)
                    return bad(off, "interior entries out of order");
                nextPages.push_back(e.child);
                nextExpected.push_back(e);
            }
        }
        if (leafLevel) return Status::ok();
        pages = std::move(nextPages);
        expected = std::move(nextExpected);
    }
}

Status CdxFile::check() {
    // The first two pages are taken from the start, so a tag or the free list that claims either
    // one is reported.
    std::set<uint32_t> used{0, kPageLen};
    auto collect = [&](CdxTag* t) -> Status {
        std::vector<uint32_t> pages;
        Status s = t->check(&pages);
        if (!s) return s;
        // The other tags add their two header pages to their tree pages. The directory adds none,
        // because the set was started with 0 and kPageLen.
        if (t != directory_.get()) pages.insert(pages.end(), {t->headerOffset_, t->headerOffset_ + kPageLen});
        for (uint32_t p : pages)
            if (!used.insert(p).second)
                return corruption("page " + std::to_string(p) + " belongs to two tags");
        return s;
    };
    Status s = collect(directory_.get());
    for (size_t i = 0; s && i < order_.size(); ++i) s = collect(order_[i]);
    if (!s) return s;
    uint32_t head = freeHead_;
    std::set<uint32_t> freeSeen;
    // Each free page names the next in its first four bytes, and 0 or kNoPage ends the list. A
    // page found both here and in a tree could be handed out again while it still holds keys.
    while (head != 0 && head != kNoPage) {
        if (used.count(head)) return corruption("free page " + std::to_string(head) + " is in use");
        if (!freeSeen.insert(head).second) return corruption("free list loops at " + std::to_string(head));
        const uint8_t* p;
        if (!(s = readPage(head, &p))) return s;
        head = getLE32(p);
    }
    return Status::ok();
}

}  // namespace dbf
