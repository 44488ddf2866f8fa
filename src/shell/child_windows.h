#pragma once
// The frame's reach into the windows it holds: the ladder window, the program-errors panel and the function
// selector palette. Each window connects its entries when it loads; an entry without a window is skipped,
// so the frame's own commands work whichever of its windows exist.
#include <cstdint>
#include <functional>

namespace shell {

struct ChildWindows {
    // Ladder window.
    std::function<void(bool withCheck)> RefreshLadderPage;
    std::function<void(int value)> SetVScroll;
    std::function<void()> menu_prog_errs_Click;
    std::function<void()> Diselect_NumberBar;
    std::function<void()> ReselectHighlightedCell;
    std::function<void(int index)> Pict_contact_Click;
    std::function<void(int index)> mnuEditProperties_Click;
    // Program check and its panel.
    std::function<void()> CheckProgram;
    std::function<void()> RefreshErrorsPanel;
    // Palette.
    std::function<void()> ResetPalette;
    std::function<void(bool visible)> ShowPalette;
    // Grows (or with a negative amount shrinks) the errors panel and the palette when the toolbar hides.
    std::function<void(int twips)> GrowPanels;
};

ChildWindows& childWindows();

template <typename F, typename... Args> void callIfConnected(const F& entry, Args&&... args) {
    if (entry)
        entry(std::forward<Args>(args)...);
}

} // namespace shell
