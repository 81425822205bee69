#pragma once
// The hourglass while a preview makes its files or prints: set for the guard's lifetime, so that
// a failure that leaves the work early still gives the cursor back.
#include <QApplication>

namespace printing {

struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace printing
