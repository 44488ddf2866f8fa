#pragma once
// Keeping the frame's commands in step with what the user may do now.
namespace GlobalFunctions {

// Gives each toolbar button the caption of its menu item, in the current language, as its tool tip.
void SetToolbarToolTips();

// Maximises the frame and tiles its client area: the ladder window at the top left, the errors panel under
// it, the palette to the right. Windows that are not there are left out.
void ArrangeMainWindows();

} // namespace GlobalFunctions
