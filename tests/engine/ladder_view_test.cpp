// The ladder on the LCD and its keypad editor: moving through rungs, placing and changing elements,
// inserting and deleting lines, drawing a connection, and SAVE & EXIT writing the edits.
#include "screen_fixture.h"

namespace enginetest {
namespace {

using LadderViewTest = ScreenTest;

// Expects the root menu with its cursor on the first line. The node is checked after a pass(),
// since the main loop acts on the keys. If the check fails, only this helper ends and the test
// goes on.
void OpenEditor(ScreenTest& test) {
    test.keys({Enter, Enter});
    test.pass();
    ASSERT_EQ(Ui.currentNode, kLadderEditNode);
}

// A contact takes two cells, code and number, followed by a link cell, so the contacts begin at
// columns 0, 3 and 6. Insert opens element select on the code with number 1, Right moves to the
// number, and another Right leaves element select for column 3.
TEST_F(LadderViewTest, InsertPlacesAnInputAndAPlainOutputCoilAndUpChangesThem) {
    boot();
    OpenEditor(*this);
    EXPECT_EQ(LcdLine(0), "            ");
    press(Ins);
    EXPECT_EQ(Rung(0)[0], kCodeInput);
    EXPECT_EQ(Rung(0)[1], 1);
    EXPECT_EQ(Ui.editState, 1) << "element select";
    press(Up);
    EXPECT_EQ(Rung(0)[0], 1) << "the next row that a contact may take: i";
    press(Down);
    // Down has put the code back to I; Right then moves to the number cell, where two steps up
    // take it from 1 to 3.
    keys({Right, Up, Up});
    EXPECT_EQ(Rung(0)[1], 3) << "the number steps";
    press(Right);
    EXPECT_EQ(Ui.editState, 0) << "past the number cell element select ends";
    EXPECT_EQ(Ui.cursorColumn, 3);
    keys({Right, Right, Ins});
    EXPECT_EQ(Rung(0)[kCoilCode], kCodeOutput);
    EXPECT_EQ(Rung(0)[kCoilNumber], 1);
    EXPECT_EQ(Rung(0)[kCoilFunction], 0);
    EXPECT_EQ(Rung(0)[8], kHorizontalWire) << "the coil is joined to the left";
    // Numbers use their own digit glyphs: 209 + n for a plain digit, so 212 is the 3 and 210 the
    // 1. The 133 cells are the wire drawn from the contact to the coil.
    EXPECT_EQ(LcdLine(0), "I[212][133][133][133][133][133][133][133][148]Q[210]");
}

// Three times Right goes over the contact groups to the coil. Insert on an existing coil opens it
// for change, and Left moves from its code to its function, which wraps from 1 back to 0.
TEST_F(LadderViewTest, ATimerCoilsFunctionStepsBetweenTriggerAndReset) {
    Program program;
    program.rung(0, I(1), 0, T(1));
    boot(program);
    OpenEditor(*this);
    keys({Right, Right, Right, Ins, Left});
    ASSERT_EQ(Ui.cursorColumn, kCoilFunction);
    press(Up);
    EXPECT_EQ(Rung(0)[kCoilFunction], 1);
    press(Up);
    EXPECT_EQ(Rung(0)[kCoilFunction], 0) << "back to trigger";
    EXPECT_EQ(LcdLine(0).substr(0, 1), "I");
}

TEST_F(LadderViewTest, EnterInsertsALineAndDeleteRemovesAnEmptyOne) {
    Program program;
    program.rung(0, I(1), 0, Q(1)).rung(1, I(2), 0, Q(2));
    boot(program);
    OpenEditor(*this);
    // The new line goes in at the cursor and pushes the others down: I1 moves from rung 0 to 1,
    // and I2 from 1 to 2.
    press(Enter);
    EXPECT_EQ(Rung(0)[0], kEmptyCell) << "an empty line at the cursor";
    EXPECT_EQ(Rung(1)[1], 1);
    EXPECT_EQ(Rung(2)[1], 2);
    EXPECT_EQ(LcdLine(0), "            ");
    EXPECT_EQ(LcdLine(1).substr(0, 1), "I");
    press(Down);
    // Delete works in two stages: on a contact it empties that contact and its side of the link,
    // and on an empty rung it removes the whole rung. A link cell is 128 plus a bit for each way
    // it leads, so only the way right is left.
    press(Del);
    EXPECT_EQ(Rung(1)[0], kEmptyCell) << "Delete on a contact empties it";
    EXPECT_EQ(Rung(1)[2], 128 | kLinkRight) << "and the link loses its way to it";
    press(Up);
    press(Del);
    EXPECT_EQ(Rung(0)[0], kEmptyCell);
    EXPECT_EQ(Rung(0)[kCoilNumber], 1) << "the empty rung was deleted: the rungs below moved up";
    EXPECT_EQ(Rung(1)[1], 2);
    // Moving the rungs up leaves a free place at the end, which must be filled with empty cells
    // and not with a second copy of the last rung.
    EXPECT_EQ(Rung(kRungCount - 1)[0], kEmptyCell);
}

// Moving the rungs down would push the used last rung off the end, so the editor refuses, shows a
// message for a second and leaves the program as it was.
TEST_F(LadderViewTest, ALineIsNotInsertedWhenTheLastRungIsUsed) {
    Program program;
    program.rung(0, I(1), 0, Q(1)).rung(kRungCount - 1, I(2), 0, Q(2));
    writeImage(program, false);
    start(1);
    pass();
    OpenEditor(*this);
    press(Enter);
    EXPECT_EQ(LcdScreen(), "LINE        |OVERFLOW    |            |            ");
    EXPECT_EQ(Rung(1)[0], kEmptyCell);
    EXPECT_EQ(Rung(0)[0], kCodeInput);
    wait(1000);
    EXPECT_EQ(LcdLine(0).substr(0, 1), "I");
}

TEST_F(LadderViewTest, UpOnTheFirstRungShowsTheLastFourAndTheLineNumber) {
    boot();
    OpenEditor(*this);
    // Three digits of seven columns each, one byte per column with bit 0 at the top. The digits
    // are drawn by the clear bits on a dark ground: 1 is a full stroke, 125 leaves only the upper
    // and lower edge of the zero.
    const uint8_t expectedFirst[21] = {255, 1, 125, 125, 125, 1,   255, 255, 1,   125, 125,
                                       125, 1, 255, 255, 127, 123, 1,   127, 127, 255};
    EXPECT_EQ(0, memcmp(Ui.lineNumberPixels[0], expectedFirst, 21)) << "rung 1 shows 0, 0, 1";
    // Rungs are counted from 0, so 249 is the last. With four rows on the screen the top one is
    // 246, and the cursor goes to row 3.
    press(Up);
    EXPECT_EQ(Ui.ladderLine, 249);
    EXPECT_EQ(Ui.ladderTop, 246);
    EXPECT_EQ(Ui.cursorRow, 3);
    press(Down);
    EXPECT_EQ(Ui.ladderLine, 0) << "Down on rung 250 selects rung 1";
}

// The links are emptied first, so that each joining bit found afterwards comes from the drawing.
TEST_F(LadderViewTest, DrawingAConnectionRightLinksThroughAnEmptyGroup) {
    Program program;
    program.rung(0, I(1), Empty, Empty, kNoCoil, Empty);
    program.link(0, 1, kEmptyCell).link(0, 2, kEmptyCell).link(0, 3, kEmptyCell);
    boot(program);
    OpenEditor(*this);
    keys({Right, Enter});
    EXPECT_EQ(Ui.editState, 2) << "drawing from the link cell before cell 3";
    EXPECT_EQ(Ui.cursorColumn, 2);
    // One step right joins the link to both sides, fills the two cells of the empty group with
    // wire and moves on to the next link cell, column 5. The second Enter ends the drawing there
    // and puts the cursor on the group that follows it.
    press(Right);
    EXPECT_EQ(Rung(0)[2], 128 | kLinkLeft | kLinkRight);
    EXPECT_EQ(Rung(0)[3], kHorizontalWire);
    EXPECT_EQ(Rung(0)[4], kHorizontalWire);
    EXPECT_EQ(Ui.cursorColumn, 5);
    press(Enter);
    EXPECT_EQ(Ui.editState, 0);
    EXPECT_EQ(Ui.cursorColumn, 6);
}

// The rungs in use are saved without gaps and in their order. Byte 1 of a rung is the number of
// its first contact, so a 2 in the second rung and a 3 in the third show that I2 and I3 have moved
// up.
TEST_F(LadderViewTest, SaveAndExitCompactsTheRungsIntoTheFileAndExitDropsEdits) {
    Program program;
    program.rung(0, I(1), 0, Q(1)).rung(5, I(2), 0, Q(2)).rung(9, I(3), 0, Q(3));
    boot(program);
    OpenEditor(*this);
    press(Esc);
    ASSERT_EQ(Ui.currentNode, kProgramEditMenu);
    keys({Down, Enter});
    EXPECT_EQ(LcdLine(0), "SAVING DATA ");
    EXPECT_EQ(::Run.rungCount, 3);
    EXPECT_EQ(programByte(kRungBytes * 1 + 1), 2) << "rungs 0, 5 and 9 become 0, 1 and 2";
    EXPECT_EQ(programByte(kRungBytes * 2 + 1), 3);
    wait(1000);
    EXPECT_EQ(Ui.currentNode, kRootMenu);

    OpenEditor(*this);
    // This edit is made in memory only. EXIT, two lines down in the menu, must bring back the
    // contact from the saved program.
    press(Del);
    ASSERT_EQ(Rung(0)[0], kEmptyCell);
    keys({Esc, Down, Down, Enter});
    EXPECT_EQ(Rung(0)[0], kCodeInput) << "EXIT reads the saved program back";
    OpenEditor(*this);
    EXPECT_EQ(LcdLine(0).substr(0, 1), "I");
}

TEST_F(LadderViewTest, PrgRunShowsLiveStatesAndEscReturnsToTheRunningMenu) {
    Program program;
    program.rung(0, I(1), NotI(2), Wire, 0, Q(1));
    writeImage(program, true);
    start(1);
    for (int n = 0; n < 3; ++n)
        pass();
    // Up from the first line of the running menu wraps to the last one, PRG RUN, on row 3.
    keys({Esc, Up, Enter});
    pass();
    ASSERT_EQ(Ui.currentNode, kLadderRunNode);
    // With I1 on and I2 off both contacts pass, so the coil is true. A number that passes is shown
    // inverse with glyph 169 + n: 170 is the 1 and 171 the 2. When I2 comes on, i2 blocks and its
    // 2 turns back to the plain 211.
    inputs(0x01);
    EXPECT_EQ(LcdLine(0).substr(0, 8), "[0][170]")
        << "the cursor blinks with the rows; I1 passes: its number inverse";
    EXPECT_NE(LcdLine(0).find("i[171]"), std::string::npos) << "i2 passes while I2 is off";
    EXPECT_NE(LcdLine(0).find("Q[170]"), std::string::npos) << "the coil's rung is true";
    inputs(0x02);
    EXPECT_NE(LcdLine(0).find("i[211]"), std::string::npos);
    press(Esc);
    EXPECT_EQ(Ui.currentNode, kRunningMenu);
    EXPECT_EQ(Ui.cursorRow, 3) << "on PRG RUN";
}

TEST_F(LadderViewTest, TheEditorOnTheGlass) {
    Program program;
    program.rung(0, I(1), NotI(2), Wire, 0, Q(1)).rung(1, T(3), 0, M(12)).rung(2, C(40), 2, T(4));
    boot(program);
    OpenEditor(*this);
    // The refresh paints cell by cell, so the glass can lag behind the text; it has to be painted
    // in full before the comparison with the stored picture.
    repaint();
    EXPECT_TRUE(GlassMatchesGolden("ladder_view"));
}

} // namespace
} // namespace enginetest
