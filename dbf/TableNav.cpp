// Table: navigation with the runtime's BOF/EOF rules.
//
// As in the runtime, a move is a raw step (next/previous key or record)
// followed by a filter step that passes over records hidden by the deleted
// setting in the same direction. Running off the end lands on the phantom
// record (last + 1, blank, BOF and EOF set); running off the start stays on
// the first visible record with BOF set. skip(n) then clears EOF when moving
// back and BOF when moving forward.
#include <algorithm>
#include <optional>

#include "dbf/Table.h"

namespace dbf {

// Moves the table's current record and loads it into rec_, by the current tag when an order is set
// and by record number otherwise. goTop, goBottom, skip and seek write any pending edit with
// goCold, take the index lock, move, pass over hidden records with skipFilter and unlock again.
// recno_, rec_, bof_, eof_ and cursor_ describe one position, though the cursor may lag behind
// after goTo or an append until syncCursor brings it back. keyCount and keyNo count by the same
// visibility rule without moving the record.
bool Table::visible(uint32_t recno) {
    if (showDeleted_) return true;
    char flag = ' ';
    // A flag that cannot be read hides the record, as a bool result has no room for the error.
    if (!dbf_->readFlag(recno, &flag)) return false;
    return flag != '*';
}

std::function<bool(uint32_t)> Table::visibility() {
    if (showDeleted_) return {};
    return [this](uint32_t r) { return visible(r); };
}

Status Table::setEof() {
    // Other processes may have appended, so the phantom's number comes from a fresh count: with 10
    // records it is 11.
    if (options_.shared) {
        if (Status s = dbf_->countRecords(&recCount_); !s) return s;
    }
    recno_ = recCount_ + 1;
    rec_ = dbf_->blankRecord();
    bof_ = eof_ = true;
    if (cursor_) cursor_->reset();
    return Status::ok();
}

Status Table::positionOnCursor() {
    if (!cursor_->valid()) return setEof();
    if (Status s = checkKeyRecord(cursor_->recno()); !s) return s;
    recno_ = cursor_->recno();
    bof_ = eof_ = false;
    return readCurrent();
}

// A key must name a record of the table (one appended elsewhere is counted
// again first): an index kept for a longer table is damaged.
Status Table::checkKeyRecord(uint32_t recno) {
    if (recno > recCount_ && options_.shared) {
        if (Status s = dbf_->countRecords(&recCount_); !s) return s;
    }
    if (recno >= 1 && recno <= recCount_) return Status::ok();
    TagState* t = current();
    return t->bag->cdx->corruption("tag " + t->tag->name() + ": a key names record " + std::to_string(recno) +
                                   ", the table holds " + std::to_string(recCount_));
}

// Puts the cursor on the current record's key when it is not there.
Status Table::syncCursor() {
    if (eof_ || (cursor_->valid() && cursor_->recno() == recno_)) return Status::ok();
    std::string key;
    Status s = makeKey(*current(), rec_, &key);
    if (!s && current()->tag->isOpaque()) {
        // The key cannot be computed here: find the record's entry in the tag.
        std::vector<cdx::NodeEntry> entries;
        if (!(s = current()->tag->allEntries(&entries))) return s;
        for (const cdx::NodeEntry& e : entries)
            if (e.recno == recno_) return cursor_->seekEntry(e.key, recno_);
        return cursor_->first();
    }
    if (!s) return s;
    // The record number is part of the search because several records can share one key.
    return cursor_->seekEntry(key, recno_);
}

Status Table::naturalTop() {
    if (options_.shared) {
        if (Status s = dbf_->countRecords(&recCount_); !s) return s;
    }
    if (recCount_ == 0) return setEof();
    recno_ = 1;
    bof_ = eof_ = false;
    return readCurrent();
}

Status Table::naturalBottom() {
    if (options_.shared) {
        if (Status s = dbf_->countRecords(&recCount_); !s) return s;
    }
    if (recCount_ == 0) return setEof();
    recno_ = recCount_;
    bof_ = eof_ = false;
    return readCurrent();
}

Status Table::skipRaw(int dir) {
    Status s;
    if (!current()) {
        if (dir > 0) {
            if (eof_) return Status::ok();
            // At the last known record the count is taken again, so a record 11 added by another
            // process is reached instead of EOF.
            if (options_.shared && recno_ >= recCount_ && !(s = dbf_->countRecords(&recCount_))) return s;
            if (recno_ >= recCount_) return setEof();
            ++recno_;
            return readCurrent();
        }
        if (eof_) {
            if (!(s = naturalBottom())) return s;
            if (eof_) bof_ = true;
            return s;
        }
        if (recno_ <= 1) {
            bof_ = true;
            return Status::ok();
        }
        --recno_;
        return readCurrent();
    }
    if (dir > 0) {
        if (eof_) return Status::ok();
        if (!(s = syncCursor()) || !(s = cursor_->next())) return s;
        return positionOnCursor();
    }
    if (eof_) {
        if (!(s = cursor_->last())) return s;
        return positionOnCursor();
    }
    if (!(s = syncCursor()) || !(s = cursor_->prev())) return s;
    // Running off the front returns to the first key; bof_ is set last because positionOnCursor
    // clears it.
    if (!cursor_->valid()) {
        if (!(s = cursor_->first()) || !(s = positionOnCursor())) return s;
        bof_ = true;
        return s;
    }
    return positionOnCursor();
}

// Passes over deleted records in the direction of dir. When a backward pass reaches the start, it
// begins again at the top and goes forward: with records 1 and 2 deleted and 3 visible, skip(-1)
// from 3 runs through 2 and 1 to the start, then forward over 1 and 2, and ends on 3 with bof_
// set. From goBottom the same case means that no visible record is left, hence the phantom record.
Status Table::skipFilter(int dir, bool fromBottom) {
    if (showDeleted_) return Status::ok();
    Status s;
    while (!bof_ && !eof_ && deleted())
        if (!(s = skipRaw(dir))) return s;
    if (bof_ && dir < 0) {
        if (fromBottom) return setEof();
        if (current()) {
            if (!(s = cursor_->first()) || !(s = positionOnCursor())) return s;
        } else if (!(s = naturalTop())) {
            return s;
        }
        if (!(s = skipFilter(1, false))) return s;
        bof_ = true;
    }
    return Status::ok();
}

Status Table::goTop() {
    found_ = false;
    Status s = goCold();
    if (!s || !(s = lockIndex(false))) return s;
    if (current()) {
        if ((s = cursor_->first())) s = positionOnCursor();
    } else {
        s = naturalTop();
    }
    if (s) s = skipFilter(1, false);
    // The lock is given back on failure too, and an earlier error takes precedence over the
    // unlock's.
    Status u = unlockIndex();
    return s ? u : s;
}

Status Table::goBottom() {
    found_ = false;
    Status s = goCold();
    if (!s || !(s = lockIndex(false))) return s;
    if (current()) {
        if ((s = cursor_->last())) s = positionOnCursor();
    } else {
        s = naturalBottom();
    }
    if (s) s = skipFilter(-1, true);
    Status u = unlockIndex();
    return s ? u : s;
}

Status Table::skip(long n) {
    found_ = false;
    Status s = goCold();
    if (!s) return s;
    if (n == 0) return eof_ ? Status::ok() : readCurrent();
    if (!(s = lockIndex(false))) return s;
    int dir = n > 0 ? 1 : -1;
    for (long left = n > 0 ? n : -n; left > 0 && s; --left) {
        if ((s = skipRaw(dir))) s = skipFilter(dir, false);
        if (bof_ || eof_) break;
    }
    if (dir < 0)
        eof_ = false;
    else
        bof_ = false;
    Status u = unlockIndex();
    return s ? u : s;
}

// No filter is applied, so a deleted record can be reached by its number.
Status Table::goTo(uint32_t recno) {
    found_ = false;
    Status s = goCold();
    if (!s) return s;
    if (recno > recCount_ && options_.shared && !(s = dbf_->countRecords(&recCount_))) return s;
    if (recno == 0 || recno > recCount_) return setEof();
    recno_ = recno;
    bof_ = eof_ = false;
    if (cursor_) cursor_->reset();
    return readCurrent();
}

Status Table::seek(std::string_view value, bool soft) {
    found_ = false;
    Status s = goCold();
    if (!s) return s;
    if (!current()) return Status::fail(EG_NOORDER, EDBF_NOTAG, 0, path_);
    if (!(s = lockIndex(false))) return s;
    if ((s = cursor_->seek(value)) && (s = positionOnCursor()) && (s = skipFilter(1, false))) {
        found_ = !eof_ && cursor_->matchesPrefix(value);
        if (!found_ && !soft) s = setEof();
        bof_ = false;
    }
    Status u = unlockIndex();
    return s ? u : s;
}

Status Table::keyCount(uint64_t* out) {
    *out = 0;
    Status s = goCold();
    if (!s) return s;
    if (current()) {
        if (!(s = lockIndex(false))) return s;
        if (options_.shared) s = dbf_->countRecords(&recCount_);
        std::optional<uint32_t> outside;
        auto counted = [&](uint32_t r) {
            if (r == 0 || r > recCount_) {
                outside = r;
                return false;
            }
            return visible(r);
        };
        if (s) s = current()->tag->keyCount(counted, out);
        if (s && outside) s = checkKeyRecord(*outside);
        Status u = unlockIndex();
        return s ? u : s;
    }
    if (!(s = dbf_->countRecords(&recCount_))) return s;
    for (uint32_t r = 1; r <= recCount_; ++r)
        if (visible(r)) ++*out;
    return Status::ok();
}

Status Table::keyNo(uint64_t* out) {
    *out = 0;
    Status s = goCold();
    if (!s || eof_) return s;
    if (current()) {
        if (!(s = lockIndex(false))) return s;
        if ((s = syncCursor())) s = cursor_->keyPosition(visibility(), out);
        Status u = unlockIndex();
        return s ? u : s;
    }
    // Visible records up to the current one are counted: at record 5, with 2 and 4 deleted, the
    // result is 3.
    for (uint32_t r = 1; r <= recno_; ++r)
        if (visible(r)) ++*out;
    return Status::ok();
}

Status Table::recordsInScope(std::vector<uint32_t>* out) {
    out->clear();
    Status s = goCold();
    if (!s || !(s = lockIndex(false))) return s;
    if (options_.shared) s = dbf_->countRecords(&recCount_);
    if (s && current()) {
        IndexCursor walk(current()->tag);
        for (s = walk.first(); s && walk.valid(); s = walk.next()) {
            if (!(s = checkKeyRecord(walk.recno()))) break;
            out->push_back(walk.recno());
        }
    } else if (s) {
        out->resize(recCount_);
        for (uint32_t r = 1; r <= recCount_; ++r) (*out)[r - 1] = r;
    }
    Status u = unlockIndex();
    if (s) s = u;
    if (s && !showDeleted_) s = dropDeleted(out);
    if (!s) out->clear();
    return s;
}

// Leaves out the deleted records, their flags read straight from the file:
// the records close to one another (up to 64 KiB of the file) in one read.
Status Table::dropDeleted(std::vector<uint32_t>* records) {
    if (records->empty()) return Status::ok();
    Status s = dbf_->flush();
    if (!s) return s;
    std::vector<uint32_t> sorted(*records);
    std::sort(sorted.begin(), sorted.end());
    std::vector<bool> deleted(size_t(sorted.back()) + 1, false);
    const size_t len = dbf_->recordLength();
    const size_t span = std::max<size_t>(1, (size_t(64) << 10) / len);  // records per read
    std::string buf;
    for (size_t i = 0; i < sorted.size();) {
        const uint32_t first = sorted[i];
        size_t j = i;
        while (j + 1 < sorted.size() && sorted[j + 1] - first < span) ++j;
        const uint32_t count = sorted[j] - first + 1;
        buf.resize(size_t(count) * len);
        size_t got = 0;
        if (!(s = dbf_->file()->read(dbf_->headerLength() + uint64_t(first - 1) * len, buf.data(), buf.size(),
                                     &got)))
            return dbf_->ioError(s, EG_READ, EDBF_READ);
        if (got != buf.size()) return dbf_->corrupt("record cut short");
        for (; i <= j; ++i) deleted[sorted[i]] = buf[size_t(sorted[i] - first) * len] == '*';
    }
    std::erase_if(*records, [&](uint32_t r) { return deleted[r]; });
    return Status::ok();
}

}  // namespace dbf
