#pragma once
// Keeping the frame's commands in step with what the user may do now, and the one table of the toolbar's
// buttons: what each shows and the command it runs.
#include <span>

namespace editor_menus {

// What a toolbar button does when clicked.
enum class ButtonClick { Nothing, TriggersItem, Undo, Redo };

struct ToolbarButton {
    const char* key;      // "|" for a separator
    const char* picture;  // image-list key
    const char* toolTip;  // until the captions of the current language replace it
    const char* menuItem; // the menu item whose command and caption it shares; nullptr for none
    ButtonClick click;
    bool tipFollowsItem; // the tool tip is the item's caption as it stands
};

// The buttons from left to right.
std::span<const ToolbarButton> toolbarButtons();
// The button of a key; nullptr for a key the toolbar does not have.
const ToolbarButton* toolbarButtonOfKey(const char* key);

// Gives each toolbar button the caption of its menu item, in the current language, as its tool tip.
void SetToolbarToolTips();

// Maximises the frame and tiles its client area: the ladder window at the top left, the errors panel under
// it, the palette to the right. Windows that are not there are left out.
void ArrangeMainWindows();
// Tiles the client area again for the frame's size once a window manager has maximised it.
void TileMaximisedFrame();

// Edit > Cut, Copy and Paste and their buttons; never enabled while a simulation runs.
void EnableClipboardCommands(bool enabled);
// A connection cell offers no cut, copy or paste and no cell items.
void DisableClipboardCommands();

// Switches the frame between editing (true) and a running simulation or device operation (false): the
// editing commands take the state, the stop command and the simulated screens the opposite.
void EnableMainCommands(bool enabled);

} // namespace editor_menus
