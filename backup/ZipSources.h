#pragma once
// The zip library's sources over the file seam: every byte of an archive and
// of the files put into one is read and written through dbf::Env::current(),
// so archives are made private, synced and fault-tested like every other file
// of the program, and the library makes no file of its own.
#include <zip.h>

#include <cstdint>
#include <functional>
#include <string>

namespace backup {

// The archive at a file-system path, to read or to write anew. Written, it
// is created readable by its owner only and forced to disk before the
// library's close answers success; a write that is rolled back removes it.
zip_source_t* archiveSource(const std::string& path, zip_error_t* error);

// A file of `size` bytes to archive; onRead gets the bytes read so far.
zip_source_t* fileSource(const std::string& path, uint64_t size, std::function<void(uint64_t)> onRead,
                         zip_error_t* error);

}  // namespace backup
