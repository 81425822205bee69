#pragma once
// A DBF table file as the runtime's DBF layer writes it.
//
// Layout (all integers little-endian):
//   header, 32 bytes: 0 version (0x03), 1-3 date of last update (year-1900,
//     month, day), 4 record count, 8 header length (32 + 32*n + 2), 10 record
//     length (1 + sum of widths), 28 flags (bit 0: production index), 29 code
//     page mark; the rest 0.
//   n field descriptors, 32 bytes each: 0 name (11, NUL padded, upper case),
//     11 type, 16 width (C: low byte), 17 decimals (C: high byte of the width).
//   0x0D 0x00, then the records at header length + (recno-1) * record length:
//     deletion flag (' ' or '*') and the fields with no separators.
//   0x1A after the last record, written at close in exclusive use only: a table
//   appended to in shared use ends just after its last record. Readers take both.
// The record count used for navigation is (file size - header length) /
// record length; the header count is only for checks that a file was cut.
// A header whose lengths disagree with its descriptors is refused at opening,
// and so is, for writing, one that counts more records than the file holds.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbf/FileSeam.h"
#include "dbf/Status.h"

namespace dbf {

// A field as given to create().
struct FieldDefinition {
    std::string name;
    char type = 'C';
    int width = 0;
    int decimals = 0;
};

// A field as read from the descriptors.
struct FieldInfo {
    std::string name;  // upper case, as stored
    char type = 'C';   // raw type byte
    uint16_t width = 0;
    uint8_t decimals = 0;
    uint32_t offset = 0;  // in the record, the deletion flag being byte 0

    // C, N, D and L are read and written; every other type is "another type".
    bool known() const { return type == 'C' || type == 'N' || type == 'D' || type == 'L'; }
};

// What an open area wants from the file.
enum class Access { ReadOnly, ReadWrite };

class DbfFile {
public:
    static constexpr uint8_t kVersion = 0x03;
    static constexpr size_t kHeaderSize = 32;
    static constexpr size_t kFieldSize = 32;

    // Writes an empty table (replacing any file of that name): header,
    // descriptors, 0x0D 0x00 and the end byte.
    static Status create(Env* env, const std::string& path, const std::vector<FieldDefinition>& fields);

    // Opens with the share lock of the mode (flock); a refused share is the
    // "network error" result with os code 32.
    static Status open(Env* env, const std::string& path, Access access, ShareLock share,
                       std::unique_ptr<DbfFile>* out);

    ~DbfFile();

    const std::string& path() const { return path_; }
    File* file() const { return file_.get(); }
    bool readOnly() const { return access_ == Access::ReadOnly; }
    ShareLock share() const { return share_; }

    uint8_t version() const { return static_cast<uint8_t>(header_[0]); }
    uint16_t headerLength() const { return headerLength_; }
    uint16_t recordLength() const { return recordLength_; }
    uint32_t headerCount() const;  // bytes 4..7 as last read or written
    bool productionFlag() const { return (static_cast<uint8_t>(header_[28]) & 1) != 0; }
    const std::vector<FieldInfo>& fields() const { return fields_; }
    // Position (0-based) of a field by name, case-insensitive; -1 when absent.
    int fieldIndex(const std::string& name) const;
    // True when every field is C/N/D/L and the version is 0x03: records may be written.
    bool writable() const { return writable_; }

    // (file size - header length) / record length, after flush().
    Status countRecords(uint32_t* out);
    // In exclusive use a run of consecutive reads is served from one larger
    // read ahead, dropped by any write.
    Status readRecord(uint32_t recno, std::string* record);
    Status readFlag(uint32_t recno, char* flag);  // the deletion flag alone
    Status writeRecord(uint32_t recno, const std::string& record);
    // Writes a new record just after the last one. In exclusive use nobody
    // else reads the file, so the write is held back and joined with the
    // appends that follow (and rewrites of those records) into one write,
    // made by flush() before any other access: reads, the record count, other
    // writes, the end mark, sync(), close. Callers of file() that read the
    // records directly call countRecords() or flush() first.
    Status appendRecord(uint32_t recno, const std::string& record);
    // Writes whole records just after the last one (the first is recno), in
    // one write, after any held back. Exclusive use only.
    Status appendRecords(uint32_t recno, std::string_view records);
    // Writes the held-back appends. A failure is the write error it is and the
    // records stay held, so a later flush tries them again.
    Status flush();
    // A record of blanks, deletion flag included.
    std::string blankRecord() const { return std::string(recordLength_, ' '); }

    // Rewrites the 32-byte header with this count and today's date, keeping
    // the other bytes as read.
    Status writeHeader(uint32_t count);
    void setProductionFlag(bool on);
    // Writes 0x1A after record `count` and cuts the file just after it.
    Status writeEndMark(uint32_t count);
    // Writes held-back appends, then forces the file to disk if this object
    // wrote to it since the last sync (a clean file costs nothing).
    Status sync();

    // Error helpers naming this file.
    Status corrupt(const std::string& what) const;
    Status ioError(const Status& s, int gen, int sub) const;

private:
    DbfFile() = default;
    Status parseHeader(uint64_t fileSize);
    Status checkRecordsPresent();

    std::string path_;
    Access access_ = Access::ReadOnly;
    ShareLock share_ = ShareLock::Shared;
    std::unique_ptr<File> file_;
    std::string header_;  // the 32 header bytes
    uint16_t headerLength_ = 0;
    uint16_t recordLength_ = 0;
    std::vector<FieldInfo> fields_;
    bool writable_ = false;

    bool exclusive() const { return share_ == ShareLock::Exclusive; }
    uint64_t offsetOf(uint32_t recno) const { return headerLength_ + uint64_t(recno - 1) * recordLength_; }
    Status readAhead(uint32_t recno);

    // Held-back appends (exclusive use): records pendingFirst_ .. + pendingCount_ - 1.
    std::string pending_;
    uint32_t pendingFirst_ = 0;
    uint32_t pendingCount_ = 0;
    bool unsynced_ = false;  // written since the last sync
    // Read ahead (exclusive use): records aheadFirst_ .. + aheadCount_ - 1 as in the file.
    std::string ahead_;
    uint32_t aheadFirst_ = 0;
    uint32_t aheadCount_ = 0;
    uint32_t lastRead_ = 0;  // record of the last readRecord, to see a sequential run
};

// Today's date as the header stores it (year - 1900, month, day); tests may fix it.
struct HeaderDate {
    int year, month, day;
};
HeaderDate headerToday();
void setHeaderDateForTests(const HeaderDate* fixed);  // nullptr: the clock again

}  // namespace dbf
