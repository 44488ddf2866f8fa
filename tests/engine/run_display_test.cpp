// The run display while the program runs: the modules' inputs and outputs, text messages with their
// live values and their scheduling, switching the messages off, opening an embedded preset, and the
// Z-key screen on which the arrows are the program's inputs.
#include "screen_fixture.h"

#include <functional>

namespace enginetest {
namespace {

using RunDisplayTest = ScreenTest;

// Names text message n. The programs below put it in the coil place, so a rung that is true makes
// its message active.
constexpr Contact X(uint8_t n) {
    return {kCodeText, n};
}

// Message n (1-based): its text from `cells` (three lines of 12), then fields placed at cell offsets.
void Message(Program& program, int n, const char* cells) {
    // Messages are 36 bytes each and start at 3572, so message 7 begins at 3572 + 36 * 6 = 3788.
    uint8_t* record = program.bytes.data() + 3572 + 36 * (n - 1);
    // 128 is the blank cell. Filling first means that a text shorter than 36 cells leaves blanks
    // behind it and not zero bytes.
    for (int c = 0; c < 36; ++c)
        record[c] = 128;
    for (int c = 0; cells[c] && c < 36; ++c)
        record[c] = cells[c] == ' ' ? 128 : uint8_t(cells[c]);
}
// Puts a live value into a message as four bytes: the mark 96, the block type, the block counted
// from 0 and an option. Call it after Message(), which overwrites all 36 cells. `cell` counts
// through the lines, so 15 is the fourth cell of the second line, and it may not exceed 32 or the
// field would run into the next message.
void Embed(Program& program, int n, int cell, uint8_t type, uint8_t number, uint8_t option) {
    uint8_t* field = program.bytes.data() + 3572 + 36 * (n - 1) + cell;
    field[0] = 96;
    field[1] = type;
    field[2] = number;
    field[3] = option;
}

// Brings a program to RUN without keys. `expansions` has one bit per expansion module.
void StartRunning(ScreenTest& test, const Program& program, uint8_t expansions = 0) {
    test.writeImage(program, true, expansions);
    test.start(1);
    for (int n = 0; n < 4; ++n)
        test.pass();
    ASSERT_TRUE(::Run.runFlags & kRunBit);
}

TEST_F(RunDisplayTest, UpAndDownStepThroughTheConfiguredModules) {
    Program program;
    program.rung(0, I(1), 0, Q(1));
    // 0x05 sets bits 0 and 2: the first and the third expansion module are there, the second is
    // not.
    StartRunning(*this, program, 0x05);
    EXPECT_EQ(LcdLine(3).substr(7), "00/02");
    // The page counter counts the modules that are present, so page 02 is the third module with L
    // and W, and K and V do not appear. At both ends a further press stays on the page; there is
    // no wrap.
    struct Row {
        uint8_t key;
        char input, output;
        const char* counter;
    } rows[] = {{Up, 'J', 'U', "01/02"},   {Up, 'L', 'W', "02/02"},   {Up, 'L', 'W', "02/02"},
                {Down, 'J', 'U', "01/02"}, {Down, 'I', 'Q', "00/02"}, {Down, 'I', 'Q', "00/02"}};
    for (const Row& row : rows) {
        press(row.key);
        pass();
        EXPECT_EQ(LcdLine(0)[0], row.input) << row.counter;
        EXPECT_EQ(LcdLine(2)[0], row.output) << row.counter;
        EXPECT_EQ(LcdLine(3).substr(7), row.counter);
    }
}

TEST_F(RunDisplayTest, TheHighestActiveMessageIsShownWithItsLiveValuesAndUpStepsToTheNext) {
    Program program;
    program.rung(0, I(1), 0, X(3)).rung(1, I(2), 0, X(7)).rung(2, I(3), 0, C(1));
    program.counter(1, 1234, 1, 1, 2).scaling(1, 1, 1000, 0);
    Message(program, 7, "PRESET      C1                      ");
    // Field type 2 is a counter. Its preset 1234 with 2 decimals fills five digits as 012.34.
    Embed(program, 7, 15, 2, 0, 0);
    Message(program, 3, "LEVEL                               ");
    // Field type 4 is an analog value. The -15 set below is drawn with one decimal as -0001.5.
    Embed(program, 3, 12, 4, 0, 0);
    StartRunning(*this, program);
    ::Run.analog[0].integer = -15;
    // Makes messages 3 and 7 active together. The higher number comes first, and the counter shows
    // it as 01 of 02.
    inputs(0x03);
    EXPECT_EQ(LcdLine(0), "PRESET      ");
    EXPECT_EQ(LcdLine(1), "C1 012.34   ") << "a counter with 2 decimals";
    EXPECT_EQ(LcdLine(3).substr(7), "01/02");
    press(Up);
    pass();
    EXPECT_EQ(LcdLine(0), "LEVEL       ");
    EXPECT_EQ(LcdLine(1), "-0001.5     ") << "a minus, the magnitude with its decimal, a blank";
    EXPECT_EQ(LcdLine(3).substr(7), "02/02");
    // Just past the ten seconds after which a page chosen by key is given up.
    hold(10050);
    EXPECT_EQ(LcdLine(0), "PRESET      ") << "ten seconds later the highest message again";
    // Dropping I2 ends message 7 and leaves message 3 as the single active one.
    UpdateInputs_Base(0x01);
    pass();
    pass();
    EXPECT_EQ(LcdLine(0), "LEVEL       ") << "a change of activity chooses afresh";
    EXPECT_EQ(LcdLine(3).substr(7), "01/01");
}

TEST_F(RunDisplayTest, ATimerFieldInSecondsShowsMinutesAndSeconds) {
    Program program;
    // I1 drives both the message and the timer, so the time shown starts with the message.
    program.rung(0, I(1), 0, X(1)).rung(1, I(1), 0, T(1));
    program.timer(1, 0, 0x6300, 0, 1);
    Message(program, 1, "T1                                  ");
    // Field type 1 is a timer, and option 1 shows the running time where option 0 shows the
    // preset.
    Embed(program, 1, 3, 1, 0, 1);
    StartRunning(*this, program);
    inputs(0x01);
    // 65 s is 1 minute and 5 seconds, drawn as 01 and 05.
    hold(65000);
    EXPECT_EQ(LcdLine(0), "T1 01[29]05    ");
    repaint();
    EXPECT_TRUE(GlassMatchesGolden("text_message"));
}

TEST_F(RunDisplayTest, DeleteThenInsertWithinThreeSecondsSwitchesTheMessagesOff) {
    Program program;
    program.rung(0, I(1), 0, X(1));
    Message(program, 1, "HELLO                               ");
    StartRunning(*this, program);
    inputs(0x01);
    ASSERT_EQ(LcdLine(0), "HELLO       ");
    press(Del);
    // Longer than the three seconds in which Insert would complete the pair, so the next Insert
    // counts as a key of its own.
    hold(3100);
    press(Ins);
    EXPECT_FALSE(Ui.messagesSuspended) << "too late";
    ASSERT_TRUE(::Run.zKeyMode) << "a plain Insert switches to the Z keys";
    // A second plain Insert leaves the Z keys again, and the message comes back.
    press(Ins);
    pass();
    pass();
    ASSERT_EQ(LcdLine(0), "HELLO       ");
    press(Del);
    press(Ins);
    pass();
    EXPECT_TRUE(Ui.messagesSuspended);
    EXPECT_EQ(LcdLine(0)[0], 'I') << "the module display stays";
    // The same pair of keys switches the messages on again.
    press(Del);
    press(Ins);
    pass();
    pass();
    EXPECT_FALSE(Ui.messagesSuspended);
    EXPECT_EQ(LcdLine(0), "HELLO       ");
}

TEST_F(RunDisplayTest, InsertOnAnEmbeddedPresetOpensThatBlocksScreenAndAnalogValuesDoNothing) {
    Program program;
    program.rung(0, I(1), 0, X(2)).rung(1, I(2), 0, C(4)).rung(2, C(4), 0, Q(1));
    program.counter(4, 50, 1, 1);
    Message(program, 2, "A           C                       ");
    Embed(program, 2, 1, 4, 0, 0);
    Embed(program, 2, 13, 2, 3, 0);
    StartRunning(*this, program);
    inputs(0x01);
    press(Right);
    EXPECT_EQ(Ui.cursorRow, 0);
    EXPECT_EQ(Ui.cursorColumn, 1);
    press(Ins);
    EXPECT_EQ(Ui.currentNode, kScreenNode) << "an analog value opens nothing";
    // With the cursor on a field, Insert belongs to that field and does not switch to the Z keys.
    EXPECT_FALSE(::Run.zKeyMode);
    press(Right);
    EXPECT_EQ(Ui.cursorRow, 1);
    EXPECT_EQ(Ui.cursorColumn, 1);
    press(Ins);
    pass();
    EXPECT_EQ(Ui.currentNode, kBrowseScreenNode);
    EXPECT_EQ(Ui.screenType, kScreenCounter);
    EXPECT_EQ(Ui.blockNumber, 4);
    EXPECT_EQ(Ui.fieldIndex, 2) << "on the preset";
    // The screen was opened from a message and not from a menu, so it goes back to the run display
    // when its time is over.
    hold(10100);
    EXPECT_EQ(Ui.currentNode, kScreenNode) << "it closes by itself ten seconds after its last key";
    EXPECT_EQ(Ui.screenType, kScreenRunDisplay);
}

// A preset reached from a message is edited with the same keys as through PAR RUN: Insert, the digit
// cursor to the last digit, Up, Insert. Each row's message embeds one block's preset.
TEST_F(RunDisplayTest, APresetOpenedFromAMessageTakesANewValue) {
    struct Row {
        const char* name;
        uint8_t type, option;
        int lastDigit; // Right presses from the first digit to the last
        // A function and not a value, because the same record is read before and after the edit.
        // The block numbers in the program count from 1, the records from 0.
        std::function<int32_t()> preset;
        int32_t before, after;
    };
    const Row rows[] = {
        {"counter", 2, 0, 4, [] { return int32_t(ReadU32(CounterRecord(0) + 1)); }, 3, 4},
        {"timer in tenths", 1, 0, 3, [] { return int32_t(ReadU16(TimerRecord(0) + 3)); }, 125, 126},
        {"hour meter", 8, 0, 4, [] { return int32_t(ReadU32(HourMeterRecord(0) + 1)); }, 100, 101},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Program program;
        program.rung(0, I(1), 0, X(1)).rung(1, I(2), 0, C(1)).rung(2, I(3), 0, T(1)).rung(3, I(4), 0, H(1));
        // Uses all three blocks as contacts, so that the same program serves each row and just the
        // embedded field differs.
        program.rung(4, C(1), T(1), H(1), 0, Q(1));
        program.counter(1, 3, 1, 1).timer(1, 0, 125).hourMeter(1, 2, 100);
        Message(program, 1, "P                                   ");
        Embed(program, 1, 2, row.type, 0, row.option);
        StartRunning(*this, program);
        inputs(0x01);
        // Right puts the cursor on the embedded field, and Ins opens the block's screen on the
        // preset.
        keys({Right, Ins});
        pass();
        ASSERT_EQ(Ui.currentNode, kBrowseScreenNode);
        ASSERT_EQ(row.preset(), row.before);
        press(Ins);
        ASSERT_TRUE(Ui.fieldEditing) << "the field the cursor starts on can be edited";
        // Five digits need four steps and the timer's four digits need three. Up on the last digit
        // then adds the smallest unit: 125 tenths become 126.
        for (int n = 0; n < row.lastDigit; ++n)
            press(Right);
        keys({Up, Ins});
        EXPECT_FALSE(Ui.fieldEditing);
        EXPECT_EQ(row.preset(), row.after);
        // Renews the fixture by hand, since each row needs a controller that has not been started.
        // The last SetUp() is matched by the TearDown() that gtest runs after the test.
        TearDown();
        SetUp();
    }
}

TEST_F(RunDisplayTest, ALockedBlocksPresetShowsParameterLockedForTwoSeconds) {
    Program program;
    program.rung(0, I(1), 0, X(1)).rung(1, I(2), 0, H(2)).rung(2, H(2), 0, Q(1));
    program.hourMeter(2, 2, 100);
    // Bit 1 of the first record byte locks the block. H2 is the second record, hence one record
    // length past the base. This has to follow hourMeter(), which writes the record.
    program.bytes[kHourMeterBase + kHourMeterBytes + 0] |= 2;
    Message(program, 1, "H2                                  ");
    Embed(program, 1, 3, 8, 1, 0);
    StartRunning(*this, program);
    inputs(0x01);
    keys({Right, Ins});
    pass();
    EXPECT_EQ(LcdScreen(), "PARAMETER   |LOCKED      |            |            ");
    EXPECT_TRUE(Ui.lockedShown);
    // Past the two seconds for which the notice is held.
    hold(2100);
    EXPECT_FALSE(Ui.lockedShown);
    EXPECT_EQ(Ui.currentNode, kScreenNode);
    EXPECT_EQ(Ui.screenType, kScreenRunDisplay);
    EXPECT_EQ(LcdLine(0), "H2 00100    ") << "the run display shows the message again";
}

TEST_F(RunDisplayTest, OnTheZKeyScreenAHeldArrowIsItsZInput) {
    Program program;
    program.rung(0, {kCodeZKey, 4}, 0, Q(1)).rung(1, {kCodeZKey, 1}, 0, Q(2));
    StartRunning(*this, program);
    press(Ins);
    pass();
    ASSERT_EQ(Ui.currentNode, kZKeyScreenNode);
    EXPECT_EQ(LcdScreen(),
              "Z[210]   [4][5]     |Z[211] [4]    [5]   |Z[212] [2]    [3]   |Z[213]   [2][3]     ");
    // Sends the key down without its release, which press() could not show: the Z input lasts as
    // long as the key is held.
    SetNewKeyCode(Up);
    for (int n = 0; n < 5; ++n)
        pass();
    EXPECT_EQ(outputs(), 0x01) << "Up is Z4 while held";
    // A digit drawn inverse has a code 40 lower: the 4 of Z4 goes from 213 to 173, as a
    // switched-on I1 goes from 210 to 170. The arrow's own cells change from 4 and 5 to 6 and 7.
    EXPECT_EQ(LcdLine(3), "Z[173]   [2][3]     ");
    EXPECT_EQ(LcdLine(0), "Z[210]   [6][7]     ");
    repaint();
    EXPECT_TRUE(GlassMatchesGolden("z_keys"));
    ResetNewKeyCode(Up);
    pass();
    pass();
    EXPECT_EQ(outputs(), 0x00);
    press(Ins);
    pass();
    EXPECT_FALSE(::Run.zKeyMode);
    EXPECT_EQ(Ui.screenType, kScreenRunDisplay);
    EXPECT_EQ(LcdLine(3).substr(0, 3), "ESC");
}

} // namespace
} // namespace enginetest
