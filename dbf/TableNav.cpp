// Table: navigation with the runtime's BOF/EOF rules.
//
// As in the runtime, a move is a raw step (next/previous key or record)
// followed by a filter step that passes over records hidden by the deleted
// setting in the same direction. Running off the end lands on the phantom
// record (last + 1, blank, BOF and EOF set); running off the start stays on
// the first visible record with BOF set. skip(n) then clears EOF when moving
// back and BOF when moving forward.
#include <optional>

#include "dbf/Table.h"

namespace dbf {

bool Table::visible(uint32_t recno) {
    if (showDeleted_) return true;
    char flag = ' ';
    if (!dbf_->readFlag(recno, &flag)) return false;
    return flag != '*';
}

std::function<bool(uint32_t)> Table::visibility() {
    if (showDeleted_) return {};
    return [this](uint32_t r) { return visible(r); };
}

Status Table::setEof() {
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
    if (!cursor_->valid()) {
        if (!(s = cursor_->first()) || !(s = positionOnCursor())) return s;
        bof_ = true;
        return s;
    }
    return positionOnCursor();
}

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
    for (uint32_t r = 1; r <= recno_; ++r)
        if (visible(r)) ++*out;
    return Status::ok();
}

}  // namespace dbf
