#pragma once
// The ladder window's cursor, shared by the editor, the palette, undo and the device work.
#include "model/cell_kind.h"

#include <cstdint>

namespace editor {

// The last line that can be the page's first: ten lines are visible of 250.
constexpr int16_t kLastTopLine = 240;

struct EditorState {
    int16_t TopLine = 0; // first visible ladder line, 0 to 240
    int16_t SelCellKind = model::kNoCell;
    int16_t SelCellIndex = 0;     // visible index of the selected cell
    int16_t CurrentCellIndex = 0; // grid index of the cursor cell
    int16_t CurrentLineStart = 0; // grid index of the first cell of the cursor's line
    int16_t CellIsCoil = 0;       // 1 while the cursor is on a coil
    // 1 while one of the ladder window's line comment boxes has the focus: the keys are the box's then.
    uint8_t CommentBoxHasFocus = 0;
    // Set while code fills comment boxes, so that their change handlers store nothing.
    bool FillingTextBoxes = false;
    // Set by a comment box's own cut or copy, so that the ladder's cut or copy reached by the same keystroke
    // leaves the clipboard alone.
    int16_t SkipNextCutCopy = 0;
    // The cell picture last found showing the highlight colour, as a model::PictureArray.
    int16_t HighlightedCellKind = model::kContactPictureArray;
    int16_t HighlightedCellIndex = 0;
    // Set once the program's first value that cannot be drawn has been told.
    bool DrawingFaultShown = false;
    // Set while the detail print scrolls the window page by page: a scroll then puts no cursor back.
    bool PrintInProgress = false;
};

EditorState& editorState();

} // namespace editor
