#pragma once
// Installs a file seam while alive; the real one comes back even when an assertion leaves the
// scope early.
#include "dbf/FileSeam.h"

namespace test_support {

struct SeamGuard {
    explicit SeamGuard(dbf::Env* env) { dbf::Env::setCurrent(env); }
    ~SeamGuard() { dbf::Env::setCurrent(nullptr); }
    SeamGuard(const SeamGuard&) = delete;
    SeamGuard& operator=(const SeamGuard&) = delete;
};

}  // namespace test_support
