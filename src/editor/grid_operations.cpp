#include "editor/grid_operations.h"
#include "editor/undo_commands.h"

#include "editor/block_freeing.h"
#include "editor/editor_state.h"
#include "model/app_identity.h"
#include "model/block_fields.h"
#include "model/lang_string.h"
#include "model/program_model.h"
#include "model/undo_redo.h"
#include "model/window_links.h"
#include "platform/forms.h"
#include "runtime/run_state.h"

#include <algorithm>

namespace {

using model::kCellsPerLine;
using model::kEmptyCell;
using model::kLadderCells;
using model::kLadderLines;

constexpr int16_t kStringLastLineInUse = 4224;
constexpr int kLastLineStart = kLadderCells - kCellsPerLine;
constexpr int16_t kUpBit = 2;

auto& grid() {
    return model::program().LadderGrid;
}

bool simulationRunning() {
    return runtime::runState().SimulationRunning;
}

void refreshLadderPage(bool withCheck) {
    model::callIfConnected(model::windowLinks().RefreshLadderPage, withCheck);
}

// The cursor comes from the window and from commands that compute it; one that names no cell of the grid
// leaves the grid alone.
bool holdsCells(int first, int count) {
    return first >= 0 && first + count <= kLadderCells;
}

bool isLineStart(int cell) {
    return cell >= 0 && cell <= kLastLineStart && cell % kCellsPerLine == 0;
}

bool lineIsEmpty(int line) {
    const auto first = grid().begin() + line * kCellsPerLine;
    return std::all_of(first, first + kCellsPerLine, [](int16_t cell) { return cell == kEmptyCell; });
}

// A line comment of the last line would be pushed off the end as surely as its cells.
bool lastLineInUse() {
    return !lineIsEmpty(kLadderLines - 1) || !model::program().LineComments[kLadderLines - 1].isEmpty();
}

void emptyCells(int first, int count) {
    std::fill_n(grid().begin() + first, count, kEmptyCell);
}

// A text message whose last coil goes is left as blanks, so that a new coil of it starts with an empty
// display rather than the zero bytes of a freed block.
void blankTextMessageOfLastCoil(int16_t operand) {
    int coils = 0;
    for (int line = 0; line < kLadderLines; ++line)
        if (grid()[line * kCellsPerLine + model::kCoilCodeCell] == model::kTextMessageX &&
            grid()[line * kCellsPerLine + model::kCoilOperandCell] == operand)
            ++coils;
    const int message = operand - model::kOperandBase;
    if (coils <= 1 && message >= 0 && message < model::kTextMessages)
        model::program().TextMessageData[message].fill(model::TextCell::Blank);
}

// Opens the gap for InsertRung; the cursor stays, so it stands on the new empty line.
void InsertBlankRung() {
    const int lineStart = editor::editorState().CurrentLineStart;
    auto& cells = grid();
    for (int i = kLastLineStart - 1; i >= lineStart; --i)
        cells[i + kCellsPerLine] = cells[i];
    emptyCells(lineStart, kCellsPerLine);
    auto& comments = model::program().LineComments;
    const int line = lineStart / kCellsPerLine;
    for (int j = kLadderLines - 1; j >= line + 1; --j)
        comments[j] = comments[j - 1];
    comments[line].clear();
}

void closeGapAt(int lineStart) {
    auto& cells = grid();
    for (int i = lineStart; i < kLastLineStart; ++i)
        cells[i] = cells[i + kCellsPerLine];
    emptyCells(kLastLineStart, kCellsPerLine);
    auto& comments = model::program().LineComments;
    for (int j = lineStart / kCellsPerLine + 1; j < kLadderLines; ++j)
        comments[j - 1] = comments[j];
    comments[kLadderLines - 1].clear();
}

// Line 0 has no line above it to link up to.
void clearUpLinksOfFirstLine() {
    for (int cell : {2, 5, 8})
        grid()[cell] = int16_t(grid()[cell] & ~kUpBit);
}

} // namespace

namespace editor {

int16_t SetNormallyClosed() {
    const int cell = editor::editorState().CurrentCellIndex;
    if (!holdsCells(cell, 1))
        return 0;
    int16_t& code = grid()[cell];
    if (code >= 65 && code <= 90)
        code = int16_t(code + model::kClosedOffset);
    else if (code == model::kTimeSwitch)
        code = model::kTimeSwitchClosed;
    refreshLadderPage(false);
    return 0;
}

int16_t SetNormallyOpen() {
    const int cell = editor::editorState().CurrentCellIndex;
    if (!holdsCells(cell, 1))
        return 0;
    int16_t& code = grid()[cell];
    if (code >= 91 && code <= 116)
        code = int16_t(code - model::kClosedOffset);
    else if (code == model::kTimeSwitchClosed)
        code = model::kTimeSwitch;
    refreshLadderPage(false);
    return 0;
}

int16_t DeleteElement() {
    if (simulationRunning())
        return 0;
    const editor::EditorState& cursor = editor::editorState();
    const int cell = cursor.CurrentCellIndex;
    const bool onCoil = cursor.CellIsCoil != 0;
    if (onCoil ? !holdsCells(cell - 1, 3) : !holdsCells(cell, 2))
        return 0;
    RecordUndo();
    FreeBlockOfElement();
    if (onCoil) {
        if (grid()[cell] == model::kTextMessageX)
            blankTextMessageOfLastCoil(grid()[cell + 1]);
        emptyCells(cell - 1, 3);
    } else {
        emptyCells(cell, 2);
    }
    refreshLadderPage(true);
    return 0;
}

int16_t SetJoiningLink() {
    const int cell = editor::editorState().CurrentCellIndex;
    if (!holdsCells(cell, 2))
        return 0;
    grid()[cell] = model::kJoiningLink;
    grid()[cell + 1] = model::kJoiningLink;
    refreshLadderPage(true);
    return 0;
}

int16_t DeleteRung() {
    if (simulationRunning() || !isLineStart(editor::editorState().CurrentLineStart))
        return 0;
    RecordUndo();
    RemoveRung();
    refreshLadderPage(true);
    return 0;
}

// Each element is tested while its line is still in the grid, so that an element used only here is freed.
void RemoveRung() {
    editor::EditorState& cursor = editor::editorState();
    const int lineStart = cursor.CurrentLineStart;
    if (!isLineStart(lineStart))
        return;
    for (int column : {0, 3, 6, model::kCoilCodeCell}) {
        cursor.CurrentCellIndex = int16_t(lineStart + column);
        FreeBlockOfElement();
    }
    closeGapAt(lineStart);
    clearUpLinksOfFirstLine();
}

int16_t InsertRung() {
    if (simulationRunning() || !isLineStart(editor::editorState().CurrentLineStart))
        return 0;
    if (lastLineInUse()) {
        platform::MsgBox(model::GetLangString(kStringLastLineInUse),
                         platform::vbOKOnly + platform::vbInformation, model::AppTitle);
        return 0;
    }
    RecordUndo();
    InsertBlankRung();
    refreshLadderPage(true);
    return 0;
}

int16_t LastUsedRung() {
    for (int line = kLadderLines - 1; line >= 0; --line)
        if (!lineIsEmpty(line))
            return int16_t(line + 1);
    return 0;
}

} // namespace editor
