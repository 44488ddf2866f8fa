#pragma once
// Moving the editor's cursor for commands that are not clicks: selecting a cell by its grid index, and
// putting the cursor and the focus back on the highlighted cell after a window or command took them away.
// The highlighted cell is found by its colour, the one mark of the selection that every window shows.
#include <cstdint>

namespace editor {

// Back colours (&HBBGGRR) of the cell pictures.
constexpr uint32_t HighlightColour = 0xC0C000;
constexpr uint32_t ContactBackColour = 0xFFFFFF;
constexpr uint32_t ConnectionBackColour = 0xE0E0E0;
constexpr uint32_t CoilBackColour = 0xFFFFC0;

// The visible cell that shows grid column `column` of visible row `row`, its kind a model::CellKind: both
// cells of a contact position show the contact, the three coil cells the coil.
struct VisibleCell {
    int16_t kind;
    int16_t index;
};
VisibleCell visibleCellOf(int column, int row);

// Scrolls the page so that grid cell `cellIndex` is visible and selects its contact, connection or coil;
// false, changing nothing, for an index outside 0..2998.
bool SelectCellByIndex(int16_t cellIndex);

// Repaints the selected cell in its normal colour; the cursor stays on it.
void RepaintSelectedCell();

// Records in HighlightedCellKind and HighlightedCellIndex the first cell picture in HighlightColour;
// when none is, both keep their values.
void FindHighlightedCell();
// Selects that cell picture again, gives it the focus and runs its click.
void ReselectHighlightedCell();

// The 1-based index of the pressed category button of the palette, 0 when none is pressed.
uint8_t GetPressedPaletteButton();

} // namespace editor
