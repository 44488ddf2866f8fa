#pragma once
// The primary screen's height in pixels, which sets the control's scale factor. Tests set another height.
#include <optional>

namespace keyboard {

int primaryScreenHeight();
void setScreenHeightOverride(std::optional<int> height);

} // namespace keyboard
