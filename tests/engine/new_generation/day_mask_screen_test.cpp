// The time-switch screen of the weekday-mask generation as a user works it: each mask shows one cell per
// day, Insert starts an edit on Monday, Left and Right walk the days, Up or Down ticks the day under the
// cursor, Insert confirms into the engine's image, Enter saves to the image file, Esc drops or leaves.
#include "screen_fixture.h"

namespace enginetest {
namespace {

// The field numbers and record bytes below fit this build alone. Compiled against the other
// generation, the file stops here instead of failing test by test.
static_assert(kNewGeneration, "these tests drive the weekday-mask build");

// Places in the order in which Right walks the screen: 0 is the family letter, 1 the block number,
// then the two masks.
constexpr int kOnMaskField = 2, kOffMaskField = 3;
// One bit per day, Monday lowest. Bit 7 stands for no day.
constexpr uint8_t kMonday = 1, kTuesday = 2, kWednesday = 4, kSaturday = 32, kSunday = 64;
// Monday to Friday: 1 + 2 + 4 + 8 + 16.
constexpr uint8_t kWorkdays = 31;

using DayMaskScreenTest = ScreenTest;

// Uses time switch 4 and not the first one, so that a mix-up of block number and record index
// would show: block 4 is record 3.
Program SwitchProgram(uint8_t onMask, uint8_t offMask, uint16_t onTime = At(8, 0),
                      uint16_t offTime = At(17, 30)) {
    Program program;
    program.rung(0, S(4), 0, Q(1)).timeSwitch(4, onMask, offMask, onTime, offTime);
    return program;
}

// Place of a byte of block 4 in the program image, for programByte(), which shows what is in the
// file. OnMask() and OffMask() read the engine's copy of the same bytes; comparing the two tells a
// confirmed edit from a saved one.
int MaskOffset(int byte) {
    return kTimeSwitchBase + kTimeSwitchBytes * 3 + byte;
}
uint8_t OnMask() {
    return TimeSwitchRecord(3)[1];
}
uint8_t OffMask() {
    return TimeSwitchRecord(3)[2];
}

// Expects the root menu with the cursor on its first line. A failed ASSERT in a helper ends the
// helper but not the test that called it.
void OpenParameters(ScreenTest& test) {
    test.keys({Down, Down, Enter});
    test.pass();
    ASSERT_EQ(Ui.screenType, kScreenTimeSwitch);
}

// One round of the screen takes nine presses, so 15 are enough for a field that can be reached.
// The bound turns an unreachable one into a failure instead of an endless loop.
void SelectField(ScreenTest& test, int field) {
    for (int n = 0; n < 15 && Ui.fieldIndex != field; ++n)
        test.press(Right);
    ASSERT_EQ(Ui.fieldIndex, field);
}

// Lets the cursor blink until it is drawn in the text buffer, so that the glass shows it.
void WaitForTheCursor(ScreenTest& test) {
    // Gives up after 30 * 50 = 1500 ms.
    for (int n = 0; n < 30 && !Ui.blinkPhase; ++n)
        test.wait(50);
    ASSERT_TRUE(Ui.blinkPhase);
}

TEST_F(DayMaskScreenTest, StoredMasksShowOneCellPerDayMondayFirst) {
    // A line is the label, one cell, the seven days and a last cell. For Monday and Sunday the
    // mask is 1 + 64 = 65, which draws the first and the last day cell. In the damaged row 0x80
    // adds nothing to the drawing, so 0x80 | 32 looks like Saturday alone.
    struct Row {
        const char* what;
        uint8_t on, off;
        const char* line0;
        const char* line1;
    } rows[] = {
        {"Monday and Sunday", kMonday | kSunday, kTuesday, "ON [138]M-----S ", "OFF[138]-T-----[27]"},
        {"Monday to Friday", kWorkdays, kWorkdays, "ON [138]MTWTF-- ", "OFF[138]MTWTF--[27]"},
        {"no day", 0, 127, "ON [138]------- ", "OFF[138]MTWTFSS[27]"},
        {"a damaged byte: the eighth bit has no day", 0x80, 0x80 | kSaturday, "ON [138]------- ",
         "OFF[138]-----S-[27]"},
    };
    for (const Row& row : rows) {
        boot(SwitchProgram(row.on, row.off));
        OpenParameters(*this);
        EXPECT_EQ(LcdLine(0), row.line0) << row.what;
        EXPECT_EQ(LcdLine(1), row.line1) << row.what;
        // Drawing must leave even the stray eighth bit in the record; it is dropped when an edit
        // is confirmed.
        EXPECT_EQ(OnMask(), row.on) << "showing changes nothing: " << row.what;
        EXPECT_EQ(OffMask(), row.off) << "showing changes nothing: " << row.what;
    }
}

TEST_F(DayMaskScreenTest, TheWholeScreenHoldsMasksTimesAndTheBlock) {
    boot(SwitchProgram(kMonday | kSunday, kWorkdays, At(7, 5), At(23, 59)));
    OpenParameters(*this);
    EXPECT_EQ(LcdScreen(), "ON [138]M-----S |OFF[138]MTWTF--[27]|07[29]05-23[29]59 |          [146]4")
        << "the clock and the output are live: blank while stopped";
    EXPECT_EQ(Ui.cursorRow, 3);
    // Cells 10 and 11 of the last line hold the family letter and the number 4.
    EXPECT_EQ(Ui.cursorColumn, 10) << "the cursor starts on the family letter";
    repaint();
    EXPECT_TRUE(GlassMatchesGolden("day_mask_screen"));
}

TEST_F(DayMaskScreenTest, RightWalksTheFieldsInTheirOrder) {
    boot(SwitchProgram(kWorkdays, kWorkdays));
    OpenParameters(*this);
    // Gathered first and compared as a whole, so that a failure prints the complete route.
    std::vector<std::pair<int, int>> places;
    for (int n = 0; n < 8; ++n) {
        press(Right);
        places.push_back({Ui.cursorRow, Ui.cursorColumn});
    }
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{
                          {3, 11}, {0, 4}, {1, 4}, {2, 0}, {2, 3}, {2, 6}, {2, 9}, {1, 11}}))
        << "number, on days, off days, the four time parts, the locked mark; the clock is passed over";
    press(Right);
    EXPECT_EQ(Ui.fieldIndex, 0) << "and round to the family letter";
}

TEST_F(DayMaskScreenTest, TickingAndUntickingDaysIsStoredOnConfirmAndSavedByEnter) {
    boot(SwitchProgram(kMonday | kSunday, kWorkdays));
    OpenParameters(*this);
    SelectField(*this, kOnMaskField);
    press(Ins);
    ASSERT_TRUE(Ui.fieldEditing);
    EXPECT_EQ(Ui.cursorColumn, 4) << "the edit starts on Monday";
    // Up and Down do the same to a day: they flip its bit in the draft. From 65, Monday goes and
    // 64 is left.
    press(Up);
    EXPECT_EQ(LcdLine(0), "ON [138]------S ") << "Up unticks Monday";
    // Two steps from column 4 lead to column 6, Wednesday, and the draft becomes 64 + 4 = 68.
    keys({Right, Right, Down});
    EXPECT_EQ(Ui.cursorColumn, 6);
    EXPECT_EQ(LcdLine(0), "ON [138]--W---S ") << "Down ticks Wednesday";
    // Three more steps lead to column 9, Saturday: 68 + 32 = 100.
    keys({Right, Right, Right, Up});
    EXPECT_EQ(LcdLine(0), "ON [138]--W--SS ") << "and Up ticks Saturday";
    // The record still holds 65 while the screen already draws the draft.
    EXPECT_EQ(OnMask(), kMonday | kSunday) << "nothing reaches the block before the edit is confirmed";
    // The cursor blinks, so both the cell check and the golden image need the phase in which it is
    // drawn.
    WaitForTheCursor(*this);
    EXPECT_EQ(LcdCell(0, 9), kGlyphSelectCursor) << "the select cursor stands on Saturday";
    repaint();
    EXPECT_TRUE(GlassMatchesGolden("day_mask_editing"));

    // The confirmed 100 replaces the whole byte in the engine's image. The file keeps 65 until
    // Enter.
    press(Ins);
    EXPECT_FALSE(Ui.fieldEditing);
    EXPECT_EQ(OnMask(), kWednesday | kSaturday | kSunday);
    EXPECT_EQ(OffMask(), kWorkdays) << "the off days are another byte";
    EXPECT_EQ(LcdLine(0), "ON [138]--W--SS ");
    EXPECT_EQ(Ui.cursorRow, 0);
    EXPECT_EQ(Ui.cursorColumn, 4) << "the cursor is back on the field";
    EXPECT_EQ(programByte(MaskOffset(1)), kMonday | kSunday) << "not yet in the file";
    repaint();
    EXPECT_TRUE(GlassMatchesGolden("day_mask_confirmed"));

    press(Enter);
    EXPECT_EQ(LcdLine(0), "SAVING DATA ");
    // Read while the message is still up: the file is written before the menu returns, not after.
    EXPECT_EQ(programByte(MaskOffset(1)), kWednesday | kSaturday | kSunday);
    EXPECT_EQ(programByte(MaskOffset(2)), kWorkdays);
    wait(2000);
    EXPECT_EQ(Ui.currentNode, kRootMenu);
    EXPECT_EQ(Ui.cursorRow, 2) << "on PARAMETERS";
}

TEST_F(DayMaskScreenTest, TheDayCursorWrapsBothWays) {
    struct Row {
        const char* what;
        // An initializer_list does not own its elements. They live as long as the rows because the
        // rows are initialised in place with braces; a list assigned later would dangle.
        std::initializer_list<uint8_t> keys;
        uint8_t stored;
    } rows[] = {
        {"Left from Monday is Sunday", {Left, Up}, kWorkdays | kSunday},
        {"Right from Sunday is Monday", {Left, Right, Up}, kWorkdays & ~kMonday},
        {"seven steps right come back to Monday",
         {Right, Right, Right, Right, Right, Right, Right, Up},
         kWorkdays & ~kMonday},
        {"a day ticked twice is as before", {Right, Up, Down}, kWorkdays},
    };
    // A fresh start for each row, so each sequence begins from the off mask 31 with the edit on
    // Monday. Left and Up give 31 + 64 = 95; a full turn of seven steps and Up give 31 - 1 = 30.
    for (const Row& row : rows) {
        boot(SwitchProgram(kSaturday, kWorkdays));
        OpenParameters(*this);
        SelectField(*this, kOffMaskField);
        press(Ins);
        for (uint8_t key : row.keys)
            press(key);
        press(Ins);
        EXPECT_EQ(OffMask(), row.stored) << row.what;
        // The on mask is given a value unlike the off mask, so an edit stored in the wrong byte is
        // noticed.
        EXPECT_EQ(OnMask(), kSaturday) << row.what;
    }
}

TEST_F(DayMaskScreenTest, EscDropsTheEditAndLeavingWithoutSavingKeepsTheFile) {
    boot(SwitchProgram(kWorkdays, kWorkdays));
    OpenParameters(*this);
    SelectField(*this, kOnMaskField);
    // Unticks Monday and Tuesday in the draft: 31 - 1 - 2 = 28, drawn as "--WTF--".
    keys({Ins, Up, Right, Up});
    EXPECT_EQ(LcdLine(0), "ON [138]--WTF-- ");
    press(Esc);
    EXPECT_FALSE(Ui.fieldEditing);
    EXPECT_EQ(Ui.currentNode, kBrowseScreenNode) << "Esc while editing stays on the screen";
    EXPECT_EQ(OnMask(), kWorkdays) << "and stores nothing";
    EXPECT_EQ(LcdLine(0), "ON [138]MTWTF-- ") << "the field shows the block again";

    // The new edit starts on Monday again and from the stored 31, not from the dropped 28. Two
    // steps left pass Sunday and stop on Saturday, giving 31 + 32 = 63.
    keys({Ins, Left, Left, Up, Enter});
    ASSERT_EQ(OnMask(), kWorkdays | kSaturday) << "Enter while editing confirms";
    EXPECT_EQ(Ui.currentNode, kBrowseScreenNode) << "and does not save";
    EXPECT_EQ(programByte(MaskOffset(1)), kWorkdays);
    // With no edit open, Esc asks how to leave instead of dropping something.
    press(Esc);
    EXPECT_EQ(LcdScreen(), "EDIT        |SAVE & EXIT |EXIT        |            ");
    keys({Down, Down, Enter});
    EXPECT_EQ(Ui.currentNode, kRootMenu);
    // The confirmed 63 was in the engine's image alone, so reading the file back returns it to 31.
    EXPECT_EQ(OnMask(), kWorkdays) << "EXIT reads the image file back";
    EXPECT_EQ(programByte(MaskOffset(1)), kWorkdays);
}

TEST_F(DayMaskScreenTest, ADamagedMaskIsEditedIntoAPlainWeekdayMask) {
    // The on mask is 0x81 and the off mask 0xFF; both carry bit 7 beside valid days.
    boot(SwitchProgram(0x80 | kMonday, 0xFF));
    OpenParameters(*this);
    EXPECT_EQ(LcdLine(0), "ON [138]M------ ");
    EXPECT_EQ(LcdLine(1), "OFF[138]MTWTFSS[27]");
    SelectField(*this, kOnMaskField);
    keys({Ins, Left, Up});
    EXPECT_EQ(LcdLine(0), "ON [138]M-----S ");
    press(Ins);
    // The draft begins from the day bits of 0x81, that is 1, and Sunday makes it 65. Had bit 7
    // been carried along, the result would be 0xC1.
    EXPECT_EQ(OnMask(), kMonday | kSunday) << "a confirmed mask holds the seven day bits only";
    SelectField(*this, kOffMaskField);
    keys({Ins, Ins});
    EXPECT_EQ(OffMask(), 127) << "confirming unchanged days drops the stray bit too";
}

// Wednesday 12:00 on the fake clock: on at 08:00 and off at 17:30 on workdays keeps the output on; the
// screen during RUN shows the clock and the output, and a confirmed mask takes effect at once.
TEST_F(DayMaskScreenTest, DuringRunAnEditedMaskSwitchesTheOutputAtOnce) {
    // The image is set to start in RUN, so no key is needed before the program runs.
    writeImage(SwitchProgram(kWorkdays, kWorkdays), true);
    start(1);
    for (int n = 0; n < 3; ++n)
        pass();
    ASSERT_TRUE(::Run.runFlags & kRunBit);
    hold(1100);
    ASSERT_TRUE(q(1));
    // From the run display Esc opens the running menu, where PAR RUN is the third line.
    keys({Esc, Down, Down, Enter});
    pass();
    ASSERT_EQ(Ui.currentNode, kBrowseScreenNode);
    // The last cell of this line shows the output: code 244 for on, 245 for off.
    EXPECT_EQ(LcdLine(0), "ON [138]MTWTF--[244]") << "the output is on";
    EXPECT_EQ(LcdLine(3), "    12[29]00 [146]4") << "the clock";
    SelectField(*this, kOnMaskField);
    // Takes Wednesday out of the on mask: 31 - 4 = 27. The off mask still has Wednesday, but its
    // 17:30 lies ahead of the noon on the clock.
    keys({Ins, Right, Right, Up, Ins});
    EXPECT_EQ(OnMask(), kWorkdays & ~kWednesday);
    hold(1100);
    EXPECT_FALSE(q(1)) << "without Wednesday's on point the last point is Tuesday's off";
    const std::string line0 = LcdLine(0);
    EXPECT_TRUE(line0 == "ON [138]MT-TF--[245]" || line0 == "ON [138][0]T-TF--[245]")
        << line0 << ": Monday's cell blinks under the cursor; the output is off";
    press(Enter);
    EXPECT_EQ(Ui.currentNode, kBrowseScreenNode) << "during RUN Enter saves nothing";
    // The engine works with 27 while the file keeps 31.
    EXPECT_EQ(programByte(MaskOffset(1)), kWorkdays);
}

} // namespace
} // namespace enginetest
