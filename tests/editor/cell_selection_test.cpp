#include "editor/cell_selection.h"

#include "grid_fixture.h"

#include <gtest/gtest.h>

namespace {

using CellSelection = gridtest::GridEditing;

TEST_F(CellSelection, SelectCellByIndexScrollsWhenTheLineIsOffThePageAndSelectsItsCell) {
    struct Row {
        int16_t cellIndex;
        int16_t topLine;
        bool selected;
        std::vector<std::string> calls;
        int16_t topAfter;
    };
    const Row rows[] = {
        {-1, 0, false, {}, 0},
        {2999, 0, false, {}, 0}, // the last coil's operand cell
        {2998, 0, true, {"SetVScroll1 240", "DeselectPresentCell", "SelectCell 2 9"}, 240},
        {130, 0, true, {"SetVScroll1 10", "DeselectPresentCell", "SelectCell 2 0"}, 10},
        {27, 0, true, {"DeselectPresentCell", "SelectCell 0 7"}, 0},
        {25, 0, true, {"DeselectPresentCell", "SelectCell 0 6"}, 0},  // an operand cell selects its contact
        {119, 0, true, {"DeselectPresentCell", "SelectCell 2 9"}, 0}, // line 9, the bottom row
        {8, 0, true, {"DeselectPresentCell", "SelectCell 1 2"}, 0},
        {5 * 12 + 5, 50, true, {"SetVScroll1 0", "DeselectPresentCell", "SelectCell 1 16"}, 0},
        {60 * 12 + 7, 50, true, {"SetVScroll1 60", "DeselectPresentCell", "SelectCell 0 2"}, 60},
        {59 * 12 + 9, 50, true, {"DeselectPresentCell", "SelectCell 2 9"}, 50},
        {49 * 12 + 4, 50, true, {"SetVScroll1 49", "DeselectPresentCell", "SelectCell 0 1"}, 49},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cellIndex);
        // The fixture is set up again for every row because the whole log is compared; calls left
        // from the row before would make it fail. The top line has to be set after this.
        SetUp();
        editor::editorState().TopLine = row.topLine;

        EXPECT_EQ(editor::SelectCellByIndex(row.cellIndex), row.selected);

        EXPECT_EQ(windows.log, row.calls);
        EXPECT_EQ(editor::editorState().TopLine, row.topAfter);
    }
}

// The selection's new highlight is what the next reselection puts the focus back on.
TEST_F(CellSelection, SelectCellByIndexRecordsTheNewHighlight) {
    model::windowLinks().SelectCell = [this](int16_t kind, int16_t index) {
        windows.backColours[{kind + 1, index}] = editor::HighlightColour;
    };
    ASSERT_TRUE(editor::SelectCellByIndex(5 * 12 + 8));
    EXPECT_EQ(editor::editorState().HighlightedCellKind, model::kConnectionPictureArray);
    EXPECT_EQ(editor::editorState().HighlightedCellIndex, 17);
}

TEST_F(CellSelection, FindHighlightedCellTakesTheFirstPictureInContactConnectionCoilOrder) {
    struct Row {
        const char* name;
        std::vector<std::pair<std::pair<int, int>, uint32_t>> colours;
        int16_t kind, index;
    };
    const Row rows[] = {
        {"a contact", {{{1, 29}, editor::HighlightColour}}, 1, 29},
        {"a connection before a coil",
         {{{3, 0}, editor::HighlightColour}, {{2, 4}, editor::HighlightColour}},
         2,
         4},
        {"a coil", {{{3, 9}, editor::HighlightColour}, {{1, 3}, editor::ContactBackColour}}, 3, 9},
        {"the lowest index of a whole rung",
         {{{1, 7}, editor::HighlightColour}, {{1, 6}, editor::HighlightColour}},
         1,
         6},
        {"nothing: the last finding stays", {{{2, 4}, editor::CoilBackColour}}, 3, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        // Coil 5 is a finding left from before. The last row has no picture in the highlight
        // colour and must still give 3, 5, so a search without result may not clear these fields.
        editor::editorState().HighlightedCellKind = model::kCoilPictureArray;
        editor::editorState().HighlightedCellIndex = 5;
        for (const auto& [picture, colour] : row.colours)
            windows.backColours[picture] = colour;

        editor::FindHighlightedCell();

        EXPECT_EQ(editor::editorState().HighlightedCellKind, row.kind);
        EXPECT_EQ(editor::editorState().HighlightedCellIndex, row.index);
    }
}

TEST_F(CellSelection, ReselectHighlightedCellSelectsFocusesAndClicksThePicture) {
    struct Row {
        int16_t kind, index;
        bool focusFails;
        std::vector<std::string> calls;
    };
    // A contact or coil is clicked after it takes the focus; a connection gets its clipboard
    // commands disabled instead. When the focus fails, the click is left out too. Kinds outside 1
    // to 3 and indexes outside the array, such as coil 10 or contact -1, cause no call at all.
    const Row rows[] = {
        {1, 4, false, {"show_new_contact_selection 4", "Focus 1 4", "Pict_contact_Click 4"}},
        {2, 29, false, {"show_new_connect_selection 29", "Focus 2 29", "DisableClipboardCommands"}},
        {3, 9, false, {"show_new_coil_selection 9", "Focus 3 9", "Pict_coil_Click 9"}},
        {1, 4, true, {"show_new_contact_selection 4", "Focus 1 4"}}, // a picture that cannot take the focus
        {3, 9, true, {"show_new_coil_selection 9", "Focus 3 9"}},
        {0, 0, false, {}},
        {4, 0, false, {}},
        {3, 10, false, {}}, // no such coil picture
        {1, -1, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.kind << " " << row.index);
        SetUp();
        editor::editorState().HighlightedCellKind = row.kind;
        editor::editorState().HighlightedCellIndex = row.index;
        windows.focusFails = row.focusFails;

        editor::ReselectHighlightedCell();

        EXPECT_EQ(windows.log, row.calls);
    }
}

TEST_F(CellSelection, RepaintSelectedCellDrawsTheSelectionInItsNormalColour) {
    struct Row {
        int16_t kind, index;
        std::vector<std::string> calls;
    };
    // Each kind has its own normal colour. Kind 100 stands for no drawable cell and must draw
    // nothing.
    const Row rows[] = {
        {0, 13, {"ShowContactCell 13 ffffff"}},
        {1, 2, {"ShowConnectionCell 2 e0e0e0"}},
        {2, 9, {"ShowCoilCell 9 ffffc0"}},
        {100, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        SetUp();
        editor::editorState().SelCellKind = row.kind;
        editor::editorState().SelCellIndex = row.index;
        const editor::EditorState before = editor::editorState();

        editor::RepaintSelectedCell();

        EXPECT_EQ(windows.log, row.calls);
        EXPECT_EQ(editor::editorState().SelCellKind, before.SelCellKind) << "the cell stays selected";
        EXPECT_EQ(editor::editorState().SelCellIndex, before.SelCellIndex);
    }
}

TEST_F(CellSelection, GetPressedPaletteButtonGivesTheFirstPressedButtonFromOne) {
    struct Row {
        std::vector<int> pressed;
        int count;
        uint8_t expected;
    };
    // With 7 and 3 both pressed the answer is 3, the lowest number and not the first in the list.
    // Button 13 lies beyond the count of 12 and is not seen, so the result is 0, the value for no
    // pressed button.
    const Row rows[] = {{{}, 12, 0}, {{1}, 12, 1}, {{7, 3}, 12, 3}, {{12}, 12, 12}, {{13}, 12, 0}};
    for (const Row& row : rows) {
        windows.pressedButtons = row.pressed;
        windows.buttonCount = row.count;
        EXPECT_EQ(editor::GetPressedPaletteButton(), row.expected);
    }
    // Empty links leave the function no window to ask.
    model::windowLinks() = model::WindowLinks{};
    EXPECT_EQ(editor::GetPressedPaletteButton(), 0) << "no palette";
}

} // namespace
