#pragma once
// The kit's counting wait box over a long step measured in bytes: the bar
// and the count go in whole MiB of the work, so a large folder moves smoothly
// and a small one still shows its bar.
#include <QString>

#include <cstdint>
#include <functional>

#include "backup/Backup.h"

namespace backup {

// Runs action under the wait box; action reports the bytes of totalBytes done.
void waitOverBytes(const QString& text, const QString& title, uint64_t totalBytes,
                   const std::function<void(const ByteProgress&)>& action);

}  // namespace backup
