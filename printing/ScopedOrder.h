#pragma once
// A read of a table in an order of its own: the order is selected with the read's scope (none
// clears it) and, at the end, that scope is cleared again before the table's previous order, the
// scope of that order, its record and the selected work area are put back. So no scope is left
// behind on a tag the table was not in before.
#include <QString>

#include <optional>

#include "runtime/Database.h"

namespace printing {

class ScopedOrder {
public:
    ScopedOrder(runtime::WorkArea& area, const QString& tag, const std::optional<QString>& scope);
    ~ScopedOrder();
    ScopedOrder(const ScopedOrder&) = delete;
    ScopedOrder& operator=(const ScopedOrder&) = delete;

private:
    runtime::PositionGuard keep_;
    runtime::WorkArea& area_;
};

}  // namespace printing
