#include "printing/ScopedOrder.h"

#include "runtime/RuntimeError.h"

namespace printing {

ScopedOrder::ScopedOrder(runtime::WorkArea& area, const QString& tag, const std::optional<QString>& scope)
    : keep_(area), area_(area) {
    area_.setOrder(tag);
    if (scope)
        area_.setScope(*scope);
    else
        area_.clearScope();
}

ScopedOrder::~ScopedOrder() {
    try {
        area_.clearScope();
    } catch (const runtime::RuntimeError&) {
        // The position is put back all the same (keep_), as far as the table lets it.
    }
}

}  // namespace printing
