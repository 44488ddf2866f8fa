#include "editor/tool_placing.h"

#include "editor/grid_operations.h"

#include "grid_fixture.h"

#include <gtest/gtest.h>

namespace {

using model::program;
using model::ProgramData;

using ToolPlacing = gridtest::GridEditing;

// T3 as the dialog left it: settings and a comment that only freeing the block may take away.
void setUpTimerT3() {
    program().TimerParams[2] = {1, 0, 3, 0, 0, 4, 5, 0, 0, 0, 0};
    program().Comments.TimerComments[2] = QStringLiteral("pump delay");
}

bool timerT3Kept() {
    return program().TimerParams[2] == std::array<uint8_t, 11>{1, 0, 3, 0, 0, 4, 5, 0, 0, 0, 0} &&
           program().Comments.TimerComments[2] == QStringLiteral("pump delay");
}

// Writing an element over a cell frees the block that cell named, unless the new element names the same
// block, in the same form or in the other.
TEST_F(ToolPlacing, ReplacingAnElementFreesItsBlockOnlyWhenTheBlockGoes) {
    struct Row {
        const char* name;
        int16_t oldCode, oldOperand; // the only use of T3 until the placing
        int16_t toolCode, toolOperand;
        bool coil;
        bool kept;
    };
    const Row rows[] = {
        {"T3 over the only normally-closed t3", 110, 212, 84, 212, false, true},
        {"T3 over the only T3", 84, 212, 84, 212, false, true},
        {"T3 coil over the T3 coil", 84, 212, 84, 212, true, true},
        {"T4 over the only t3", 110, 212, 84, 213, false, false},
        {"C3 over the only T3", 84, 212, 67, 212, false, false},
        {"C3 coil over the T3 coil", 84, 212, 67, 212, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        setUpTimerT3();
        if (row.coil) {
            putCoil(3, 84, row.oldCode, row.oldOperand);
            cursorOnCoil(3);
            chooseTool(row.toolCode == 84 ? 1 : 2, row.toolCode, row.toolOperand);
        } else {
            putContact(3, 1, row.oldCode, row.oldOperand);
            cursorOnContact(3, 1);
            chooseTool(1, row.toolCode, row.toolOperand);
        }

        editor::PlaceToolElement();

        EXPECT_EQ(timerT3Kept(), row.kept);
        const int codeCell = row.coil ? 3 * 12 + 10 : 3 * 12 + 3;
        EXPECT_EQ(program().LadderGrid[codeCell], row.toolCode);
        EXPECT_EQ(program().LadderGrid[codeCell + 1], row.toolOperand);
    }
}

// A tool that cannot go where it was clicked still costs an undo step, and it ends like any other.
TEST_F(ToolPlacing, ATextMessageOnAContactOrACompareBlockOnACoilPlacesNothingButEndsTheTool) {
    struct Row {
        const char* name;
        int16_t family, code;
        bool coil;
    };
    const Row rows[] = {
        {"text message on a contact", 9, 88, false},
        {"compare block on a coil", 10, 80, true},
        {"input on a coil", 0, 73, true},
        {"analog block on a coil", 4, 65, true},
        {"time switch on a coil", 5, 146, true},
        {"Z key on a coil", 8, 90, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        chooseTool(row.family, row.code, 212, 5);
        row.coil ? cursorOnCoil(4) : cursorOnContact(4, 2);
        const ProgramData before = program();

        editor::PlaceToolElement();

        EXPECT_EQ(gridtest::gridDifferences(program().LadderGrid, before.LadderGrid), "");
        EXPECT_EQ(snapshots(), 1);
        EXPECT_EQ(model::paletteState().SelectedTool, model::kNoTool);
        EXPECT_EQ(windows.log, (std::vector<std::string>{"RefreshLadderPage 1", "PaletteRow 5 ffffff"}));
    }
}

TEST_F(ToolPlacing, WithoutAToolOrWithARowThePaletteLacksTheToolIsNotEnded) {
    struct Row {
        int16_t selectedTool;
        int snapshots;
    };
    for (const Row row : {Row{model::kNoTool, 0}, Row{16, 1}, Row{-1, 1}}) {
        SCOPED_TRACE(row.selectedTool);
        SetUp();
        chooseTool(1, 84, 212, row.selectedTool);
        cursorOnContact(2, 0);

        editor::PlaceToolElement();

        EXPECT_EQ(snapshots(), row.snapshots);
        EXPECT_EQ(cell(2, 0), row.snapshots == 1 ? 84 : 128);
        EXPECT_EQ(windows.log, std::vector<std::string>{"RefreshLadderPage 1"});
        EXPECT_EQ(model::paletteState().SelectedTool, row.selectedTool);
    }
}

TEST_F(ToolPlacing, ATextMessageCoilBlanksAMessageNeverWrittenAndKeepsAWrittenOne) {
    struct Row {
        const char* name;
        uint8_t byteBefore;
        uint8_t byteAfter;
    };
    for (const Row row : {Row{"never written", 0, 32}, Row{"written", 'H', 'H'}}) {
        SCOPED_TRACE(row.name);
        SetUp();
        program().TextMessageData[1].fill(row.byteBefore);
        chooseTool(9, 88, 211);
        cursorOnCoil(2);

        editor::PlaceToolElement();

        EXPECT_EQ(cell(2, 9), 148);
        std::array<uint8_t, 36> expected;
        expected.fill(row.byteAfter);
        EXPECT_EQ(program().TextMessageData[1], expected);
        EXPECT_EQ(program().TextMessageData[0], (std::array<uint8_t, 36>{})) << "no other message is touched";
    }
}

// The next coil usually goes on the next line, so a coil on the bottom row brings that line into view;
// a coil reached by a link from above ends its wiring before the scroll.
TEST_F(ToolPlacing, ACoilOnTheBottomRowScrollsOneLineDown) {
    struct Row {
        const char* name;
        int16_t topLine;
        int16_t row;
        int16_t lastConnection;   // cell 8 of the coil's line
        int16_t secondConnection; // cell 5
        std::vector<std::string> scrolls;
    };
    const Row rows[] = {
        {"bottom row", 20, 9, 128, 128, {"SetVScroll1 21"}},
        {"bottom row of the last page", 240, 9, 128, 128, {}},
        {"bottom row under a link", 20, 9, 130, 128, {}},
        {"bottom row under a link at the second connection", 20, 9, 128, 130, {"SetVScroll1 21"}},
        {"row above the bottom", 20, 8, 128, 128, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        editor::editorState().TopLine = r.topLine;
        const int line = r.topLine + r.row;
        cell(line, 8) = r.lastConnection;
        cell(line, 5) = r.secondConnection;
        chooseTool(3, 81, 210);
        cursorOnCoil(line);

        editor::PlaceToolElement();

        EXPECT_EQ(cell(line, 10), 81);
        EXPECT_EQ(windows.entries({"SetVScroll1"}), r.scrolls);
        // The scroll comes before the redraw, so the page is drawn where it now stands.
        if (!r.scrolls.empty()) {
            EXPECT_EQ(windows.log.front(), r.scrolls.front());
        }
    }
}

TEST_F(ToolPlacing, PlacingOnTheFirstContactWiresOnlyToTheRight) {
    chooseTool(0, 73, 210);
    cursorOnContact(6, 0);
    cell(6, 2) = 132; // a right segment drawn before

    editor::PlaceToolElement();

    EXPECT_EQ(cell(6, 0), 73);
    EXPECT_EQ(cell(6, 1), 210);
    EXPECT_EQ(cell(6, 2), 133);
    EXPECT_EQ(cell(5, 11), 128) << "nothing before the line is touched";
}

// The place follows TopLine and the visible index: the same click on a scrolled page edits another line.
TEST_F(ToolPlacing, TheCellIsTheVisibleCellOfTheScrolledPage) {
    editor::editorState().TopLine = 100;
    chooseTool(1, 84, 215);
    editor::EditorState& s = editor::editorState();
    s.SelCellKind = 0;
    s.SelCellIndex = 23; // row 7, third contact
    s.CurrentCellIndex = 107 * 12 + 6;

    editor::PlaceToolElement();

    EXPECT_EQ(cell(107, 6), 84);
    EXPECT_EQ(cell(107, 7), 215);
    EXPECT_EQ(editor::LastUsedRung(), 108);
}

TEST_F(ToolPlacing, ATextMessageCoilNumberedPastTheMessagesEndsThePlacingQuietly) {
    chooseTool(9, 88, 300);
    cursorOnCoil(2);
    const auto messages = program().TextMessageData;

    editor::PlaceToolElement();

    EXPECT_EQ(cell(2, 10), 88);
    EXPECT_EQ(cell(2, 9), 148);
    EXPECT_EQ(cell(2, 8), 128) << "the placing ended at the message, before the wiring";
    EXPECT_EQ(program().TextMessageData, messages);
    EXPECT_EQ(windows.log, std::vector<std::string>{});
    EXPECT_EQ(model::paletteState().SelectedTool, 2);
}

} // namespace
