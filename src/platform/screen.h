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

} // namespace platform
