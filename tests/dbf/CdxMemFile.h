#pragma once
// In-memory dbf::File for the index tests: the bytes live in a shared buffer
// so a test can reopen, inspect or damage them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dbf/FileSeam.h"

namespace cdxtest {

using Bytes = std::shared_ptr<std::vector<uint8_t>>;

class MemFile : public dbf::File {
public:
    explicit MemFile(Bytes bytes, std::string path = "TEST.CDX")
        : bytes_(std::move(bytes)), path_(std::move(path)) {}

    dbf::Status read(uint64_t off, void* buf, size_t len, size_t* got) override {
        *got = 0;
        // A read past the end is no error but a short count: with 100 bytes held, 512 bytes asked
        // at offset 64 give *got = 36, and at offset 100 give 0 with buf left untouched.
        if (off < bytes_->size()) {
            *got = std::min<uint64_t>(len, bytes_->size() - off);
            std::memcpy(buf, bytes_->data() + off, *got);
        }
        return dbf::Status::ok();
    }
    dbf::Status write(uint64_t off, const void* buf, size_t len) override {
        // A write beyond the end grows the buffer first, and resize fills the gap between the old
        // end and off with zeros.
        if (bytes_->size() < off + len) bytes_->resize(off + len);
        std::memcpy(bytes_->data() + off, buf, len);
        return dbf::Status::ok();
    }
    dbf::Status size(uint64_t* out) override {
        *out = bytes_->size();
        return dbf::Status::ok();
    }
    dbf::Status truncate(uint64_t size) override {
        bytes_->resize(size);
        return dbf::Status::ok();
    }
    dbf::Status sync() override { return dbf::Status::ok(); }
    dbf::Status shareLock(dbf::ShareLock, bool* acquired) override {
        *acquired = true;
        return dbf::Status::ok();
    }
    dbf::Status lockRange(uint64_t, uint64_t, bool, bool* acquired) override {
        *acquired = true;
        return dbf::Status::ok();
    }
    dbf::Status unlockRange(uint64_t, uint64_t) override { return dbf::Status::ok(); }
    // The buffer's address acts as the inode, so wrappers over one buffer report the same file and
    // a copied buffer reports another.
    dbf::Status identity(uint64_t* dev, uint64_t* ino) override {
        *dev = 0;
        *ino = uint64_t(reinterpret_cast<uintptr_t>(bytes_.get()));
        return dbf::Status::ok();
    }
    const std::string& path() const override { return path_; }

private:
    Bytes bytes_;
    std::string path_;
};

inline Bytes newBytes() {
    return std::make_shared<std::vector<uint8_t>>();
}

// A file that cannot be read fails the test (and gives no bytes).
inline Bytes loadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) ADD_FAILURE() << "cannot read " << path;
    auto b = newBytes();
    b->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return b;
}

inline std::unique_ptr<dbf::File> memFile(Bytes b, std::string path = "TEST.CDX") {
    return std::make_unique<MemFile>(std::move(b), std::move(path));
}

}  // namespace cdxtest
