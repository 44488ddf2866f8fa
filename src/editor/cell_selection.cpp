/*
 * Maps grid cells to the pictures of the ten-line page and moves the selection by calling the
 * ladder window through the callbacks in model::windowLinks(). SelectCellByIndex scrolls if it
 * must, swaps the selection and has FindHighlightedCell record it in the editor state.
 * ReselectHighlightedCell later works from that record alone, so a command that disturbs the
 * selection has to run FindHighlightedCell first. RepaintSelectedCell goes by the cursor's
 * SelCellKind and SelCellIndex instead.
 */
#include "editor/cell_selection.h"

#include "editor/editor_state.h"
#include "model/program_model.h"
#include "model/window_links.h"

namespace {

constexpr int kVisibleLines = 10;
constexpr int16_t kLastSelectableCell = 2998; // 2999, the last coil's operand, is refused with the rest
constexpr int kCellPicturesPerRow = 3;
constexpr int kContactPictures = 30;
constexpr int kCoilPictures = 10;

// The bar's own value is preferred; without a connected bar the editor state's TopLine stands in
// for it.
int vScroll1Value() {
    const model::WindowLinks& links = model::windowLinks();
    return links.VScroll1Value ? links.VScroll1Value() : editor::editorState().TopLine;
}

// A line above the page, or one of the first ten, is shown from the top of the ladder; any other line
// becomes the top line, as far as the bar reaches.
int topLineShowing(int line) {
    if (line > editor::kLastTopLine)
        return editor::kLastTopLine;
    if (line < kVisibleLines)
        return 0;
    return line;
}

// Ten rows with three contact and three connection pictures each, but one coil per row.
int pictureCount(int16_t array) {
    return array == model::kCoilPictureArray ? kCoilPictures : kContactPictures;
}

bool isPicture(int16_t array, int16_t index) {
    return array >= model::kContactPictureArray && array <= model::kCoilPictureArray && index >= 0 &&
           index < pictureCount(array);
}

} // namespace

namespace editor {

VisibleCell visibleCellOf(int column, int row) {
    if (column >= model::kCoilFunctionCell)
        return {model::kCoilCell, int16_t(row)};
    // Below the coil, columns run in groups of three: two contact cells, then a connection. In row
    // 2, column 4 is position 1 with remainder 1, hence contact 2 * 3 + 1 = 7; column 5 is
    // connection 7.
    const int position = column / 3;
    const int16_t kind = column % 3 == 2 ? model::kConnectionCell : model::kContactCell;
    return {kind, int16_t(row * kCellPicturesPerRow + position)};
}

bool SelectCellByIndex(int16_t cellIndex) {
    if (cellIndex < 0 || cellIndex > kLastSelectableCell)
        return false;
    const int line = cellIndex / model::kCellsPerLine;
    const int column = cellIndex % model::kCellsPerLine;
    const model::WindowLinks& links = model::windowLinks();
    const int top = vScroll1Value();
    if (line < top || line > top + kVisibleLines - 1)
        model::callIfConnected(links.SetVScroll1, topLineShowing(line));
    // The scroll has moved the page by now, so the row is taken from the bar as it stands.
    const VisibleCell cell = visibleCellOf(column, line - vScroll1Value());
    // The old selection goes before the new one is made: FindHighlightedCell stops at the first
    // picture in the highlight colour, so a leftover one could be taken for the new cell.
    model::callIfConnected(links.DeselectPresentCell);
    model::callIfConnected(links.SelectCell, cell.kind, cell.index);
    FindHighlightedCell();
    return true;
}

void RepaintSelectedCell() {
    const editor::EditorState& cursor = editor::editorState();
    const model::WindowLinks& links = model::windowLinks();
    switch (cursor.SelCellKind) {
    case model::kContactCell:
        model::callIfConnected(links.ShowContactCell, cursor.SelCellIndex, editor::ContactBackColour);
        break;
    case model::kConnectionCell:
        model::callIfConnected(links.ShowConnectionCell, cursor.SelCellIndex, editor::ConnectionBackColour);
        break;
    case model::kCoilCell:
        model::callIfConnected(links.ShowCoilCell, cursor.SelCellIndex, editor::CoilBackColour);
        break;
    default:
        break;
    }
}

void FindHighlightedCell() {
    const model::WindowLinks& links = model::windowLinks();
    if (!links.CellPictureBackColour)
        return;
    // Contacts are searched first, then connections, then coils, each by rising index; this order
    // decides when two pictures carry the colour.
    for (int16_t array :
         {model::kContactPictureArray, model::kConnectionPictureArray, model::kCoilPictureArray})
        for (int16_t index = 0; index < pictureCount(array); ++index)
            if (links.CellPictureBackColour(array, index) == editor::HighlightColour) {
                editor::editorState().HighlightedCellKind = array;
                editor::editorState().HighlightedCellIndex = index;
                return;
            }
}

// A picture that cannot take the focus ends the reselection without a message, before its click.
void ReselectHighlightedCell() {
    const int16_t array = editor::editorState().HighlightedCellKind;
    const int16_t index = editor::editorState().HighlightedCellIndex;
    if (!isPicture(array, index))
        return;
    const model::WindowLinks& links = model::windowLinks();
    // An unconnected focus callback counts as success, so the click still runs; only a callback
    // that returns false holds it back.
    const auto focus = [&] { return !links.FocusCellPicture || links.FocusCellPicture(array, index); };
    switch (array) {
    case model::kContactPictureArray:
        model::callIfConnected(links.show_new_contact_selection, index);
        if (focus())
            model::callIfConnected(links.Pict_contact_Click, index);
        break;
    case model::kConnectionPictureArray:
        model::callIfConnected(links.show_new_connect_selection, index);
        // A connection has no click to run here. The clipboard commands are switched off instead,
        // in keeping with cut, copy and paste, which return early on a connection cell.
        if (focus())
            model::callIfConnected(links.DisableClipboardCommands);
        break;
    case model::kCoilPictureArray:
        model::callIfConnected(links.show_new_coil_selection, index);
        if (focus())
            model::callIfConnected(links.Pict_coil_Click, index);
        break;
    default:
        break;
    }
}

uint8_t GetPressedPaletteButton() {
    const model::WindowLinks& links = model::windowLinks();
    if (!links.PaletteButtonCount || !links.PaletteButtonPressed)
        return 0;
    const int buttons = links.PaletteButtonCount();
    // The limit of 255 keeps the index within uint8_t; button 256 would come back as 0, which
    // means that none is pressed.
    for (int button = 1; button <= buttons && button <= 255; ++button)
        if (links.PaletteButtonPressed(button))
            return uint8_t(button);
    return 0;
}

} // namespace editor
