// A benchmark that goes on after a failed step measures nothing: it stops there.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "dbf/Status.h"

namespace bench {

inline void must(const dbf::Status& status) {
    if (status.isOk()) return;
    std::fprintf(stderr, "step failed: %s %s (%d/%d)\n", status.fileName.c_str(), status.detail.c_str(),
                 status.genCode, status.subCode);
    std::abort();
}

}  // namespace bench
