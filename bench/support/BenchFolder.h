// Where the benchmarks that write large tables put their files, and their end.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace bench {

// $NODIRA_BENCH_DIR, else /dev/shm when present (the files in memory, so that
// the disk's speed stays out of the figures), else the temp folder.
inline std::string benchBase() {
    if (const char* env = std::getenv("NODIRA_BENCH_DIR")) return env;
    return std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
}

// A new folder of this run under benchBase(), named <prefix>-XXXXXX.
inline std::string newRunFolder(const std::string& prefix) {
    std::string name = benchBase() + "/" + prefix + "-XXXXXX";
    if (!::mkdtemp(name.data())) {
        std::perror(name.c_str());
        std::abort();
    }
    return name;
}

// The run's folder removed at the end, unless $NODIRA_BENCH_KEEP asks to keep
// it (to compare the files of two builds).
inline void removeUnlessKept(const std::string& folder) {
    if (std::getenv("NODIRA_BENCH_KEEP")) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace bench
