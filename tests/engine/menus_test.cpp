// The menu tree as a user walks it with the controller's keys, and RUN, PAUSE and STOP reached from it.
#include "screen_fixture.h"

namespace enginetest {
namespace {

using MenuTest = ScreenTest;

// LcdScreen() gives the four lines of 12 cells joined by "|". In these texts a number in brackets
// is the code of a single cell, so "[170]" takes one place of the twelve.
const char* const kRoot = "PROGRAM     |RUN         |PARAMETERS  |UTILITIES   ";
const char* const kRunning = "PAUSE       |STOP        |PAR RUN     |PRG RUN     ";

// The smallest program here that passes the ladder check, so CONTINUE can start it.
Program OneRung() {
    Program program;
    program.rung(0, I(1), 0, Q(1));
    return program;
}

TEST_F(MenuTest, UpAndDownWrapWithinTheItemsAndEscOnTheRootStays) {
    boot();
    EXPECT_EQ(LcdScreen(), kRoot);
    struct Row {
        uint8_t key;
        uint8_t row;
    } rows[] = {{Up, 3}, {Down, 0}, {Down, 1}, {Down, 2}, {Down, 3}, {Down, 0}, {Down, 1}, {Esc, 0}};
    for (const Row& row : rows) {
        press(row.key);
        EXPECT_EQ(Ui.cursorRow, row.row) << "key " << int(row.key);
        EXPECT_EQ(Ui.currentNode, kRootMenu);
    }
    keys({Down, Enter});
    EXPECT_EQ(LcdScreen(), "CONTINUE    |RESET       |            |            ");
    // With two items the three presses go 1, 0, 1.
    keys({Down, Down, Down});
    EXPECT_EQ(Ui.cursorRow, 1) << "a two-item menu never reaches lines 2 and 3";
    press(Esc);
    EXPECT_EQ(Ui.currentNode, kRootMenu);
    EXPECT_EQ(Ui.cursorRow, 1) << "back on RUN";
}

TEST_F(MenuTest, ReturningFromASubmenuSelectsTheItemThatLedToIt) {
    boot();
    // PROGRAM, then two lines down to TRANSFER.
    keys({Enter, Down, Down, Enter});
    EXPECT_EQ(LcdScreen(), "CARD DEVICE |DEVICE CARD |DELETE CARD |            ");
    press(Enter);
    EXPECT_EQ(LcdScreen(), "OPERATION   |FAILED      |            |            ") << "no memory card";
    press(Esc);
    EXPECT_EQ(Ui.currentNode, kTransferMenu);
    press(Esc);
    EXPECT_EQ(LcdScreen(), kRoot) << "the transfer menu's parent is the root menu";
    EXPECT_EQ(Ui.cursorRow, 0);
    // Unlike the transfer menu, the DELETE page goes back to the program menu, and to the line it
    // was opened from.
    keys({Enter, Down, Enter});
    ASSERT_EQ(LcdScreen(), "DELETE!     |            |            |            ");
    press(Esc);
    EXPECT_EQ(Ui.currentNode, kProgramMenu);
    EXPECT_EQ(Ui.cursorRow, 1) << "DELETE";
    EXPECT_EQ(LcdScreen(), "EDIT        |DELETE      |TRANSFER    |MODBUS COFG ");
}

TEST_F(MenuTest, ContinueRunsTheProgramAndEscOnTheRunDisplayOpensTheRunningMenu) {
    boot(OneRung());
    // Down to RUN, Enter for its menu, Enter again on CONTINUE, where the cursor starts.
    keys({Down, Enter, Enter});
    // The leading :: is needed: inside a test body a plain Run would find the member function of
    // testing::Test.
    ASSERT_TRUE(::Run.runFlags & kRunBit);
    EXPECT_EQ(Ui.currentNode, kScreenNode);
    inputs(0x01);
    EXPECT_TRUE(q(1));
    EXPECT_EQ(LcdLine(0), "I[170][211][212][213][214][215][216][217]   ") << "input 1 on, drawn inverse";
    EXPECT_EQ(LcdLine(2).substr(0, 2), "Q[");
    press(Esc);
    EXPECT_EQ(LcdScreen(), kRunning);
    press(Esc);
    EXPECT_EQ(Ui.currentNode, kScreenNode) << "Esc on the running menu goes back to the run display";
    EXPECT_EQ(Ui.screenType, kScreenRunDisplay);
}

TEST_F(MenuTest, PauseKeepsTheStateUntilContinueAndEscCannotLeaveIt) {
    Program program = OneRung();
    // Coil code 2 sets its relay, so M1 stays on after I2 goes off and keeps driving Q2. Q1 has a
    // plain coil and follows I1, which lets one look at the outputs tell the two apart.
    program.rung(1, I(2), 2, M(1)).rung(2, M(1), 0, Q(2));
    boot(program);
    keys({Down, Enter, Enter});
    inputs(0x03);
    ASSERT_EQ(outputs(), 0x03);
    // Esc opens the running menu with the cursor on PAUSE, and Enter takes it.
    keys({Esc, Enter});
    EXPECT_EQ(LcdScreen(), "CONTINUE    |RESET       |            |            ");
    // Both inputs drop during the pause. A program still being scanned would turn Q1 off here.
    inputs(0x00);
    EXPECT_EQ(outputs(), 0x03) << "PAUSE freezes the outputs";
    press(Esc);
    EXPECT_EQ(Ui.currentNode, kStartMenu) << "after PAUSE the user must choose";
    press(Enter);
    pass();
    EXPECT_TRUE(::Run.runFlags & kRunBit);
    // Scanning again with the inputs off, Q1 drops and M1 still holds Q2, which leaves bit 1:
    // 0x02.
    inputs(0x00);
    EXPECT_EQ(outputs(), 0x02) << "CONTINUE keeps the toggled relay";
}

TEST_F(MenuTest, StopReloadsTheImageAndShowsTheRootMenu) {
    boot(OneRung());
    keys({Down, Enter, Enter});
    inputs(0x01);
    // STOP is the second line of the running menu.
    keys({Esc, Down, Enter});
    EXPECT_FALSE(::Run.runFlags & kRunBit);
    EXPECT_EQ(LcdScreen(), kRoot);
    EXPECT_EQ(outputs(), 0x00) << "the driven output goes off";
}

TEST_F(MenuTest, AProgramWithErrorsDoesNotStartAndListsItsErrors) {
    Program program;
    program.rung(0, I(1), 0, Q(1));
    // Replaces the link in column 2 by one with a left side only, so the rung's current ends there
    // and the group is open.
    program.link(0, 2, 128 | kLinkLeft);
    boot(program);
    keys({Down, Enter, Enter});
    EXPECT_FALSE(::Run.runFlags & kRunBit);
    EXPECT_EQ(Ui.currentNode, kErrorListNode);
    // The list counts rungs from 1 for the user: rung 0 appears as 001, while the editor's
    // ladderLine stays 0.
    EXPECT_EQ(LcdLine(0), "Er[133]51/Ln[133]001");
    press(Esc);
    EXPECT_EQ(Ui.currentNode, kLadderEditNode) << "Esc opens the editor on the faulty rung";
    EXPECT_EQ(Ui.ladderLine, 0);
}

TEST_F(MenuTest, ShowErrorOnACorrectProgramHoldsNoErrorForASecond) {
    boot(OneRung());
    keys({Enter, Enter, Esc});
    ASSERT_EQ(Ui.currentNode, kProgramEditMenu);
    // Up from the first item wraps to the last, the error check.
    keys({Up, Enter});
    EXPECT_EQ(LcdScreen(), "NO ERROR    |            |            |            ");
    // This Down must have no effect even later: after the second the menu is shown as before.
    press(Down);
    EXPECT_EQ(LcdLine(0), "NO ERROR    ") << "keys are lost while a message is held";
    wait(1000);
    EXPECT_EQ(Ui.currentNode, kProgramEditMenu);
    EXPECT_EQ(LcdLine(0), "EDIT        ");
}

TEST_F(MenuTest, ParametersWithoutFunctionBlocksSaysSoAndStays) {
    boot(OneRung());
    // Two lines down from PROGRAM to PARAMETERS.
    keys({Down, Down, Enter});
    EXPECT_EQ(LcdScreen(), "SPECIAL     |FUNCTIONS   |NOT USED.   |            ");
    wait(2000);
    EXPECT_EQ(LcdScreen(), kRoot);
}

TEST_F(MenuTest, AControllerSetToStartInRunShowsTheRunDisplay) {
    load(OneRung());
    EXPECT_TRUE(::Run.runFlags & kRunBit);
    EXPECT_EQ(LcdLine(3).substr(0, 3), "ESC");
    // The right end of the last line shows the current page and the last one. With the base module
    // alone both are 00.
    EXPECT_EQ(LcdLine(3).substr(7), "00/00") << "no expansion modules";
    // The golden image is compared with the drawn glass, not with the text buffer, so the glass is
    // brought up to date first.
    repaint();
    EXPECT_TRUE(GlassMatchesGolden("run_display"));
}

TEST_F(MenuTest, TheRootMenuOnTheGlass) {
    boot();
    repaint();
    EXPECT_TRUE(GlassMatchesGolden("root_menu"));
}

} // namespace
} // namespace enginetest
