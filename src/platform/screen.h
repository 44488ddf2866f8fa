#pragma once
// The primary screen's size in pixels and its logical DPI. Tests set another screen.
#include <optional>

namespace platform {

struct ScreenInfo {
    int width = 0;
    int height = 0;
    double dpiX = 96;
    double dpiY = 96;
};

ScreenInfo screen();
void setScreenOverride(std::optional<ScreenInfo> info);
// The screen a test set, if any.
std::optional<ScreenInfo> screenOverride();

// The DPI at which the fonts resolve their point sizes to pixels: the primary screen's logical DPI as Qt
// draws at it, whatever screen a test set. A desktop that raises its font DPI without scaling the screen
// makes it more than 96; Qt's own scaling leaves it at 96 and magnifies every pixel instead.
double fontDpi();

} // namespace platform
