#include "editor/tool_placing.h"
#include "editor/undo_commands.h"

#include "editor/block_freeing.h"
#include "editor/editor_state.h"
#include "editor/element_codes.h"
#include "model/block_fields.h"
#include "model/palette_state.h"
#include "model/program_model.h"
#include "model/undo_redo.h"
#include "model/window_links.h"
#include "runtime/run_state.h"

#include <algorithm>

namespace {

using model::kCellsPerLine;
using model::kEmptyCell;
using model::kJoiningLink;

constexpr int16_t kLeftBit = 1;
constexpr int16_t kUpBit = 2;
constexpr int16_t kRightBit = 4;
constexpr int kBottomVisibleRow = 9;
constexpr int kPaletteRows = 16;
constexpr uint32_t kPaletteRowBackColour = 0xFFFFFF;

// A cell outside the grid or a number outside its table ends the placing where it stands, as any run-time
// error inside it does: the error is dropped and nothing is reported.
struct PlacingFault {};

int16_t& cellAt(int index) {
    if (index < 0 || index >= model::kLadderCells)
        throw PlacingFault{};
    return model::program().LadderGrid[index];
}

// The connection cell left of a placed element gets its wire. A cell that a link comes down into already
// carries the current, so it only needs the segment towards the element; true then, and the wiring ends.
bool wireFromLeft(int connectionCell) {
    int16_t& cell = cellAt(connectionCell);
    if (cell & kUpBit) {
        cell = int16_t(cell | kRightBit);
        return true;
    }
    cell = int16_t(cell | kLeftBit | kRightBit);
    return false;
}

// An empty contact position between the wire and the element becomes a straight wire.
bool fillWithJoiningLink(int codeCell) {
    if (cellAt(codeCell + 1) != kEmptyCell)
        return false;
    cellAt(codeCell) = kJoiningLink;
    cellAt(codeCell + 1) = kJoiningLink;
    return true;
}

// The block of the replaced element is freed unless the new element names the same block, in either of
// its forms: then the block stays in use with its settings.
void writeElement(int codeCell, int16_t code, int16_t operand) {
    const int16_t oldCode = cellAt(codeCell);
    const int16_t oldOperand = cellAt(codeCell + 1);
    const bool sameElement = oldCode == code && oldOperand == operand;
    if (!sameElement && !editor::isSameBlock(oldCode, oldOperand, code, operand))
        editor::freeBlockOfElementAt(codeCell);
    cellAt(codeCell) = code;
    cellAt(codeCell + 1) = operand;
}

void wireContactToTheLeft(int codeCell) {
    switch (codeCell % kCellsPerLine) {
    case 3:
        wireFromLeft(codeCell - 1);
        break;
    case 6:
        if (wireFromLeft(codeCell - 1))
            break;
        if (fillWithJoiningLink(codeCell - 3))
            wireFromLeft(codeCell - 4);
        break;
    default:
        break;
    }
}

void placeContact(const editor::EditorState& cursor, const model::PaletteState& tool) {
    if (tool.ToolElementCode == model::kTextMessageX)
        return;
    const int g = (cursor.TopLine + cursor.SelCellIndex / 3) * kCellsPerLine + (cursor.SelCellIndex % 3) * 3;
    writeElement(g, tool.ToolElementCode, tool.ToolOperand);
    int16_t& connection = cellAt(g + 2);
    connection = int16_t(connection | kLeftBit);
    wireContactToTheLeft(g);
}

bool placedAsCoil(int16_t family) {
    switch (family) {
    case model::kTimersFamily:
    case model::kCountersFamily:
    case model::kOutputsFamily:
    case model::kAuxRelaysFamily:
    case model::kTextMessagesFamily:
    case model::kHourMetersFamily:
        return true;
    default:
        return false;
    }
}

// A message that was never written (all zero bytes) starts as blanks once a coil shows it.
void blankUnwrittenTextMessage(int16_t operand) {
    const int message = operand - model::kOperandBase;
    if (message < 0 || message >= model::kTextMessages)
        throw PlacingFault{};
    auto& cells = model::program().TextMessageData[message];
    if (std::all_of(cells.begin(), cells.end(), [](uint8_t c) { return c == model::TextCell::Cleared; }))
        cells.fill(model::TextCell::Blank);
}

void setCoilFunctionFor(int functionCell, int16_t code, int16_t operand) {
    switch (code) {
    case model::kTimerT:
        cellAt(functionCell) = model::kCoilTrigger;
        break;
    case model::kCounterC:
        cellAt(functionCell) = model::kCoilCount;
        break;
    case model::kHourMeterH:
        cellAt(functionCell) = model::kCoilEnable;
        break;
    case model::kAuxRelayM:
    case model::kOutputQ:
    case model::kOutputU:
    case model::kOutputV:
    case model::kOutputW:
        cellAt(functionCell) = model::kCoilStateChange;
        break;
    case model::kTextMessageX:
        cellAt(functionCell) = model::kCoilStateChange;
        blankUnwrittenTextMessage(operand);
        break;
    default:
        break;
    }
}

// The first contact position is never filled: a coil needs at least the wire from the rail to reach it.
// False when a link coming down ended the wiring at once.
bool wireCoilToTheLeft(int lineStart) {
    if (wireFromLeft(lineStart + 8))
        return false;
    if (fillWithJoiningLink(lineStart + 6) && !wireFromLeft(lineStart + 5) &&
        fillWithJoiningLink(lineStart + 3))
        wireFromLeft(lineStart + 2);
    return true;
}

int vScroll1Value() {
    const model::WindowLinks& links = model::windowLinks();
    return links.VScroll1Value ? links.VScroll1Value() : editor::editorState().TopLine;
}

// A coil placed on the bottom visible line brings the next line into view, where the next coil goes.
void scrollOneLineDownFromBottomRow(int16_t selCellIndex) {
    const int value = vScroll1Value();
    if (selCellIndex == kBottomVisibleRow && value != editor::kLastTopLine)
        model::callIfConnected(model::windowLinks().SetVScroll1, value + 1);
}

void placeCoil(const editor::EditorState& cursor, const model::PaletteState& tool) {
    if (!placedAsCoil(tool.PaletteFamily))
        return;
    const int lineStart = (cursor.TopLine + cursor.SelCellIndex) * kCellsPerLine;
    const int g = lineStart + model::kCoilCodeCell;
    writeElement(g, tool.ToolElementCode, tool.ToolOperand);
    setCoilFunctionFor(g - 1, tool.ToolElementCode, tool.ToolOperand);
    if (wireCoilToTheLeft(lineStart))
        scrollOneLineDownFromBottomRow(cursor.SelCellIndex);
}

// Ends the tool: its row in the palette loses the highlight. A tool that names no row has no picture to
// repaint, which ends the placing with the tool as it is.
void endTool(model::PaletteState& tool) {
    if (tool.SelectedTool < 0 || tool.SelectedTool >= kPaletteRows)
        throw PlacingFault{};
    model::callIfConnected(model::windowLinks().SetPaletteRowBackColour, int(tool.SelectedTool),
                           kPaletteRowBackColour);
    tool.SelectedTool = model::kNoTool;
}

} // namespace

namespace editor {

// The snapshot is recorded even when the tool places nothing, and a tool that cannot be placed still ends.
// Nothing is placed while a simulation runs the program: the cell clicks do not call this then, and no
// other caller gets further.
void PlaceToolElement() {
    if (runtime::runState().SimulationRunning)
        return;
    const editor::EditorState& cursor = editor::editorState();
    model::PaletteState& tool = model::paletteState();
    try {
        if (tool.SelectedTool != model::kNoTool &&
            (cursor.SelCellKind == model::kContactCell || cursor.SelCellKind == model::kCoilCell)) {
            RecordUndo();
            if (cursor.SelCellKind == model::kContactCell)
                placeContact(cursor, tool);
            else
                placeCoil(cursor, tool);
        }
        model::callIfConnected(model::windowLinks().RefreshLadderPage, true);
        endTool(tool);
    } catch (const PlacingFault&) {
    }
}

} // namespace editor
