#pragma once
// Keeping the frame's commands in step with what the user may do now.
namespace editor_menus {

// Gives each toolbar button the caption of its menu item, in the current language, as its tool tip.
void SetToolbarToolTips();

// Maximises the frame and tiles its client area: the ladder window at the top left, the errors panel under
// it, the palette to the right. Windows that are not there are left out.
void ArrangeMainWindows();

// Edit > Cut, Copy and Paste and their buttons; never enabled while a simulation runs.
void EnableClipboardCommands(bool enabled);
// A connection cell offers no cut, copy or paste and no cell items.
void DisableClipboardCommands();

// Switches the frame between editing (true) and a running simulation or device operation (false): the
// editing commands take the state, the stop command and the simulated screens the opposite.
void EnableMainCommands(bool enabled);

} // namespace editor_menus
