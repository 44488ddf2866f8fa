#pragma once
// The ladder window's symbol style ("view mode" 0, 1 or 2), chosen with the three items of the main
// frame's View > Edit Mode menu and kept in the per-user settings store between runs. The checked states
// of the items live here; the frame's menu mirrors them.
#include <array>

namespace model {

constexpr int kViewModes = 3;

struct ViewModeMenu {
    // Checked states of mnuViewEditModeMode(0..2).
    std::array<bool, kViewModes> mnuViewEditModeModeChecked{true, false, false};
};

ViewModeMenu& viewModeMenu();

// Stores the checked item's mode ("1", "2", else "0").
void SaveViewMode();
// Checks the item of the stored mode: 1 or 2 their item, any other number item 0. A stored text that
// is not a number counts as mode 0, so that a spoiled setting cannot stop the start-up.
void LoadViewMode();

} // namespace model
