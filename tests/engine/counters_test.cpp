// Counters (factors, limits, up and down, reset), compare blocks with their tolerance, and hour meters
// with their units; I1 counts C1, I2 sets the direction, I3 resets.
#include "engine_fixture.h"

namespace enginetest {
namespace {

using CounterTest = EngineTest;

// The last number before each coil is its function: on C1, 0 counts, 1 sets the direction and 2
// resets. Q1 follows the counter's output. The counter itself isn't configured here, so a caller
// chains `counter()` onto the result.
Program CountingProgram() {
    Program program;
    program.rung(0, I(1), 0, C(1)).rung(1, I(2), 1, C(1)).rung(2, I(3), 2, C(1)).rung(3, C(1), 0, Q(1));
    return program;
}

// Each pulse is a full high and low on I1 with two passes per level, so it gives one rising edge
// and leaves I1 low for the next call. `held` stays applied throughout: 0x02 counts down, 0x04
// holds the reset.
void Pulses(EngineTest& test, int n, uint8_t held = 0) {
    for (int i = 0; i < n; ++i) {
        UpdateInputs_Base(uint8_t(held | 1));
        test.pass();
        test.pass();
        UpdateInputs_Base(held);
        test.pass();
        test.pass();
    }
}

struct FactorCase {
    uint16_t pulses, units;
    int dp;
    float factor;
    int32_t limit;
};

// The factor is 1000 * units / pulses: 4 pulses per unit give 250. The limit is the count at which
// the display is full, 99999 shortened by the decimals and multiplied by pulses over units: 99999
// * 4 = 399996, or 999 with two decimals. Zero pulses or zero units give factor 0 and limit 99999,
// and 7 decimals act as 4.
TEST_F(CounterTest, FactorAndLimitFollowPulsesUnitsAndDecimals) {
    const FactorCase cases[] = {
        {4, 1, 0, 250.0f, 399996},    {1, 1, 0, 1000.0f, 99999}, {1, 1, 2, 1000.0f, 999},
        {0, 5, 0, 0.0f, 99999},       {3, 0, 0, 0.0f, 99999},    {1, 1, 7, 1000.0f, 9},
        {1000, 1, 0, 1.0f, 99999000},
    };
    for (const FactorCase& c : cases) {
        Program program;
        program.counter(1, 0, c.pulses, c.units, c.dp);
        // The image doesn't start in RUN and no pass follows, because factor and limit are already
        // set once `start()` returns.
        writeImage(program, false);
        start();
        EXPECT_FLOAT_EQ(::Run.counters[0].factor, c.factor) << c.pulses << " pulses, " << c.units << " units";
        EXPECT_EQ(::Run.counters[0].limit, c.limit)
            << c.pulses << " pulses, " << c.units << " units, dp " << c.dp;
    }
}

// With 4 pulses per unit, 7 counts are 1.75 and read as 1, below the preset of 2; 10 counts read
// as 2, which reaches it. The raw count alone would have passed the preset long before.
TEST_F(CounterTest, ValueIsCountTimesUnitsOverPulsesAndTheOutputComparesWithThePreset) {
    load(CountingProgram().counter(1, 2, 4, 1));
    Pulses(*this, 7);
    EXPECT_EQ(::Run.counters[0].value, 1u);
    EXPECT_FALSE(q(1));
    Pulses(*this, 3);
    EXPECT_EQ(::Run.counters[0].count, 10);
    EXPECT_EQ(::Run.counters[0].value, 2u) << "2.5 truncated";
    EXPECT_TRUE(q(1));
}

TEST_F(CounterTest, ZeroPulsesKeepsTheValueAtZeroAndStopsCountingAtTheWidestLimit) {
    load(CountingProgram().counter(1, 1, 0, 1));
    ::Run.counters[0].count = 99998;
    // Of the three pulses, the first brings 99998 to the limit and the other two change nothing.
    Pulses(*this, 3);
    EXPECT_EQ(::Run.counters[0].count, 99999);
    EXPECT_EQ(::Run.counters[0].value, 0u);
    EXPECT_FALSE(q(1));
}

// Two decimals leave three whole digits, which puts the limit at 999. `valueReal` is in units of
// the last decimal: 998 counts are 998.00, stored as 99800.
TEST_F(CounterTest, CountsDownToZeroAndUpToTheLimit) {
    load(CountingProgram().counter(1, 100, 1, 1, 2));
    Pulses(*this, 2, 0x02);
    EXPECT_EQ(::Run.counters[0].count, 0) << "down at 0 stays at 0";
    ::Run.counters[0].count = 998;
    Pulses(*this, 3);
    EXPECT_EQ(::Run.counters[0].count, 999) << "limit with 2 decimals";
    Pulses(*this, 1, 0x02);
    EXPECT_EQ(::Run.counters[0].count, 998);
    EXPECT_FLOAT_EQ(::Run.counters[0].valueReal, 99800.0f);
}

// Counting needs a rising edge seen while the reset is off. I1 rises under the reset here, and
// that edge isn't made up for on release; I1 has to go low and high again to give 1.
TEST_F(CounterTest, AHeldResetKeepsZeroAndTheCountRungMustFallOnceAfterIt) {
    load(CountingProgram().counter(1, 1, 1, 1));
    Pulses(*this, 2);
    ASSERT_EQ(::Run.counters[0].count, 2);
    Pulses(*this, 3, 0x04);
    EXPECT_EQ(::Run.counters[0].count, 0);
    EXPECT_FALSE(q(1));
    inputs(0x05);
    inputs(0x01);
    EXPECT_EQ(::Run.counters[0].count, 0) << "count rung still high when the reset is released";
    inputs(0x00);
    inputs(0x01);
    EXPECT_EQ(::Run.counters[0].count, 1);
}

// C2 has the retentive flag and C1 doesn't. Both inputs are low before the stop, so the restart
// finds no raised count rung that could blur the result.
TEST_F(CounterTest, NonRetentiveCountersClearWhenRunRestartsAndRetentiveOnesStay) {
    Program program = CountingProgram().counter(1, 1, 1, 1).counter(2, 1, 1, 1, 0, true);
    program.rung(4, I(4), 0, C(2));
    load(program);
    Pulses(*this, 2);
    for (int i = 0; i < 3; ++i) {
        inputs(0x08);
        inputs(0x00);
    }
    StopRun();
    StartRun();
    EXPECT_EQ(::Run.counters[0].count, 0);
    EXPECT_EQ(::Run.counters[1].count, 3);
}

struct CompareCase {
    uint8_t op;
    bool greater, less, equal;
};

// C1 runs at 10 pulses per unit with one decimal, so 16 counts are 1.6; C2 holds 1. The three
// blocks compare C1 with C2, C2 with C1, and C1 with itself, which covers greater, less and equal
// in one pass. Operators 6 and 7 stay off in all three.
TEST_F(CounterTest, CompareOperatorsWithTheirTolerance) {
    // op: 0 >, 1 <, 2 >=, 3 <=, 4 =, 5 <>; the output for V1 > V2, V1 < V2 and V1 = V2.
    const CompareCase cases[] = {{0, true, false, false}, {1, false, true, false}, {2, true, false, true},
                                 {3, false, true, true},  {4, false, false, true}, {5, true, true, false},
                                 {6, false, false, false}, {7, false, false, false}};
    for (const CompareCase& c : cases) {
        Program program;
        program.rung(0, P(1), 0, Q(1)).rung(1, P(2), 0, Q(2)).rung(2, P(3), 0, Q(3));
        program.counter(1, 0, 10, 1, 1).counter(2, 0, 1, 1, 0);
        program.compare(1, c.op, 1, 2).compare(2, c.op, 2, 1).compare(3, c.op, 1, 1);
        load(program);
        ::Run.counters[0].count = 16;
        ::Run.counters[1].count = 1;
        // The counts were written directly, without a pulse, so this turns them into values before
        // the blocks compare. The second argument has to match the counter's decimals.
        ScaleCounter(0, 1);
        ScaleCounter(1, 0);
        pass();
        EXPECT_EQ(q(1), c.greater) << "op " << int(c.op) << ": 1.6 against 1";
        EXPECT_EQ(q(2), c.less) << "op " << int(c.op) << ": 1 against 1.6";
        EXPECT_EQ(q(3), c.equal) << "op " << int(c.op) << ": 1.6 against itself";
    }
}

// Both counters hold the raw count 15, but C1 means 1.5 and C2 means 15, so equality of counts
// must not switch the block. At 150 counts C1 reads 15.0 and matches both C2 and the constant.
TEST_F(CounterTest, CompareReadsTheShownValuesAcrossDecimals) {
    Program program;
    program.rung(0, P(1), 0, Q(1)).rung(1, P(2), 0, Q(2));
    program.counter(1, 0, 10, 1, 1).counter(2, 0, 1, 1, 0);
    program.compare(1, 4, 1, 2).compareConstant(2, 4, 1, 15);
    load(program);
    ::Run.counters[0].count = 15;
    ::Run.counters[1].count = 15;
    ScaleCounter(0, 1);
    ScaleCounter(1, 0);
    pass();
    EXPECT_FALSE(q(1)) << "1.5 is not 15";
    EXPECT_FALSE(q(2)) << "the constant is whole units: 1.5 is not 15";
    ::Run.counters[0].count = 150;
    ScaleCounter(0, 1);
    pass();
    EXPECT_TRUE(q(1));
    EXPECT_TRUE(q(2));
}

using HourMeterTest = EngineTest;

// The meter's coil functions are 0 to run, 1 to reset the trip and 2 to reset trip and total.
Program MeterProgram(uint8_t unit, int32_t preset) {
    Program program;
    program.rung(0, I(1), 0, H(1)).rung(1, I(2), 1, H(1)).rung(2, I(3), 2, H(1)).rung(3, H(1), 0, Q(1));
    program.hourMeter(1, unit, preset);
    return program;
}

// One step is 36 s for unit 0, 360 s for unit 1 and 3600 s for unit 2, and unfinished steps are
// dropped: 71 s in unit 0 is 1, 72 s is 2.
TEST_F(HourMeterTest, UnitsDivideTheSecondsAndResetsClearTripThenBoth) {
    struct Row {
        uint8_t unit;
        uint32_t seconds;
        uint32_t value;
    } rows[] = {{0, 72, 2}, {0, 71, 1}, {1, 720, 2}, {2, 3600, 1}, {2, 3599, 0}};
    for (const Row& row : rows) {
        load(MeterProgram(row.unit, 2));
        inputs(0x01);
        // One extra 50 ms tick lets the last full second be counted before the values are read.
        hold(row.seconds * 1000 + 50);
        EXPECT_EQ(::Run.meters[0].tripValue, row.value)
            << "unit " << int(row.unit) << ", " << row.seconds << " s";
        EXPECT_EQ(::Run.meters[0].totalValue, row.value)
            << "unit " << int(row.unit) << ", " << row.seconds << " s";
        // Stops this row's timer before the next `load()` starts a new one.
        EndDLLTimer();
    }
    // This reads the outputs left by the last row, 3599 s in hours.
    EXPECT_FALSE(q(1)) << "trip 0 of preset 2";
}

TEST_F(HourMeterTest, TripResetAndResetAllWithTheOutput) {
    load(MeterProgram(0, 2));
    inputs(0x01);
    hold(72050);
    EXPECT_TRUE(q(1));
    // I1 stays high beside the trip reset, so the meter's run rung is still on while the trip is
    // cleared and the total keeps its 2.
    inputs(0x03);
    EXPECT_EQ(::Run.meters[0].tripValue, 0u);
    EXPECT_EQ(::Run.meters[0].totalValue, 2u);
    EXPECT_FALSE(q(1));
    inputs(0x01);
    hold(36050);
    EXPECT_EQ(::Run.meters[0].tripValue, 1u) << "the trip resumes after the reset";
    EXPECT_EQ(::Run.meters[0].totalValue, 3u);
    inputs(0x05);
    hold(10000);
    EXPECT_EQ(::Run.meters[0].tripSeconds, 0u);
    EXPECT_EQ(::Run.meters[0].totalSeconds, 0u) << "no counting while reset-all is held";
}

TEST_F(HourMeterTest, TimeInStopDoesNotCount) {
    load(MeterProgram(0, 100));
    inputs(0x01);
    hold(36050);
    // I1 is still high during the pause, so it is the missing RUN state, not the input, that holds
    // the total at 36.
    PauseRun();
    hold(100000);
    EXPECT_EQ(::Run.meters[0].totalSeconds, 36u);
}

// Q1 stays off although the trip value 0 equals the preset 0.
TEST_F(HourMeterTest, AUnitOfNoLengthCountsNothing) {
    load(MeterProgram(3, 0));
    inputs(0x01);
    hold(5000);
    EXPECT_EQ(::Run.meters[0].totalValue, 0u);
    EXPECT_FALSE(q(1));
}

} // namespace
} // namespace enginetest
