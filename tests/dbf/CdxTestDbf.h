/*
 * Parses a DBF file held whole in memory and serves its records as views on which key expressions
 * can be evaluated. load must succeed first, since it finds the header length, record length and
 * field offsets that the later calls use. A test takes raw bytes from record, wraps them in a
 * TestRecord with the table and an alias, and passes that to a KeyExpr; toHex then makes the key
 * comparable with text.
 */
#pragma once
// A minimal DBF reader for the index tests (fields and raw records only), so
// that the index side can be tested on the reference tables by itself.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dbf/Collation.h"
#include "dbf/KeyExpr.h"

namespace cdxtest {

struct TestField {
    std::string name;
    char type;
    int width, decimals, offset;
};

class TestDbf {
public:
    bool load(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes_.size() < 32) return false;
        headerLen_ = u16(8);
        recordLen_ = u16(10);
        // Byte 0 of a record is the deletion flag, so the first field starts at 1. Offsets count
        // from the start of the record, flag included.
        int offset = 1;
        // Field descriptors are 32 bytes each and follow the 32-byte file header; a 0x0D byte or
        // the header length ends the list.
        for (size_t p = 32; p + 32 <= headerLen_ && uint8_t(bytes_[p]) != 0x0D; p += 32) {
            TestField f;
            f.name = std::string(bytes_.data() + p, strnlen(bytes_.data() + p, 11));
            f.type = bytes_[p + 11];
            f.width = uint8_t(bytes_[p + 16]);
            f.decimals = uint8_t(bytes_[p + 17]);
            // A character field has no decimals, so that byte holds the high part of its width: 44
            // with 1 in the decimals byte means 44 + 256 = 300.
            if (f.type == 'C') {
                f.width += f.decimals * 256;
                f.decimals = 0;
            }
            f.offset = offset;
            offset += f.width;
            fields_.push_back(f);
        }
        // The count comes from the file size, not from the header's own counter; the division
        // drops a trailing end mark shorter than a record.
        count_ = (bytes_.size() - headerLen_) / recordLen_;
        return true;
    }
    size_t count() const { return count_; }
    const std::vector<TestField>& fields() const { return fields_; }
    // Record bytes (1-based); recno 0 gives the blank record.
    std::string record(size_t recno) const {
        if (recno == 0) return std::string(recordLen_, ' ');
        return bytes_.substr(headerLen_ + (recno - 1) * recordLen_, recordLen_);
    }

private:
    // Little-endian; the casts stop bytes above 0x7F from being sign-extended when char is signed.
    unsigned u16(size_t at) const { return uint8_t(bytes_[at]) | (uint8_t(bytes_[at + 1]) << 8); }
    std::string bytes_;
    size_t headerLen_ = 0, recordLen_ = 0, count_ = 0;
    std::vector<TestField> fields_;
};

// RecordView over one raw record of a TestDbf.
class TestRecord : public dbf::RecordView {
public:
    // The table is held by reference and must outlive this view, while the record bytes are owned
    // here.
    TestRecord(const TestDbf& dbf, std::string alias, std::string bytes)
        : dbf_(dbf), alias_(std::move(alias)), bytes_(std::move(bytes)) {}
    std::string_view alias() const override { return alias_; }
    bool field(std::string_view name, dbf::FieldRef* out) const override {
        // Only the asked name is put in upper case, so a match relies on the file storing its
        // field names that way.
        std::string up = dbf::collation::upper(name);
        for (const auto& f : dbf_.fields())
            if (f.name == up) {
                out->type = f.type == 'C' || f.type == 'N' || f.type == 'D' || f.type == 'L'
                                ? dbf::FieldType(f.type)
                                : dbf::FieldType::Other;
                out->width = f.width;
                out->decimals = f.decimals;
                // The result points into bytes_, so it is valid only as long as this TestRecord.
                out->bytes = std::string_view(bytes_).substr(size_t(f.offset), size_t(f.width));
                return true;
            }
        return false;
    }

private:
    const TestDbf& dbf_;
    std::string alias_;
    std::string bytes_;
};

inline std::string toHex(std::string_view s) {
    static const char* d = "0123456789ABCDEF";
    std::string out;
    // Taking each byte as unsigned keeps the table index between 0 and 15 for bytes above 0x7F
    // too: 0xE1 gives "E1".
    for (unsigned char c : s) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

}  // namespace cdxtest
