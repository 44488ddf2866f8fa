// Analog channels and blocks (scaling, the input thresholds of the voltages, hysteresis) and the time
// switches in both day forms, across midnight and the end of the week.
#include "engine_fixture.h"

namespace enginetest {
namespace {

using AnalogTest = EngineTest;

// The first voltage of a pair drives bit 6 (0x40) of the module's input byte and the second drives
// bit 7 (0x80). A bit sets at 236, clears at 149 and holds its state between, so the three base
// calls build on each other and their order matters.
TEST_F(AnalogTest, VoltagesSwitchTheAnalogInputsWithABandBetween) {
    writeImage(Program{});
    start();
    UpdateVoltage_Base(236, 149);
    EXPECT_EQ(::Run.moduleInput[0], 0x40);
    // With 200 on both inputs, the first stays on from 236 and the second stays off from 149, so
    // the byte is still 0x40.
    UpdateVoltage_Base(200, 200);
    EXPECT_EQ(::Run.moduleInput[0], 0x40) << "150..235 keeps the last state";
    UpdateVoltage_Base(149, 236);
    EXPECT_EQ(::Run.moduleInput[0], 0x80);
    UpdateVoltage_ExtC(1000, 1000);
    EXPECT_EQ(::Run.moduleInput[3], 0xC0);
    // The analog bits share the byte with the digital inputs: the 0x80 left by the last base
    // voltages is gone after this write.
    UpdateInputs_Base(0x01);
    EXPECT_EQ(::Run.moduleInput[0], 0x01) << "the host's mask replaces all eight bits";
}

// The integer is the minimum plus the span times voltage over 1000. For channel 2, spanning
// -100..100, voltage 0 gives -100 and voltage 1000 gives 100.
TEST_F(AnalogTest, ChannelsScaleFromTheirMinimumToTheirMaximum) {
    Program program;
    // The builder takes the maximum before the minimum, so channel 2 here runs from -100 up to
    // 100.
    program.scaling(1, 0, 1000, 0).scaling(2, 0, 100, -100).scaling(3, 1, 500, 0);
    writeImage(program);
    start();
    EXPECT_EQ(::Run.analog[1].integer, -100) << "before any voltage the channel reads its minimum";
    UpdateVoltage_Base(500, 0);
    EXPECT_FLOAT_EQ(::Run.analog[0].value, 500.0f);
    EXPECT_EQ(::Run.analog[0].integer, 500);
    EXPECT_EQ(::Run.analog[1].integer, -100);
    UpdateVoltage_Base(0, 1000);
    EXPECT_EQ(::Run.analog[1].integer, 100);
    // The first ExtA voltage feeds channel 3: 333 * 500 / 1000 = 166.5.
    UpdateVoltage_ExtA(333, 0);
    EXPECT_EQ(::Run.analog[2].integer, 166) << "166.5 truncated toward zero";
    EXPECT_FLOAT_EQ(::Run.analogBlocks[0].hysteresis, 5.0f) << "0.5 % of a 0..1000 span";
}

// The block turns on above 500 and turns off once the value has dropped below 500 by more than the
// hysteresis of 5. So 496 keeps it on, 494 switches it off, and 499 is then not enough to bring it
// back.
TEST_F(AnalogTest, GreaterThanAConstantSwitchesWithHysteresis) {
    Program program;
    program.rung(0, A(1), 0, Q(1)).scaling(1, 0, 1000, 0).analogConstant(1, 0, 1, 500);
    load(program);
    struct Row {
        uint16_t voltage;
        bool q1;
    } rows[] = {{500, false}, {501, true}, {497, true}, {496, true}, {494, false}, {499, false}, {502, true}};
    // The rows share one running program and depend on the state left by the row before, so they
    // can't be reordered or run alone.
    for (const Row& row : rows) {
        UpdateVoltage_Base(row.voltage, 0);
        pass();
        EXPECT_EQ(q(1), row.q1) << "at " << row.voltage;
    }
}

// Operator 4 turns on when the channels match. A difference of 3 is inside the hysteresis of 5 and
// keeps the last state: 403 against 400 is on after a match, but off after the 7 apart of 407.
TEST_F(AnalogTest, EqualBetweenTwoChannelsHoldsWithinTheHysteresis) {
    Program program;
    program.rung(0, A(1), 0, Q(1)).scaling(1, 0, 1000, 0).scaling(2, 0, 1000, 0).analog(1, 4, 1, 2);
    load(program);
    struct Row {
        uint16_t v1, v2;
        bool q1;
    } rows[] = {{400, 400, true}, {403, 400, true}, {407, 400, false}, {403, 400, false}, {400, 400, true}};
    for (const Row& row : rows) {
        UpdateVoltage_Base(row.v1, row.v2);
        pass();
        EXPECT_EQ(q(1), row.q1) << row.v1 << " against " << row.v2;
    }
}

// Out-of-range settings are pulled back to the nearest valid one: channel number 200 becomes 8,
// and the decimals 9 and 15 both become 4. Channel 8 at 600 then reads 0.0600 and the constant 5
// reads 0.0005.
TEST_F(AnalogTest, AConstantWithDecimalsAndAChannelOutOfRangeStayInsideTheTables) {
    Program program;
    program.rung(0, A(1), 0, Q(1)).rung(1, A(2), 0, Q(2));
    program.scaling(1, 0, 1000, 0)
        .scaling(8, 9, 1000, 0)
        .analogConstant(1, 0, 1, 250, 2)
        .analogConstant(2, 0, 200, 5, 15);
    load(program);
    UpdateVoltage_Base(300, 0);
    pass();
    EXPECT_TRUE(q(1)) << "300 is above 2.50";
    // The second ExtC voltage is channel 8, the one that block 2 ends up reading.
    UpdateVoltage_ExtC(0, 600);
    pass();
    EXPECT_TRUE(q(2)) << "channel 200 reads as channel 8 with 4 decimals: 0.06 above 0.0005";
}

// Both time switch tests share this row. The days are numbers 1..7 in the first test and bit masks
// in the second, while `weekday` stays a number, with 3 for Wednesday. Times are hour * 256 +
// minute, so they compare as plain integers.
struct DayCase {
    uint8_t onDay, offDay;
    uint16_t onTime, offTime;
    uint8_t weekday;
    uint16_t now;
    bool on;
};

// The on time is inside the window and the off time is outside. When the off time is the earlier
// one, a window belongs to the day it starts on: with days 5..6 from 22:00 to 6:00, day 7 at 5:00
// is on, but day 5 at 5:00 is off because day 4 isn't listed. A day range may wrap, so 6..1 covers
// 6, 7 and 1.
TEST(TimeSwitchDays, WindowsWithinADayAcrossMidnightAndOverTheWeeksEnd) {
    const DayCase cases[] = {
        {1, 5, At(8, 0), At(17, 0), 3, At(12, 0), true},   {1, 5, At(8, 0), At(17, 0), 3, At(17, 0), false},
        {1, 5, At(8, 0), At(17, 0), 3, At(7, 59), false},  {1, 5, At(8, 0), At(17, 0), 6, At(12, 0), false},
        {1, 5, At(8, 0), At(17, 0), 1, At(8, 0), true},    {5, 6, At(22, 0), At(6, 0), 5, At(23, 0), true},
        {5, 6, At(22, 0), At(6, 0), 6, At(5, 0), true},    {5, 6, At(22, 0), At(6, 0), 6, At(23, 0), true},
        {5, 6, At(22, 0), At(6, 0), 7, At(5, 0), true},    {5, 6, At(22, 0), At(6, 0), 7, At(7, 0), false},
        {5, 6, At(22, 0), At(6, 0), 5, At(5, 0), false},   {6, 1, At(10, 0), At(12, 0), 7, At(11, 0), true},
        {6, 1, At(10, 0), At(12, 0), 2, At(11, 0), false}, {7, 7, At(22, 0), At(2, 0), 1, At(1, 0), true},
        {7, 7, At(22, 0), At(2, 0), 7, At(1, 0), false},   {7, 7, At(22, 0), At(2, 0), 7, At(23, 0), true},
    };
    for (const DayCase& c : cases)
        EXPECT_EQ(TimeSwitchOnByDays(c.onDay, c.offDay, c.onTime, c.offTime, c.weekday, c.now), c.on)
            << "days " << int(c.onDay) << ".." << int(c.offDay) << " at day " << int(c.weekday) << " "
            << (c.now >> 8) << ":" << (c.now & 255);
}

// Weekday n is bit n - 1. The search goes back past the start of the week: Monday 7:00 follows
// Saturday's off point, so it is off. With both masks zero there is no switch point, and the
// expected state is on.
TEST(TimeSwitchMasks, TheLatestSwitchPointOfTheWeekDecides) {
    constexpr uint8_t Mon = 1, Wed = 4, Fri = 16, Sat = 32;
    const DayCase cases[] = {
        {Mon | Wed | Fri, Mon | Wed | Fri, At(8, 0), At(17, 0), 3, At(12, 0), true},
        {Mon | Wed | Fri, Mon | Wed | Fri, At(8, 0), At(17, 0), 3, At(18, 0), false},
        {Mon | Wed | Fri, Mon | Wed | Fri, At(8, 0), At(17, 0), 2, At(12, 0), false},
        {Fri, Sat, At(22, 0), At(6, 0), 5, At(23, 0), true},
        {Fri, Sat, At(22, 0), At(6, 0), 6, At(5, 0), true},
        {Fri, Sat, At(22, 0), At(6, 0), 6, At(7, 0), false},
        {Fri, Sat, At(22, 0), At(6, 0), 4, At(23, 0), false},
        {Mon, Sat, At(8, 0), At(8, 0), 3, At(12, 0), true},
        {Mon, Sat, At(8, 0), At(8, 0), 6, At(9, 0), false},
        {Mon, Sat, At(8, 0), At(8, 0), 1, At(7, 0), false},
        {Mon, Sat, At(8, 0), At(8, 0), 1, At(8, 0), true},
        {0, 0, At(22, 0), At(6, 0), 3, At(12, 0), true},
    };
    for (const DayCase& c : cases)
        EXPECT_EQ(TimeSwitchOnByMasks(c.onDay, c.offDay, c.onTime, c.offTime, c.weekday, c.now), c.on)
            << "masks " << int(c.onDay) << "/" << int(c.offDay) << " at day " << int(c.weekday) << " "
            << (c.now >> 8) << ":" << (c.now & 255);
}

using TimeSwitchTest = EngineTest;

// The first byte of the switch block stays zero, and the days 1 and 5 then act as the range Monday
// to Friday, not as masks.
TEST_F(TimeSwitchTest, TheScanReadsThePcClockOnceASecondHasTicked) {
    Program program;
    program.rung(0, S(1), 0, Q(1)).timeSwitch(1, 1, 5, At(8, 0), At(17, 0));
    Fake().now = {2026, 12, 23, 12, 0, 0, 3};
    load(program);
    EXPECT_FALSE(q(1)) << "the clock reads 0 until the first second";
    hold(1000);
    EXPECT_TRUE(q(1)) << "Wednesday 12:00";
    // Date and weekday are separate fields of the fake clock, so a test that moves to another day
    // has to set both.
    Fake().now = {2026, 12, 26, 12, 0, 0, 6};
    hold(1000);
    EXPECT_FALSE(q(1)) << "Saturday";
}

} // namespace
} // namespace enginetest
