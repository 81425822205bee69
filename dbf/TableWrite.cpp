// Table: writing records, hot/cold key maintenance, locks.
#include <algorithm>

#include "dbf/FieldCodec.h"
#include "dbf/Table.h"

namespace dbf {

uint64_t Table::recordLockOffset(uint32_t recno) const {
    if (vfpx_) return 0x7FFFFFFEull - recno;
    return 0x40000000ull + dbf_->headerLength() + uint64_t(recno - 1) * dbf_->recordLength();
}
uint64_t Table::fileLockOffset() const {
    return vfpx_ ? 0x77FFFFFFull : 0x40000001ull;
}
uint64_t Table::fileLockLength() const {
    return vfpx_ ? 0x07FFFFFFull : 0x3FFFFFFDull;
}
uint64_t Table::appendLockOffset() const {
    return vfpx_ ? 0x7FFFFFFEull : 0x40000000ull;
}

Status Table::readCurrent() {
    return dbf_->readRecord(recno_, &rec_);
}

Status Table::lockIndex(bool write) {
    if (!options_.shared || bags_.empty()) return Status::ok();
    // A nested call just counts and keeps the outer mode, so a pending edit has to go through
    // goCold before a read lock is taken.
    if (indexLockDepth_++ > 0) return Status::ok();
    for (auto& bag : bags_) {
        Status s = bag->locks.lockWait(kIndexLockOffset, 1, write);
        if (s) s = bag->cdx->refreshIfChanged();
        if (!s) {
            indexLockDepth_ = 1;
            (void)unlockIndex();
            return s;
        }
    }
    return Status::ok();
}

Status Table::unlockIndex() {
    if (!options_.shared || bags_.empty() || indexLockDepth_ == 0) return Status::ok();
    if (--indexLockDepth_ > 0) return Status::ok();
    Status first;
    for (auto& bag : bags_) {
        Status s = bag->locks.unlock(kIndexLockOffset, 1);
        if (first && !s) first = s;
    }
    return first;
}

bool Table::isLocked(uint32_t recno) const {
    return std::find(locked_.begin(), locked_.end(), recno) != locked_.end();
}

Status Table::checkWrite() {
    if (options_.readOnly) return Status::fail(EG_READONLY, EDBF_READONLY, 0, path_);
    if (!dbf_->writable())
        return Status::fail(EG_UNSUPPORTED, 0, 0, path_).withDetail("table with fields of another type");
    if (Status s = checkWritableIndexes(); !s) return s;
    // A record just appended needs no check, since append took its lock or the file lock was held.
    if (options_.shared && !flocked_ && !appended_ && !eof_ && !isLocked(recno_))
        return Status::fail(EG_UNLOCKED, EDBF_UNLOCKED, 0, path_);
    return Status::ok();
}

// Must run before rec_ changes, because the old keys are computed from it. A second edit keeps the
// keys saved first, which are those still in the tags; an appended record has none there yet.
Status Table::goHot() {
    if (hot_) return Status::ok();
    if (!appended_) {
        for (size_t i = 0; i < tags_.size(); ++i)
            if (Status s = makeKey(tags_[i], rec_, &hotKeys_[i]); !s) return s;
    }
    hot_ = true;
    return Status::ok();
}

Status Table::goCold() {
    if (!hot_) return Status::ok();
    Status s = dbf_->writeRecord(recno_, rec_);
    if (!s) return s;
    // A record appended in shared use is in the header already (count and date).
    if (!appended_ || !options_.shared) written_ = true;
    if (!(s = updateKeys())) return s;
    hot_ = false;
    appended_ = false;
    return Status::ok();
}

// Under the index write lock: old keys out, new keys in, then the pages are
// written with the update counter bumped so other processes drop their caches.
Status Table::updateKeys() {
    if (tags_.empty()) return Status::ok();
    Status s = lockIndex(true);
    if (!s) return s;
    std::string key;
    for (size_t i = 0; i < tags_.size() && s; ++i) {
        CdxTag* tag = tags_[i].tag;
        if (!(s = makeKey(tags_[i], rec_, &key))) break;
        if (appended_) {
            s = tag->insertKey(key, recno_);
        } else if (key != hotKeys_[i]) {
            s = tag->replaceKey(hotKeys_[i], key, recno_);
            if (int(i) == order_ && cursor_) cursor_->reset();
        }
    }
    if (s && options_.shared)
        for (auto& bag : bags_)
            if (bag->cdx->hasPendingWrites() && !(s = bag->cdx->flush(true, true))) break;
    Status u = unlockIndex();
    return s ? u : s;
}

Status Table::append() {
    if (options_.readOnly) return Status::fail(EG_READONLY, EDBF_READONLY, 0, path_);
    if (!dbf_->writable())
        return Status::fail(EG_UNSUPPORTED, 0, 0, path_).withDetail("table with fields of another type");
    Status s = checkWritableIndexes();
    if (!s || !(s = goCold())) return s;
    uint32_t newRec = 0;
    std::string blank = dbf_->blankRecord();
    if (options_.shared) {
        if (!flocked_ && !(s = releaseRecordLocks(0))) return s;
        if (!(s = dbfLocks_.lockWait(appendLockOffset(), 1, true))) return s;
        if ((s = dbf_->countRecords(&recCount_))) {
            newRec = recCount_ + 1;
            if (!flocked_) {
                bool got = false;
                s = dbfLocks_.lock(recordLockOffset(newRec), 1, true, &got);
                if (s && !got) s = Status::netFail(EG_APPENDLOCK, EDBF_APPENDLOCK, 0, path_);
                if (s) locked_.push_back(newRec);
            }
        }
        // The header counts the new record only once the record is on disk, so
        // that a power cut never leaves a count above the records the file
        // holds (the next opening for writing would refuse it as cut short).
        if (s && (s = dbf_->writeRecord(newRec, blank)) && (s = dbf_->sync())) s = dbf_->writeHeader(newRec);
        Status u = dbfLocks_.unlock(appendLockOffset(), 1);
        if (s) s = u;
        if (!s) return s;
    } else {
        newRec = recCount_ + 1;
        if (!(s = dbf_->appendRecord(newRec, blank))) return s;
    }
    recCount_ = newRec;
    recno_ = newRec;
    rec_ = blank;
    bof_ = eof_ = found_ = false;
    hot_ = appended_ = true;
    // In shared use the header was just written, with every change before it.
    written_ = !options_.shared;
    if (cursor_) cursor_->reset();
    return Status::ok();
}

Status Table::appendRecords(std::string_view records) {
    const size_t len = dbf_->recordLength();
    if (len == 0 || records.size() % len != 0) return Status::fail(EG_ARG, 0, 0, path_);
    if (records.empty()) return Status::ok();
    Status s;
    if (options_.shared || !tags_.empty() || options_.readOnly || !dbf_->writable()) {
        // Locks, keys or a refusal: one record at a time.
        for (size_t at = 0; at < records.size(); at += len)
            if (!(s = append()) || !(s = putRecord(records.substr(at, len)))) return s;
        return s;
    }
    if (!(s = checkWritableIndexes()) || !(s = goCold())) return s;
    const uint32_t first = recCount_ + 1;
    if (!(s = dbf_->appendRecords(first, records))) return s;
    // With 10 records and 3 added, first is 11 and the count becomes 11 + 3 - 1 = 13.
    recCount_ = first + static_cast<uint32_t>(records.size() / len) - 1;
    recno_ = recCount_;
    rec_.assign(records.substr(records.size() - len));
    bof_ = eof_ = found_ = false;
    hot_ = appended_ = false;
    written_ = true;
    if (cursor_) cursor_->reset();
    return Status::ok();
}

Status Table::deleteRecord() {
    if (eof_) return Status::ok();
    Status s = checkWrite();
    if (!s || !(s = goHot())) return s;
    rec_[0] = '*';
    return Status::ok();
}

Status Table::recall() {
    if (eof_) return Status::ok();
    Status s = checkWrite();
    if (!s || !(s = goHot())) return s;
    rec_[0] = ' ';
    return Status::ok();
}

Status Table::commit() {
    Status s = goCold();
    if (!s || options_.readOnly) return s;
    for (auto& bag : bags_) {
        if (!bag->cdx->hasPendingWrites()) continue;
        bool lock = options_.shared;
        if (lock && !(s = bag->locks.lockWait(kIndexLockOffset, 1, true))) return s;
        s = bag->cdx->flush(lock, true);
        if (lock) {
            Status u = bag->locks.unlock(kIndexLockOffset, 1);
            if (s) s = u;
        }
        if (!s) return s;
    }
    return dbf_->sync();
}

// A lock held by another process is no error: the status is ok and *locked is false. In exclusive
// use or under the file lock it reports true without locking. A recno of 0 means the current
// record, and releaseOthers gives up the other locks after goCold has written the edit they
// covered.
Status Table::rlock(uint32_t recno, bool* locked, bool releaseOthers) {
    *locked = true;
    if (recno == 0) recno = recno_;
    if (!options_.shared || flocked_) return Status::ok();
    Status s;
    if (releaseOthers) {
        if (!(s = goCold()) || !(s = releaseRecordLocks(recno))) return s;
    }
    if (isLocked(recno)) return Status::ok();
    bool got = false;
    if (!(s = dbfLocks_.lock(recordLockOffset(recno), 1, true, &got))) return s;
    *locked = got;
    if (!got) return Status::ok();
    locked_.push_back(recno);
    // The buffer of a freshly locked current record is read again.
    if (recno == recno_ && !eof_ && !hot_) return readCurrent();
    return Status::ok();
}

Status Table::flock(bool* locked) {
    *locked = true;
    if (!options_.shared || flocked_) return Status::ok();
    Status s = goCold();
    if (!s) return s;
    // The record locks are given up before the file lock is tried, so they are gone even when it
    // is refused.
    if (!(s = releaseRecordLocks(0))) return s;
    bool got = false;
    if (!(s = dbfLocks_.lock(fileLockOffset(), fileLockLength(), true, &got))) return s;
    *locked = flocked_ = got;
    if (got && !eof_) return readCurrent();
    return Status::ok();
}

// Releases every record lock but keep (0: none).
Status Table::releaseRecordLocks(uint32_t keep) {
    Status first;
    for (uint32_t r : locked_) {
        if (r == keep) continue;
        Status u = dbfLocks_.unlock(recordLockOffset(r), 1);
        if (first && !u) first = u;
    }
    std::erase_if(locked_, [keep](uint32_t r) { return r != keep; });
    return first;
}

Status Table::unlock() {
    Status s = goCold();
    Status u = releaseRecordLocks(0);
    if (s && !u) s = u;
    if (flocked_) {
        Status u = dbfLocks_.unlock(fileLockOffset(), fileLockLength());
        if (s && !u) s = u;
        flocked_ = false;
    }
    return s;
}

Status Table::unlockRecord(uint32_t recno) {
    Status s;
    // An edit can be pending for the current record alone, so other records need no goCold.
    if (recno == recno_ && !(s = goCold())) return s;
    if (!isLocked(recno)) return Status::ok();
    std::erase(locked_, recno);
    return dbfLocks_.unlock(recordLockOffset(recno), 1);
}

// Fits a source field's bytes to one of this table's fields of the same name.
static Status convertField(std::string_view bytes, const FieldInfo& from, const FieldInfo& to,
                           const std::string& file, std::string* out) {
    if (!from.known() || from.type != to.type)
        return Status::fail(EG_DATATYPE, EDBF_DATATYPE, 0, file, to.name);
    if (to.type == 'N' && (from.width != to.width || from.decimals != to.decimals))
        return encodeNumeric(numericText(bytes), to, file, out);
    return fitFieldBytes(bytes, to, file, out);
}

Status Table::appendFrom(Table& source) {
    Status s = source.goCold();
    if (!s) return s;
    uint32_t count = 0;
    if (!(s = source.dbf_->countRecords(&count))) return s;
    std::vector<std::pair<int, int>> pairs;  // my position -> source position (0-based)
    for (size_t i = 0; i < fields().size(); ++i) {
        int j = source.fieldPos(fields()[i].name);
        if (j > 0) pairs.emplace_back(int(i), j - 1);
    }
    std::string record, value;
    for (uint32_t r = 1; r <= count; ++r) {
        if (!(s = source.dbf_->readRecord(r, &record))) return s;
        if (record[0] == '*') continue;
        if (!(s = append())) return s;
        for (auto [mine, theirs] : pairs) {
            const FieldInfo& to = fields()[mine];
            const FieldInfo& from = source.fields()[theirs];
            if (!(s = convertField(std::string_view(record).substr(from.offset, from.width), from, to, path_,
                                   &value)))
                return s;
            rec_.replace(to.offset, to.width, value);
        }
    }
    return goCold();
}

}  // namespace dbf
