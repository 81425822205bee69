/*
 * Answers screen size, DPI and double-click time, each from its override when one is set,
 * otherwise from Qt at the moment of the call. The overrides are shared by the whole process. They
 * stay in force until set to nullopt.
 */
#include "kit/Screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>

#include <cmath>

namespace kit {
namespace {

std::optional<QSize> sizeOverride;
std::optional<int> dpiOverride;
std::optional<int> doubleClickOverride;

// Rounds to the nearest whole DPI, 95.6 becoming 96; zero or a negative value counts as unknown.
int dpiOf(double value) {
    return value > 0 ? static_cast<int>(std::lround(value)) : 96;
}

}  // namespace

QSize primaryScreenSize() {
    if (sizeOverride) return *sizeOverride;
    // Null when Qt has no screen, hence the fixed fallback size.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

int screenDpiX() {
    if (dpiOverride) return *dpiOverride;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? dpiOf(screen->logicalDotsPerInchX()) : 96;
}

int screenDpiY() {
    if (dpiOverride) return *dpiOverride;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? dpiOf(screen->logicalDotsPerInchY()) : 96;
}

int doubleClickMs() {
    if (doubleClickOverride) return *doubleClickOverride;
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

void overrideDoubleClickMs(std::optional<int> ms) {
    doubleClickOverride = ms;
}

void overrideScreenSize(std::optional<QSize> size) {
    sizeOverride = size;
}
void overrideScreenDpi(std::optional<int> dpi) {
    dpiOverride = dpi;
}

}  // namespace kit
