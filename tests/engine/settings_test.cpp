// The device settings: the clock, the expansion modules, the Modbus slave settings and the password
// with its lock-out, reached through UTILITIES and PROGRAM as the user reaches them.
#include "screen_fixture.h"

namespace enginetest {
namespace {

using SettingsTest = ScreenTest;

// Types a number into the password screen's four digits and confirms it.
void TypePassword(ScreenTest& test, int number) {
    // Steps up from the digits on the screen, so the result is right when they stand at 0000. For
    // 1234 the digits are 1, 2, 3 and 4, each reached by that many Ups.
    test.press(Ins);
    const int digits[4] = {number / 1000 % 10, number / 100 % 10, number / 10 % 10, number % 10};
    for (int d = 0; d < 4; ++d) {
        for (int k = 0; k < digits[d]; ++k)
            test.press(Up);
        if (d < 3)
            test.press(Right);
    }
    test.press(Ins);
}

// Up on the top row of the root menu wraps to UTILITIES, and PASSWORD is the second row there. The
// cursor has to be on the top row at the start.
void OpenPasswordFromUtilities(ScreenTest& test) {
    test.keys({Up, Enter, Down, Enter});
    test.pass();
}

TEST_F(SettingsTest, TheClockScreenLimitsTheDayToTheMonth) {
    // Set before booting, so the controller starts with this time.
    Fake().now = {2023, 1, 31, 9, 30, 0, 2};
    boot();
    ::Run.secondFlag = 1;
    keys({Up, Enter, Enter});
    pass();
    ASSERT_EQ(Ui.screenType, kScreenClock);
    EXPECT_EQ(LcdScreen(), "DD/MM/YY    |31/01/23    |HH[29]MM       |09[29]30       ");
    repaint();
    EXPECT_TRUE(GlassMatchesGolden("clock_screen"));
    // Right selects the month, and the second Right, inside the edit, moves to its last digit: 01
    // goes up three times to 04. The day was 31 and has to follow.
    keys({Right, Ins, Right, Up, Up, Up, Ins});
    EXPECT_EQ(::Run.clock.month, 4);
    EXPECT_EQ(::Run.clock.day, 30) << "April has 30 days";
    struct Row {
        uint8_t year, day, expected;
    } rows[] = {{24, 29, 29}, {23, 29, 28}};
    // Calls the limit directly with February set: 2024 is a leap year and keeps the 29, 2023 does
    // not.
    for (const Row& row : rows) {
        ::Run.clock.year = row.year;
        ::Run.clock.day = row.day;
        ::Run.clock.month = 2;
        LimitDayToMonth();
        EXPECT_EQ(::Run.clock.day, row.expected) << "year " << int(row.year);
    }
    press(Enter);
    EXPECT_EQ(Ui.currentNode, kUtilitiesMenu);
    EXPECT_EQ(Ui.cursorRow, 0) << "on SET CLOCK";
}

TEST_F(SettingsTest, ModbusSettingsAreWrittenToTheSettingsBlockOnEnter) {
    boot();
    keys({Enter, Up, Enter});
    pass();
    ASSERT_EQ(Ui.screenType, kScreenModbus);
    EXPECT_EQ(LcdScreen(), "SLV ID  001 |BAUD    9600|PARITY  NONE|STOPBIT 1   ")
        << "address 0 became 1 at start-up";
    // Two steps each: the baud rate goes from 9600 to 2400 and the parity from NONE to ODD, which
    // is why both bytes in the file are 2.
    keys({Right, Ins, Up, Up, Ins, Right, Ins, Up, Up, Ins});
    EXPECT_EQ(LcdScreen(), "SLV ID  001 |BAUD    2400|PARITY  ODD |STOPBIT 1   ");
    repaint();
    EXPECT_TRUE(GlassMatchesGolden("modbus_screen"));
    press(Enter);
    std::vector<uint8_t> file = imageFile();
    // The settings block starts at 8396, so this leaves 16 bytes of it; stopping here keeps the
    // reads below inside the file.
    ASSERT_GE(file.size(), 8412u);
    EXPECT_EQ(file[8396 + 11], 2) << "baud 2400";
    EXPECT_EQ(file[8396 + 9], 2) << "parity odd";
    EXPECT_EQ(Ui.currentNode, kProgramMenu);
    EXPECT_EQ(Ui.cursorRow, 3) << "on MODBUS COFG";
}

TEST_F(SettingsTest, ExitAfterTogglingAModuleKeepsTheFileAndSaveWritesIt) {
    boot();
    keys({Up, Enter, Down, Down, Enter});
    pass();
    ASSERT_EQ(Ui.screenType, kScreenModules);
    // Right moves to the second module, so it is B that changes on the screen and is then dropped.
    keys({Right, Ins, Up, Ins});
    EXPECT_EQ(LcdLine(3), " A  [152]  C    ");
    press(Esc);
    EXPECT_EQ(LcdScreen(), "EDIT        |SAVE & EXIT |EXIT        |            ");
    keys({Down, Down, Enter});
    EXPECT_EQ(Memory.config[4], 0) << "EXIT reads the configuration back";
    EXPECT_EQ(Ui.currentNode, kUtilitiesMenu);
    EXPECT_EQ(Ui.cursorRow, 2);
    // The cursor stayed on the row of the modules, so Enter alone opens them again. Without Right
    // the edit now falls on module A, bit 0 of the byte.
    keys({Enter});
    pass();
    keys({Ins, Up, Ins, Enter});
    EXPECT_EQ(imageFile()[4], 1) << "module A saved";
}

TEST_F(SettingsTest, TheBacklightStepsThroughItsModesAndSaveAndExitWritesIt) {
    boot();
    // The second Up wraps from the top row of UTILITIES to BACKLIT CONF on the last.
    keys({Up, Enter, Up, Enter});
    pass();
    ASSERT_EQ(Ui.screenType, kScreenBacklight);
    EXPECT_EQ(LcdLine(3), "    AUTO    ");
    keys({Ins, Up});
    EXPECT_EQ(LcdLine(3), "    ON      ");
    keys({Up, Ins});
    EXPECT_EQ(LcdLine(3), "    OFF     ");
    // Esc opens the exit menu, where one step down is SAVE & EXIT. The mode is stored as 2 for
    // OFF.
    keys({Esc, Down, Enter});
    EXPECT_EQ(LcdLine(0), "SAVING DATA ");
    EXPECT_EQ(imageFile()[3], 2);
    wait(1500);
    EXPECT_EQ(Ui.currentNode, kUtilitiesMenu);
    EXPECT_EQ(Ui.cursorRow, 3) << "on BACKLIT CONF";
}

// The configuration starts with the password in bytes 0 and 1, and byte 2 is 2 while it is set and
// 0 when it is not. The same screen first sets the password, then opens a menu, and at last
// removes it.
TEST_F(SettingsTest, APasswordProtectsTheMenusUntilItIsTyped) {
    boot();
    OpenPasswordFromUtilities(*this);
    ASSERT_EQ(Ui.screenType, kScreenPasswordOff);
    EXPECT_EQ(LcdLine(3), "          [27] ") << "unlocked mark";
    TypePassword(*this, 1234);
    press(Enter);
    EXPECT_EQ(LcdScreen(), "PASSWORD    |ENABLED...  |            |            ");
    EXPECT_EQ(ReadU16(imageFile().data()), 1234);
    EXPECT_EQ(imageFile()[2], 2);
    wait(2000);
    EXPECT_EQ(Ui.currentNode, kUtilitiesMenu);

    // Esc returns to the root menu on UTILITIES, its last row, and Down wraps to PROGRAM.
    keys({Esc, Down});
    ASSERT_EQ(Ui.currentNode, kRootMenu);
    ASSERT_EQ(Ui.cursorRow, 0);
    press(Enter);
    pass();
    ASSERT_EQ(Ui.screenType, kScreenPasswordOn) << "PROGRAM asks for the password";
    EXPECT_EQ(LcdLine(3), "          [26] ") << "locked mark";
    repaint();
    EXPECT_TRUE(GlassMatchesGolden("password_screen"));
    TypePassword(*this, 1234);
    press(Enter);
    EXPECT_EQ(Ui.currentNode, kProgramMenu);
    EXPECT_EQ(LcdLine(0), "EDIT        ");

    keys({Esc, Up});
    press(Enter);
    pass();
    TypePassword(*this, 1234);
    press(Enter);
    ASSERT_EQ(Ui.currentNode, kUtilitiesMenu) << "a correct password opens the node once";
    press(Down);
    press(Enter);
    pass();
    ASSERT_EQ(Ui.screenType, kScreenPasswordOn);
    TypePassword(*this, 1111);
    press(Enter);
    EXPECT_EQ(imageFile()[2], 2) << "another number leaves the password set";
    EXPECT_EQ(Ui.screenType, kScreenPasswordOn);
    ASSERT_EQ(Ui.passwordEntry, 1111) << "the typed number stays on the screen";
    // TypePassword would step on from the 1111 still shown, so the digits are corrected by hand:
    // the first stays, and the others go up by 1, 2 and 3 to make 1234.
    keys({Ins, Right, Up, Right, Up, Up, Right, Up, Up, Up, Ins});
    ASSERT_EQ(Ui.passwordEntry, 1234);
    press(Enter);
    EXPECT_EQ(LcdLine(1), "DISABLED... ");
    EXPECT_EQ(imageFile()[2], 0);
    EXPECT_EQ(ReadU16(imageFile().data()), 0);
}

// The password is put straight into the image file before the start. Each wrong entry, 0005
// against 0077, returns to the root menu on PROGRAM, so the next Enter asks again and the count
// goes on; the fourth leads to DELETE ALL instead.
TEST_F(SettingsTest, FourWrongPasswordsInARowOfferDeleteAll) {
    Program program;
    program.rung(0, I(1), 0, Q(1));
    writeImage(program, false);
    std::vector<uint8_t> file = imageFile();
    WriteU16(file.data(), 77);
    file[2] = 2;
    WriteFile(imagePath(), file);
    start(1);
    pass();
    for (int attempt = 1; attempt <= 4; ++attempt) {
        press(Enter);
        pass();
        ASSERT_EQ(Ui.screenType, kScreenPasswordOn) << "attempt " << attempt;
        TypePassword(*this, 5);
        press(Enter);
        EXPECT_EQ(LcdScreen(), "INVALID     |PASSWORD    |...try later|            ")
            << "attempt " << attempt;
        EXPECT_EQ(Ui.passwordFailures, attempt);
        wait(1500);
        if (attempt < 4) {
            EXPECT_EQ(LcdLine(0), "PROGRAM     ");
        }
    }
    EXPECT_EQ(LcdScreen(), "DELETE ALL! |            |            |            ");
    press(Enter);
    EXPECT_EQ(LcdLine(0), "INIALIZING  ");
    wait(2000);
    EXPECT_EQ(Ui.currentNode, kRootMenu);
    file = imageFile();
    EXPECT_EQ(ReadU16(file.data()), 0) << "the password is gone";
    EXPECT_EQ(file[2 * kConfigBytes + 0], kEmptyCell) << "and so is the program";
}

TEST_F(SettingsTest, AWrongPasswordThenAMenuStepStartsTheCountAgain) {
    writeImage(Program{}, false);
    std::vector<uint8_t> file = imageFile();
    WriteU16(file.data(), 77);
    file[2] = 2;
    WriteFile(imagePath(), file);
    start(1);
    pass();
    press(Enter);
    pass();
    TypePassword(*this, 5);
    press(Enter);
    wait(1500);
    ASSERT_EQ(Ui.passwordFailures, 1);
    // Moving the cursor clears the count, while the test above, which presses Enter straight away,
    // lets it grow.
    press(Down);
    EXPECT_EQ(Ui.passwordFailures, 0);
}

} // namespace
} // namespace enginetest
