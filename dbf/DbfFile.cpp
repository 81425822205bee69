#include "dbf/DbfFile.h"

#include <cassert>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

namespace dbf {

namespace {

// Borrowed, not copied: the date passed to setHeaderDateForTests() must stay alive until it is
// replaced or set back to null.
const HeaderDate* g_fixedDate = nullptr;

// Sizes of the exclusive-use read ahead and of the held-back appends.
constexpr size_t kReadAheadBytes = 64 * 1024;
constexpr size_t kWriteBehindBytes = 64 * 1024;

// The casts through uint8_t keep bytes of 0x80 and up from turning negative where char is signed.
// Bytes 0x62 0x01 give 98 + 256 = 354.
uint16_t le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}
uint32_t le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(le16(b, at)) | (static_cast<uint32_t>(le16(b, at + 2)) << 16);
}
void put16(std::string& b, size_t at, uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& b, size_t at, uint32_t v) {
    put16(b, at, static_cast<uint16_t>(v & 0xFFFF));
    put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// errno as the original's os codes read (DOS numbering) where they differ.
int dosCode(int err) {
    switch (err) {
        case EACCES:
        case EPERM:
        case EROFS:
            return 5;
        case EMFILE:
            return 4;
        case ENOTDIR:
            return 3;
        default:
            return err;
    }
}

// Every type byte the runtime's DBF layer knows; others mean a damaged descriptor.
bool typeKnownToRuntime(char t) {
    return std::strchr("CNDLFMBGPIYT@+=^QVWX0", t) != nullptr && t != 0;
}

Status checkFieldDefinition(const FieldDefinition& f, const std::string& path) {
    auto bad = [&] { return Status::fail(EG_ARG, EDBF_CREATE_DBF, 0, path, upper(f.name)); };
    if (f.name.empty() || f.name.size() > 10 || !std::isalpha(static_cast<unsigned char>(f.name[0])))
        return bad();
    for (char c : f.name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return bad();
    switch (std::toupper(static_cast<unsigned char>(f.type))) {
        case 'C':
            return f.width >= 1 && f.width <= 65535 ? Status::ok() : bad();
        case 'N':
            return f.width >= 1 && f.width <= 20 && f.decimals >= 0 &&
                           (f.decimals == 0 || f.decimals < f.width - 1)
                       ? Status::ok()
                       : bad();
        case 'D':
            return f.width == 8 ? Status::ok() : bad();
        case 'L':
            return f.width == 1 ? Status::ok() : bad();
        default:
            return bad();
    }
}

}  // namespace

HeaderDate headerToday() {
    if (g_fixedDate) return *g_fixedDate;
    std::time_t t = std::time(nullptr);
    std::tm tm;
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

void setHeaderDateForTests(const HeaderDate* fixed) {
    g_fixedDate = fixed;
}

Status DbfFile::create(Env* env, const std::string& path, const std::vector<FieldDefinition>& fields) {
    if (fields.empty() || fields.size() > 2046) return Status::fail(EG_ARG, EDBF_CREATE_DBF, 0, path);
    size_t recordLength = 1;
    for (const FieldDefinition& f : fields) {
        if (Status s = checkFieldDefinition(f, path); !s) return s;
        recordLength += static_cast<size_t>(f.width);
    }
    if (recordLength > 65535) return Status::fail(EG_ARG, EDBF_CREATE_DBF, 0, path);

    const size_t headerLength = kHeaderSize + kFieldSize * fields.size() + 2;
    std::string bytes(headerLength + 1, '\0');
    HeaderDate d = headerToday();
    bytes[0] = static_cast<char>(kVersion);
    bytes[1] = static_cast<char>(d.year - 1900);
    bytes[2] = static_cast<char>(d.month);
    bytes[3] = static_cast<char>(d.day);
    put16(bytes, 8, static_cast<uint16_t>(headerLength));
    put16(bytes, 10, static_cast<uint16_t>(recordLength));
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDefinition& f = fields[i];
        size_t at = kHeaderSize + kFieldSize * i;
        std::string name = upper(f.name);
        std::memcpy(&bytes[at], name.data(), name.size());
        char type = static_cast<char>(std::toupper(static_cast<unsigned char>(f.type)));
        bytes[at + 11] = type;
        if (type == 'C') {
            bytes[at + 16] = static_cast<char>(f.width & 0xFF);
            bytes[at + 17] = static_cast<char>(f.width >> 8);
        } else {
            bytes[at + 16] = static_cast<char>(f.width);
            bytes[at + 17] = static_cast<char>(f.decimals);
        }
    }
    bytes[headerLength - 2] = 0x0D;
    bytes[headerLength - 1] = 0x00;
    bytes[headerLength] = 0x1A;

    // Take the exclusive share before cutting the file, so a table another
    // process has open is never destroyed.
    std::unique_ptr<File> file;
    bool existed = env->exists(path);
    Status s = env->open(path, existed ? OpenMode::ReadWrite : OpenMode::Create, &file);
    if (!s) return Status::fail(EG_CREATE, EDBF_CREATE_DBF, dosCode(s.osCode), path);
    bool acquired = false;
    s = file->shareLock(ShareLock::Exclusive, &acquired);
    if (!s) return Status::fail(EG_CREATE, EDBF_CREATE_DBF, dosCode(s.osCode), path);
    if (!acquired) return Status::netFail(EG_CREATE, EDBF_CREATE_DBF, OS_SHARING_VIOLATION, path);
    if (!(s = file->truncate(0)) || !(s = file->write(0, bytes.data(), bytes.size())) || !(s = file->sync()))
        return Status::fail(EG_CREATE, EDBF_CREATE_DBF, dosCode(s.osCode), path);
    return Status::ok();
}

Status DbfFile::open(Env* env, const std::string& path, Access access, ShareLock share,
                     std::unique_ptr<DbfFile>* out) {
    std::unique_ptr<DbfFile> d(new DbfFile);
    d->path_ = path;
    d->access_ = access;
    d->share_ = share;
    Status s =
        env->open(path, access == Access::ReadOnly ? OpenMode::ReadOnly : OpenMode::ReadWrite, &d->file_);
    if (!s) return Status::fail(EG_OPEN, EDBF_OPEN_DBF, dosCode(s.osCode), path);
    if (share != ShareLock::None) {
        bool acquired = false;
        s = d->file_->shareLock(share, &acquired);
        if (!s) return Status::fail(EG_OPEN, EDBF_OPEN_DBF, dosCode(s.osCode), path);
        if (!acquired) return Status::netFail(EG_OPEN, EDBF_OPEN_DBF, OS_SHARING_VIOLATION, path);
    }
    uint64_t size = 0;
    if (!(s = d->file_->size(&size))) return d->ioError(s, EG_READ, EDBF_READ);
    if (!(s = d->parseHeader(size))) return s;
    if (access == Access::ReadWrite && !(s = d->checkRecordsPresent())) return s;
    *out = std::move(d);
    return Status::ok();
}

// Held-back appends are written (errors are lost, as for any close without close()).
DbfFile::~DbfFile() {
    (void)flush();
}

Status DbfFile::parseHeader(uint64_t fileSize) {
    if (fileSize < kHeaderSize) return corrupt("header cut short");
    header_.assign(kHeaderSize, '\0');
    size_t got = 0;
    Status s = file_->read(0, header_.data(), kHeaderSize, &got);
    if (!s) return ioError(s, EG_READ, EDBF_READ);
    if (got != kHeaderSize) return corrupt("header cut short");
    headerLength_ = le16(header_, 8);
    recordLength_ = le16(header_, 10);
    if (headerLength_ < kHeaderSize + kFieldSize + 1 || recordLength_ < 2)
        return corrupt("bad header lengths");
    if (headerLength_ > fileSize) return corrupt("descriptors cut short");

    std::string desc(headerLength_ - kHeaderSize, '\0');
    if (!(s = file_->read(kHeaderSize, desc.data(), desc.size(), &got)))
        return ioError(s, EG_READ, EDBF_READ);
    if (got != desc.size()) return corrupt("descriptors cut short");

    uint32_t offset = 1;
    size_t at = 0;
    for (; at + kFieldSize <= desc.size() && desc[at] != 0x0D; at += kFieldSize) {
        FieldInfo f;
        size_t len = 0;
        while (len < 11 && desc[at + len] != '\0') ++len;
        f.name = std::string(desc.data() + at, len);
        f.type = desc[at + 11];
        uint8_t w = static_cast<uint8_t>(desc[at + 16]);
        uint8_t dec = static_cast<uint8_t>(desc[at + 17]);
        if (f.type == 'C') {
            f.width = static_cast<uint16_t>(w | (dec << 8));
        } else {
            f.width = w;
            f.decimals = dec;
        }
        if (f.name.empty() || !typeKnownToRuntime(f.type) || f.width == 0)
            return corrupt("bad field descriptor");
        if ((f.type == 'D' && f.width != 8) || (f.type == 'L' && f.width != 1) ||
            (f.type == 'N' && f.decimals >= f.width && f.decimals != 0))
            return corrupt("bad field descriptor");
        if (f.type == '0') {  // the VFP null-flags field is not a column
            offset += f.width;
            continue;
        }
        f.offset = offset;
        offset += f.width;
        fields_.push_back(std::move(f));
    }
    if (fields_.empty() || offset != recordLength_) return corrupt("record length does not match the fields");
    // The header ends just after the terminator: 0x0D, an optional 0x00 (the
    // runtime writes one), and in the Visual FoxPro versions the 263 bytes of
    // the database container link.
    if (at >= desc.size() || desc[at] != 0x0D) return corrupt("header length does not reach the terminator");
    const size_t terminator = kHeaderSize + at;
    const size_t extra = (version() == 0x30 || version() == 0x31 || version() == 0x32) ? 263 : 0;
    if (headerLength_ != terminator + 1 + extra && headerLength_ != terminator + 2 + extra)
        return corrupt("header length does not match the field descriptors");
    writable_ = version() == kVersion;
    for (const FieldInfo& f : fields_)
        if (!f.known()) writable_ = false;
    return Status::ok();
}

// A header counting more records than the file holds means the file was cut:
// writing to it would add records over the lost ones and leave the index
// pointing at them. The size is taken after the header was read, because a
// shared append writes its record before the header that counts it.
Status DbfFile::checkRecordsPresent() {
    uint32_t present = 0;
    if (Status s = countRecords(&present); !s) return s;
    if (headerCount() <= present) return Status::ok();
    return corrupt("the header counts " + std::to_string(headerCount()) + " records, the file holds " +
                   std::to_string(present));
}

uint32_t DbfFile::headerCount() const {
    return le32(header_, 4);
}

int DbfFile::fieldIndex(const std::string& name) const {
    std::string u = upper(name);
    // With duplicate names the first field wins.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (upper(fields_[i].name) == u) return static_cast<int>(i);
    return -1;
}

Status DbfFile::countRecords(uint32_t* out) {
    // Puts held-back appends into the file size. The division below drops an end mark or partial
    // record: with a 98-byte header and 19-byte records, 156 bytes give 58 / 19 = 3 records.
    if (Status s = flush(); !s) return s;
    uint64_t size = 0;
    Status s = file_->size(&size);
    if (!s) return ioError(s, EG_READ, EDBF_READ);
    *out = size <= headerLength_ ? 0 : static_cast<uint32_t>((size - headerLength_) / recordLength_);
    return Status::ok();
}

Status DbfFile::readRecord(uint32_t recno, std::string* record) {
    if (Status s = flush(); !s) return s;
    // A run is recognized at its second record, so a lone read fetches one record. The test for 0
    // keeps a first read of record 1 from looking like a run. Shared files are not read ahead,
    // since another process may change them.
    const bool sequential = exclusive() && lastRead_ != 0 && recno == lastRead_ + 1;
    lastRead_ = recno;
    if (sequential && !(recno >= aheadFirst_ && recno - aheadFirst_ < aheadCount_)) {
        if (Status s = readAhead(recno); !s) return s;
    }
    // Subtracting avoids the overflow that aheadFirst_ + aheadCount_ could have, and an empty
    // window matches nothing. Reads out of sequence are served from the window too.
    if (recno >= aheadFirst_ && recno - aheadFirst_ < aheadCount_) {
        record->assign(ahead_, size_t(recno - aheadFirst_) * recordLength_, recordLength_);
        return Status::ok();
    }
    record->assign(recordLength_, ' ');
    size_t got = 0;
    Status s = file_->read(offsetOf(recno), record->data(), recordLength_, &got);
    if (!s) return ioError(s, EG_READ, EDBF_READ);
    if (got != recordLength_) return corrupt("record cut short");
    return Status::ok();
}

// Reads the whole records from recno on, up to kReadAheadBytes.
Status DbfFile::readAhead(uint32_t recno) {
    // Emptied first, so a failed read leaves no window over partly replaced bytes.
    aheadCount_ = 0;
    const size_t perRead = std::max<size_t>(1, kReadAheadBytes / recordLength_);
    ahead_.resize(perRead * recordLength_);
    size_t got = 0;
    Status s = file_->read(offsetOf(recno), ahead_.data(), ahead_.size(), &got);
    if (!s) return ioError(s, EG_READ, EDBF_READ);
    if (got < recordLength_) return corrupt("record cut short");
    aheadFirst_ = recno;
    // Near the end of the file the read comes back short; the division leaves out the end mark or
    // a partial record.
    aheadCount_ = static_cast<uint32_t>(got / recordLength_);
    return Status::ok();
}

// Leaves lastRead_ alone, so testing flags between reads does not break a sequential run.
Status DbfFile::readFlag(uint32_t recno, char* flag) {
    if (Status s = flush(); !s) return s;
    if (recno >= aheadFirst_ && recno - aheadFirst_ < aheadCount_) {
        *flag = ahead_[size_t(recno - aheadFirst_) * recordLength_];
        return Status::ok();
    }
    size_t got = 0;
    Status s = file_->read(offsetOf(recno), flag, 1, &got);
    if (!s) return ioError(s, EG_READ, EDBF_READ);
    if (got != 1) return corrupt("record cut short");
    return Status::ok();
}

Status DbfFile::writeRecord(uint32_t recno, const std::string& record) {
    if (recno >= pendingFirst_ && recno - pendingFirst_ < pendingCount_) {
        pending_.replace(size_t(recno - pendingFirst_) * recordLength_, recordLength_, record.data(),
                         recordLength_);
        return Status::ok();
    }
    if (Status s = flush(); !s) return s;
    aheadCount_ = 0;
    unsynced_ = true;
    Status s = file_->write(offsetOf(recno), record.data(), recordLength_);
    if (!s) return ioError(s, EG_WRITE, EDBF_WRITE);
    return Status::ok();
}

Status DbfFile::appendRecord(uint32_t recno, const std::string& record) {
    if (!exclusive()) return writeRecord(recno, record);
    const bool joins = pendingCount_ > 0 && recno == pendingFirst_ + pendingCount_ &&
                       pending_.size() + recordLength_ <= kWriteBehindBytes;
    if (!joins) {
        if (Status s = flush(); !s) return s;
        pendingFirst_ = recno;
    }
    aheadCount_ = 0;
    pending_.append(record.data(), recordLength_);
    ++pendingCount_;
    // Held-back records are one run of consecutive records, written together by flush().
    assert(pending_.size() == size_t(pendingCount_) * recordLength_ && "held-back records are whole");
    return Status::ok();
}

Status DbfFile::appendRecords(uint32_t recno, std::string_view records) {
    if (!exclusive() || records.size() % recordLength_ != 0) return Status::fail(EG_ARG, 0, 0, path_);
    if (Status s = flush(); !s) return s;
    aheadCount_ = 0;
    unsynced_ = true;
    Status s = file_->write(offsetOf(recno), records.data(), records.size());
    if (!s) return ioError(s, EG_WRITE, EDBF_WRITE);
    return Status::ok();
}

Status DbfFile::flush() {
    if (pendingCount_ == 0) return Status::ok();
    assert(pending_.size() <= kWriteBehindBytes + recordLength_ &&
           "the held-back run stays within its bound");
    aheadCount_ = 0;
    unsynced_ = true;
    Status s = file_->write(offsetOf(pendingFirst_), pending_.data(), pending_.size());
    if (!s) return ioError(s, EG_WRITE, EDBF_WRITE);
    pending_.clear();
    pendingCount_ = 0;
    return Status::ok();
}

Status DbfFile::sync() {
    // Must precede the unsynced_ test, because the flush itself may set that flag.
    if (Status s = flush(); !s) return s;
    // Like the runtime, a commit forces the file to disk only after this
    // process wrote to it.
    if (!unsynced_) return Status::ok();
    Status s = file_->sync();
    if (s) unsynced_ = false;
    return s;
}

Status DbfFile::writeHeader(uint32_t count) {
    HeaderDate d = headerToday();
    // header_ changes before the write, so headerCount() gives the new count even if the write
    // fails. A changed production flag reaches the disk here too.
    header_[1] = static_cast<char>(d.year - 1900);
    header_[2] = static_cast<char>(d.month);
    header_[3] = static_cast<char>(d.day);
    put32(header_, 4, count);
    unsynced_ = true;
    Status s = file_->write(0, header_.data(), kHeaderSize);
    if (!s) return ioError(s, EG_WRITE, EDBF_WRITE);
    return Status::ok();
}

void DbfFile::setProductionFlag(bool on) {
    header_[28] = static_cast<char>(on ? (header_[28] | 1) : (header_[28] & ~1));
}

Status DbfFile::writeEndMark(uint32_t count) {
    // Held-back records written after the mark could overwrite it.
    if (Status s = flush(); !s) return s;
    aheadCount_ = 0;
    // Widened because the product can pass 32 bits. With a 98-byte header, 19-byte records and
    // count 3, the mark goes at 155 and the file is cut to 156.
    uint64_t at = headerLength_ + static_cast<uint64_t>(count) * recordLength_;
    const char eof = 0x1A;
    unsynced_ = true;
    Status s = file_->write(at, &eof, 1);
    if (s) s = file_->truncate(at + 1);
    if (!s) return ioError(s, EG_WRITE, EDBF_WRITE);
    return Status::ok();
}

Status DbfFile::corrupt(const std::string& what) const {
    return Status::fail(EG_CORRUPTION, EDBF_CORRUPT, 0, path_).withDetail(what);
}

Status DbfFile::ioError(const Status& s, int gen, int sub) const {
    return Status::fail(gen, sub, dosCode(s.osCode), path_).withDetail(s.operation);
}

}  // namespace dbf
