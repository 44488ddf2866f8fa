#pragma once
// Keeping the frame's commands in step with what the user may do now.
namespace GlobalFunctions {

// Gives each toolbar button the caption of its menu item, in the current language, as its tool tip.
void SetToolbarToolTips();

} // namespace GlobalFunctions
