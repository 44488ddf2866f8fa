#pragma once
// Drawing the ladder window's page. Every cell is drawn whole from the grid each time (clear to the back
// colour, then the wires and symbols of the current edit mode), so any cell can be redrawn at any moment
// in any colour: the page refresh, the selection, a simulation's run states and printing all use the same
// three Show...Cell procedures. Coordinates are the cell picture's pixels, rounded halves to even.
#include <QString>

#include "model/run_time_error.h"

#include <cstdint>

namespace editor {

class CellPicture;

// The colours that printing exchanges for its own while it captures pages.
struct LadderColours {
    uint32_t LadderLineColour = 0xFF0000; // wires and symbols
    uint32_t EmptyCellColour = 0xE0E0E0;  // connection cells in a page refresh
};

LadderColours& ladderColours();

// The factor symbol sizes are multiplied by: screen height / 768, the reciprocal of ScreenScaleFactor
// (1 while no window has measured the screen).
double DrawingScale();

enum class EditMode { Letters, PlcSymbols, ElectricalSymbols };
// The checked item of View > Edit Mode; electrical symbols when none is checked.
EditMode currentEditMode();

// The label of a contact or coil element: its letter (lower case for a normally-closed contact, Ø and ø
// for a time switch) and operand - 209. A code that gives no character raises InvalidCall.
QString elementLabelText(int16_t code, int16_t operand);

// A ladder value that cannot be drawn (a code without a character, a coil function without a glyph) is told
// once per program: the page is drawn again at every refresh, scroll and edit, and the user must be able to
// go on working and mend the value.
bool isUndrawableValue(const model::RunTimeError& error);
void reportDrawingFault(const model::RunTimeError& error);
// A new program starts with nothing told.
void forgetDrawingFaults();

// Runs one drawing of cells; a value that cannot be drawn ends that drawing where it stands and is told as
// above, so that no open, undo, selection or refresh lets it escape. Other errors go on to the caller.
template <typename Draw> void drawTrapped(Draw draw) {
    try {
        draw();
    } catch (const model::RunTimeError& error) {
        if (!isUndrawableValue(error))
            throw;
        reportDrawingFault(error);
    }
}

// Redraws the visible page: line numbers and comments, every cell in its normal colour (so the highlight
// goes), the element comments, and with withChecks = -1 the program check. A step that fails is reported
// in a box and the next step runs.
void RefreshLadderPage(int16_t withChecks);
void RefreshLineLabels();
void RefreshLineLabel(int16_t line);
void RefreshContactCells(double scale);
void RefreshConnectionCells(double scale);
void RefreshCoilCells(double scale);

// The primitives. Each clears the picture to the back colour before it draws.
void DrawEmptyCell(editor::CellPicture& picture, uint32_t backColour, uint32_t lineColour, bool withVertical);
void DrawConnectCell(editor::CellPicture& picture, uint32_t backColour, uint32_t lineColour, int16_t bits);
void DrawGapCell(editor::CellPicture& picture, uint32_t backColour, uint32_t lineColour, double gap);
void DrawWireCell(editor::CellPicture& picture, uint32_t backColour, uint32_t lineColour);
void DrawCoilSymbol(editor::CellPicture& picture, uint32_t backColour, uint32_t lineColour, double scale);
void DrawNOContactPlc(editor::CellPicture& picture, uint32_t backColour, uint32_t lineColour, double scale);
void DrawNCContactPlc(editor::CellPicture& picture, uint32_t backColour, uint32_t lineColour, double scale);
void DrawNOContactElec(editor::CellPicture& picture, uint32_t backColour, uint32_t lineColour, double scale);
void DrawNCContactElec(editor::CellPicture& picture, uint32_t backColour, uint32_t lineColour, double scale);

// One visible cell of the ladder window on the given back colour. An index outside the page raises
// SubscriptOutOfRange, a coil function without a glyph ElementNotFound; both reach the caller. Without a
// ladder window there is nothing to draw.
void ShowContactCell(int16_t index, uint32_t backColour, double scale);
void ShowConnectionCell(int16_t index, uint32_t backColour, double scale);
void ShowCoilCell(int16_t line, uint32_t backColour, double scale);

// The element comments under the visible contacts and coils. An element number outside its family ends
// the refresh there: that label and the ones after it keep their texts.
void ShowElementNames();

} // namespace editor
