#pragma once
// Screen metrics of the primary screen and the double-click time, replaceable in tests.
#include <QSize>

#include <optional>

namespace kit {

// Size in pixels of the primary screen (the test override when one is set).
QSize primaryScreenSize();
// Logical dots per inch of the primary screen, 96 when unknown.
int screenDpiX();
int screenDpiY();

// The system's double-click time in milliseconds.
int doubleClickMs();

// Test overrides; nullopt returns to the real screen.
void overrideScreenSize(std::optional<QSize> size);
void overrideScreenDpi(std::optional<int> dpi);
void overrideDoubleClickMs(std::optional<int> ms);

}  // namespace kit
