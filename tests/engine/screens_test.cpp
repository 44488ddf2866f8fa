// The parameter screens as a user works them: PARAMETERS finds the used blocks, Insert edits a field,
// Up and Down step it, Insert confirms, Enter saves to the image file, Esc drops or leaves.
#include "screen_fixture.h"

namespace enginetest {
namespace {

using ParameterScreenTest = ScreenTest;

// T3 is the one block with parameters in these rungs, so PARAMETERS has to open on it. With units
// 0 the preset counts tenths of a second (125 is 12.5 s); with units 1 the high byte holds minutes
// and the low byte seconds, both binary.
Program TimerProgram(uint16_t preset = 125, uint8_t units = 0) {
    Program program;
    program.rung(0, I(1), 0, T(3)).rung(1, T(3), 0, Q(1));
    program.timer(3, 0, preset, 0, units);
    return program;
}

// Takes the block number from 1, whereas TimerRecord in the tests counts from 0, so T3 is 3 here
// and TimerRecord(2) there. The preset lies low byte first at offsets 3 and 4 of the record.
uint16_t TimerPresetInFile(ScreenTest& test, int t) {
    return uint16_t(test.programByte(kTimerBase + kTimerBytes * (t - 1) + 3) |
                    test.programByte(kTimerBase + kTimerBytes * (t - 1) + 4) << 8);
}

// Counts on the root menu with the cursor on its top row; PARAMETERS is two rows down.
void OpenParameters(ScreenTest& test) {
    test.keys({Down, Down, Enter});
    test.pass();
}

// Right wraps round, so a field that cannot be selected would keep the loop going without the
// limit of 25. The ASSERT leaves just this helper: the failure is recorded, but the calling test
// goes on.
void SelectField(ScreenTest& test, int field) {
    for (int n = 0; n < 25 && Ui.fieldIndex != field; ++n)
        test.press(Right);
    ASSERT_EQ(Ui.fieldIndex, field);
}

TEST_F(ParameterScreenTest, ParametersShowsTheOnlyUsedBlock) {
    boot(TimerProgram());
    OpenParameters(*this);
    EXPECT_EQ(Ui.currentNode, kBrowseScreenNode);
    EXPECT_EQ(LcdScreen(),
              "A  [139]TRG  [142]T3|   [139]RES  [138] [27]|   [138]     [138]  |S  [138]012.5[138]  ");
    repaint();
    EXPECT_TRUE(GlassMatchesGolden("timer_screen"));
}

TEST_F(ParameterScreenTest, AnEditedPresetIsSavedByEnterAndTheMenuReturnsToParameters) {
    boot(TimerProgram());
    OpenParameters(*this);
    SelectField(*this, 5);
    press(Ins);
    ASSERT_TRUE(Ui.fieldEditing);
    // Insert puts the cursor on the first digit of 012.5. Two steps right reach the 2, and two
    // steps up add 2.0 s, so 125 becomes 145.
    keys({Right, Right, Up, Up});
    EXPECT_EQ(LcdLine(3), "S  [138]014.5[138]  ")
        << "the digit under the cursor steps; the point is no digit";
    press(Ins);
    EXPECT_FALSE(Ui.fieldEditing);
    EXPECT_EQ(ReadU16(TimerRecord(2) + 3), 145) << "a confirmed value is in the engine's image at once";
    EXPECT_EQ(TimerPresetInFile(*this, 3), 125) << "but not yet in the file";
    press(Enter);
    EXPECT_EQ(LcdLine(0), "SAVING DATA ");
    EXPECT_EQ(TimerPresetInFile(*this, 3), 145);
    wait(2000);
    EXPECT_EQ(Ui.currentNode, kRootMenu);
    EXPECT_EQ(Ui.cursorRow, 2) << "on PARAMETERS";
}

TEST_F(ParameterScreenTest, EscDropsAnEditAndExitDropsConfirmedChanges) {
    boot(TimerProgram());
    OpenParameters(*this);
    SelectField(*this, 5);
    keys({Ins, Up, Esc});
    EXPECT_FALSE(Ui.fieldEditing);
    EXPECT_EQ(ReadU16(TimerRecord(2) + 3), 125) << "Esc while editing stores nothing";
    EXPECT_EQ(Ui.currentNode, kBrowseScreenNode) << "and stays on the screen";
    // Up on the leading digit turns 012.5 into 112.5, stored as 1125. This time Insert confirms
    // it, so the image in memory differs from the file until EXIT.
    keys({Ins, Up, Ins});
    ASSERT_EQ(ReadU16(TimerRecord(2) + 3), 1125);
    press(Esc);
    EXPECT_EQ(LcdScreen(), "EDIT        |SAVE & EXIT |EXIT        |            ");
    keys({Down, Down, Enter});
    EXPECT_EQ(ReadU16(TimerRecord(2) + 3), 125) << "EXIT reads the image file back";
    EXPECT_EQ(Ui.currentNode, kRootMenu);
    EXPECT_EQ(Ui.cursorRow, 2);
}

TEST_F(ParameterScreenTest, LeftOnTheFirstFieldSelectsTheLastSelectableOne) {
    boot(TimerProgram());
    OpenParameters(*this);
    press(Left);
    EXPECT_EQ(Ui.fieldIndex, 19) << "the locked mark; the output after it is live";
    press(Right);
    EXPECT_EQ(Ui.fieldIndex, 0);
}

// A digit steps without a carry: 01.9 with its 9 stepped up becomes 01.0, stored as 10. Where the
// step would leave a time of zero, another value is expected: 00:09 up gives 00:01, and 00:01 down
// gives 00:09. The preset 0x0159 is 1 minute and 89 seconds, and stepping its tens leaves 01:09;
// 0x0A05 is 10:05.
TEST_F(ParameterScreenTest, DigitStepsStayInsideTheRangeAndATimeNeverBecomesZero) {
    struct Row {
        const char* what;
        uint8_t units;
        uint16_t preset;
        int field;
        std::initializer_list<uint8_t> keys;
        uint16_t stored;
    } rows[] = {
        {"Up on a 9 gives 0", 0, 19, 5, {Right, Right, Right, Up}, 10},
        {"a seconds preset stepped to 0 becomes 1", 0, 9, 5, {Right, Right, Right, Up}, 1},
        {"M:S 00:01 down on its last digit", 1, 0x0001, 7, {Right, Down}, 0x0009},
        {"M:S 00:09 up on its last digit", 1, 0x0009, 7, {Right, Up}, 0x0001},
        {"seconds above 59 are brought back", 1, 0x0159, 7, {Up}, 0x0109},
        {"minutes step their tens", 1, 0x0000 | 5, 6, {Up}, 0x0A05},
    };
    // Every row boots again with its own image, so an edit in one row cannot reach the next.
    for (const Row& row : rows) {
        boot(TimerProgram(row.preset, row.units));
        OpenParameters(*this);
        SelectField(*this, row.field);
        press(Ins);
        for (uint8_t key : row.keys)
            press(key);
        press(Ins);
        EXPECT_EQ(ReadU16(TimerRecord(2) + 3), row.stored) << row.what;
    }
}

// The old 125 is not converted to the new unit but replaced. The low four bits of record byte 1
// hold the unit.
TEST_F(ParameterScreenTest, ChangingTheUnitStartsThePresetAtItsLeastTime) {
    boot(TimerProgram(125));
    OpenParameters(*this);
    SelectField(*this, 3);
    keys({Ins, Up, Ins});
    EXPECT_EQ(TimerRecord(2)[1] & 0x0F, 1) << "M:S";
    EXPECT_EQ(ReadU16(TimerRecord(2) + 3), 0x0001) << "00:01";
    EXPECT_EQ(LcdLine(3), "M[29]S[138]00[29]01[138]  ");
}

TEST_F(ParameterScreenTest, ATwoPresetTimerShowsWhichPresetAndSwitchesBetweenThem) {
    Program program = TimerProgram();
    // Gives T3 a second setup over the one from TimerProgram: mode 3 with the presets 3.0 s and
    // 7.0 s, kept at record offsets 3 and 5.
    program.timer(3, 3, 30, 70);
    boot(program);
    OpenParameters(*this);
    EXPECT_EQ(LcdLine(3), "S  [138]003.0[138]OF") << "mode D shows preset 1 and the OF / ON field";
    SelectField(*this, 10);
    keys({Ins, Up, Ins});
    EXPECT_EQ(LcdLine(3), "S  [138]007.0[138]ON") << "the second preset";
    // The preset field now stands for the second preset, so stepping its first digit turns 007.0
    // into 107.0, stored as 1070.
    SelectField(*this, 5);
    keys({Ins, Up, Ins});
    EXPECT_EQ(ReadU16(TimerRecord(2) + 5), 1070) << "the edit goes to preset 2";
    EXPECT_EQ(ReadU16(TimerRecord(2) + 3), 30);

    boot(TimerProgram());
    OpenParameters(*this);
    EXPECT_EQ(LcdLine(3), "S  [138]012.5[138]  ") << "mode A has one preset: the field is hidden";
}

// The stored number stays 12345 and the decimals move the point. Without decimals a blank fills
// the last cell, so the line keeps its 12 cells.
TEST_F(ParameterScreenTest, CounterPresetsShowTheirDecimals) {
    struct Row {
        int dp;
        const char* line;
    } rows[] = {{2, "    [138] 123.45"}, {0, "    [138] 12345 "}};
    for (const Row& row : rows) {
        Program program;
        program.rung(0, I(1), 0, C(2)).rung(1, C(2), 0, Q(1));
        program.counter(2, 12345, 1, 1, row.dp);
        boot(program);
        OpenParameters(*this);
        EXPECT_EQ(Ui.screenType, kScreenCounter);
        EXPECT_EQ(LcdLine(0), row.line) << row.dp << " decimals";
    }
}

TEST_F(ParameterScreenTest, DuringRunModeUnitAndRetentiveFieldsCannotBeSelected) {
    Program program = TimerProgram();
    writeImage(program, true);
    start(1);
    for (int n = 0; n < 3; ++n)
        pass();
    // The leading :: is needed: inside a test, plain Run would find the method of that name in
    // ::testing::Test.
    ASSERT_TRUE(::Run.runFlags & kRunBit);
    keys({Esc, Down, Down, Enter});
    pass();
    ASSERT_EQ(Ui.currentNode, kBrowseScreenNode);
    std::vector<int> visited;
    // Six steps go round twice, which shows both the skipped fields and the wrap from the preset
    // back to field 0.
    for (int n = 0; n < 6; ++n) {
        press(Right);
        visited.push_back(Ui.fieldIndex);
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 5, 0, 1, 5, 0})) << "number, preset, family";
    // Bit 0 is I1, the contact that drives T3. Held for 1500 ms, it brings the timer to 001.5,
    // while the preset on the line below is 012.5.
    inputs(0x01);
    hold(1500);
    EXPECT_EQ(LcdLine(2), "S  [138]001.5[138]  ") << "the current value is live";
    EXPECT_EQ(LcdLine(0).substr(0, 7), "A [147]") << "the trigger input is on";
    press(Esc);
    EXPECT_EQ(Ui.currentNode, kRunningMenu);
    EXPECT_EQ(Ui.cursorRow, 2) << "PAR RUN";
}

// The live fields are repainted on every pass while the cursor blinks over another field: each off phase
// of the blink must show that field's own character again, never the cursor it just hid.
TEST_F(ParameterScreenTest, DuringRunTheCursorCellGetsItsCharacterBackAtEveryBlink) {
    writeImage(TimerProgram(), true);
    start(1);
    for (int n = 0; n < 3; ++n)
        pass();
    ASSERT_TRUE(::Run.runFlags & kRunBit);
    keys({Esc, Down, Down, Enter});
    pass();
    SelectField(*this, 5);
    inputs(0x01);
    // Reads the raw cell. LcdLine would put the saved cell in place of a cursor and so hide the
    // very error this test looks for.
    const uint16_t underCursor = LcdCell(Ui.cursorRow & 3, Ui.cursorColumn % kLcdCells);
    int offPhases = 0;
    for (int n = 0; n < 100; ++n) {
        const uint8_t phase = Ui.blinkPhase;
        hold(50);
        // Checks at the step from on to off, the moment the covered character has to be back.
        if (phase == 1 && Ui.blinkPhase == 0) {
            ++offPhases;
            EXPECT_EQ(LcdCell(Ui.blinkRow, Ui.blinkColumn), underCursor) << "off phase " << offPhases;
        }
    }
    // Guards against a pass with nothing checked: if the blink stood still, the loop of 5 seconds
    // would compare no cell.
    EXPECT_GE(offPhases, 3);
}

TEST_F(ParameterScreenTest, EachBlockScreenShowsItsRecordAtItsPlaces) {
    // The numbers are chosen to be told apart on the screen: days 1 and 5 read MO and FR, and -125
    // with one decimal reads -0012.5. In the last row C2 stands in no rung; the compare block
    // alone refers to it, and its screen still has to come first.
    struct Row {
        const char* what;
        Program program;
        uint8_t type;
        const char* screen;
    } rows[] = {
        {"time switch Monday 07:30 to Friday 18:05",
         [] {
             Program p;
             p.rung(0, S(2), 0, Q(1)).timeSwitch(2, 1, 5, At(7, 30), At(18, 5));
             return p;
         }(),
         kScreenTimeSwitch,
         "   [138]MO FR[138]  |   [138]     [142][146]2|ON [138]07[29]30[138]  |OFF[138]18[29]05[138] [27]"},
        {"analog block against -12.5",
         [] {
             Program p;
             p.rung(0, A(3), 0, Q(1)).analogConstant(3, 2, 4, -125, 1);
             return p;
         }(),
         kScreenAnalog, "    ANALOG  |V4        A3|      [30]   [27] |ABS-0012.5 1"},
        {"analog block between two channels",
         [] {
             Program p;
             p.rung(0, A(1), 0, Q(1)).analog(1, 4, 2, 6);
             return p;
         }(),
         kScreenAnalog, "    ANALOG  |V2        A1|      =   [27] |V6         0"},
        {"a compare block's counter comes first, with its decimal",
         [] {
             Program p;
             p.rung(0, P(5), 0, Q(1)).compareConstant(5, 3, 2, 4321).counter(2, 100, 1, 1, 1);
             return p;
         }(),
         kScreenCounter, "    [138] 0010.0| DIR[138]       | CNT[142]C2 [27]   | RES[138]  RET N"},
    };
    for (const Row& row : rows) {
        boot(row.program);
        OpenParameters(*this);
        EXPECT_EQ(Ui.screenType, row.type) << row.what;
        EXPECT_EQ(LcdScreen(), row.screen) << row.what;
    }
}

TEST_F(ParameterScreenTest, InsertOnABlockNumberInTheEditorOpensItsScreenAndEnterReturns) {
    Program program;
    program.rung(0, C(2), 0, Q(1)).counter(2, 7, 1, 1);
    boot(program);
    // Through PROGRAM and EDIT into the ladder. There the first Insert starts editing on the
    // letter, Right moves to the number, and the second Insert opens the block's screen.
    keys({Enter, Enter});
    pass();
    keys({Ins, Right, Ins});
    pass();
    ASSERT_EQ(Ui.currentNode, kScreenNode);
    EXPECT_EQ(Ui.screenType, kScreenCounter);
    EXPECT_EQ(LcdLine(0), "    [138] 00007 ");
    press(Enter);
    EXPECT_EQ(Ui.currentNode, kLadderEditNode) << "a screen opened from the editor saves with the ladder";
    EXPECT_EQ(Ui.cursorColumn, 0) << "on the element's letter";
    EXPECT_EQ(LcdLine(0).substr(0, 1), "C");
}

// The meters are filled in seconds after booting: 36 * 5000 s is 5000 units of 36 s, and 36 *
// 200000 s would be 200000 units, more than the five digits hold.
TEST_F(ParameterScreenTest, AnHourMeterWhoseUnitChangedIsRescaledWhenSaved) {
    Program program;
    program.rung(0, I(1), 0, H(1)).rung(1, H(1), 0, Q(1));
    program.hourMeter(1, 2, 10);
    boot(program);
    ::Run.meters[0].tripSeconds = 36 * 5000;
    ::Run.meters[0].totalSeconds = 36 * 200000;
    OpenParameters(*this);
    ASSERT_EQ(Ui.screenType, kScreenHourMeter);
    EXPECT_EQ(LcdLine(3), "1H  [138]P00010 ");
    SelectField(*this, 2);
    // One step up from the stored unit 2 wraps round to 0.
    keys({Ins, Up, Ins});
    EXPECT_EQ((HourMeterRecord(0)[0] >> 2) & 3, 0) << "1H steps up to 36S";
    EXPECT_EQ(LcdLine(3).substr(0, 3), "36S");
    press(Enter);
    EXPECT_EQ(::Run.meters[0].tripValue, 5000u);
    EXPECT_EQ(::Run.meters[0].totalValue, 99999u) << "limited to five digits";
}

// Values a hand-edited or damaged image may hold: the screens show them blank, as "?" or clamped, and
// never read past a table (the sanitizers of the test build would stop the run).
TEST_F(ParameterScreenTest, ADamagedImageShowsBlankOrClampedCells) {
    Program program;
    program.rung(0, {50, 99}, {kCodeTimer, 200}, Wire, 40, {kCodeCounter, 90});
    program.rung(1, I(1), 0, T(2)).rung(2, S(1), 0, Q(1)).rung(3, H(1), 0, Q(2));
    program.timer(2, 200, 5, 0, 0xFF);
    program.timeSwitch(1, 99, 200, At(30, 99), At(255, 255));
    program.hourMeter(1, 3, 5);
    boot(program);
    keys({Enter, Enter});
    pass();
    // These nine characters are five cells, since the glyph in the middle is written as [133].
    EXPECT_EQ(LcdLine(0).substr(0, 9), "??[133]T?") << "an unknown code and numbers beyond the family";
    // Esc opens the exit menu, and its third row, EXIT, leads back to the root menu.
    keys({Esc, Down, Down, Enter});
    ASSERT_EQ(Ui.currentNode, kRootMenu);

    keys({Down, Down, Enter});
    pass();
    ASSERT_EQ(Ui.screenType, kScreenTimeSwitch);
    EXPECT_EQ(LcdLine(0), "   [138]     [138]  ") << "days beyond the week show blank";
    // Insert on multiples of 7, Up on the other multiples of 3, Right on the rest: a fixed mix
    // that steps through the fields and changes values both during and outside an edit. The loop
    // checks nothing itself; getting through it is the test.
    for (int n = 0; n < 40; ++n)
        press(n % 7 == 0 ? Ins : n % 3 == 0 ? Up : Right);
    press(Esc);
    press(Esc);
    EXPECT_EQ(Ui.currentNode, kParameterExitMenu);
}

} // namespace
} // namespace enginetest
