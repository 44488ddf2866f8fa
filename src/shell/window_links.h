#pragma once
// The links from the program's modules to its windows: the main frame's commands and caption, the ladder
// window, the program-errors panel and the function selector palette. Each window connects its entries
// when it exists; an entry without its window is skipped, so the model, its history and the frame's own
// commands work whichever windows are there (and in tests without any).
#include <QString>

#include <cstdint>
#include <functional>

namespace shell {

struct WindowLinks {
    // Main frame.
    std::function<void(const QString& caption)> SetCaption;
    std::function<void(bool undoEnabled, bool redoEnabled)> EnableUndoRedoItems;
    std::function<void(bool undoEnabled, bool redoEnabled)> EnableUndoRedoButtons;
    // Ladder window.
    std::function<void(bool withCheck)> RefreshLadderPage;
    std::function<void(int value)> SetVScroll1;
    std::function<void()> menu_prog_errs_Click;
    std::function<void()> Diselect_NumberBar;
    std::function<void()> FindHighlightedCell;
    // Selects the cell named by HighlightedCellKind and HighlightedCellIndex again.
    std::function<void()> ReselectHighlightedCell;
    std::function<void()> DeselectPresentCell;
    std::function<void(int16_t cellIndex)> SelectCellByIndex;
    std::function<void(int index)> Pict_contact_Click;
    std::function<void(int index)> mnuEditProperties_Click;
    // Enables or disables the ladder grid container Picture4.
    std::function<void(bool enabled)> EnablePicture4;
    // Starts BlinkTimer, which enables Picture4 again when it fires.
    std::function<void()> StartBlinkTimer;
    // Program check, its panel and the compiler.
    std::function<void()> CheckProgram;
    std::function<void()> RefreshErrorsPanel;
    std::function<void()> WriteCompileDump;
    // Palette.
    std::function<void()> ResetPalette;
    // Shows the palette, or hides it and gives its width to the ladder window once the frame is ready.
    std::function<void(bool visible)> ShowPalette;
    std::function<void()> Form2_Activate;
    std::function<uint8_t()> GetPressedPaletteButton;
    std::function<void(uint8_t button)> PressPaletteButton;
    // Grows (or with a negative amount shrinks) the errors panel and the palette when the toolbar hides.
    std::function<void(int twips)> GrowPanels;
};

WindowLinks& windowLinks();

template <typename F, typename... Args> void callIfConnected(const F& entry, Args&&... args) {
    if (entry)
        entry(std::forward<Args>(args)...);
}

} // namespace shell
