// Every timer mode as a script of trigger and reset changes, each followed by RUN time and the output
// expected at its end. I1 drives the trigger of T1, I2 its reset, and T1's contact drives Q1.
#include "engine_fixture.h"

namespace enginetest {
namespace {

// Bit 0 is the trigger I1 and bit 1 the reset I2, so ResetHigh, 3, keeps the trigger high while
// the reset is on.
constexpr uint8_t Low = 0, High = 1, ResetLow = 2, ResetHigh = 3;

// The inputs are set first and then held for holdMs, and q1 is compared at the end of the hold. A
// hold of 0 checks the output expected right on the input change.
struct Step {
    uint8_t inputs;
    uint32_t holdMs;
    bool q1;
};

struct TimerCase {
    // Becomes the suffix of the test name, where googletest accepts letters, digits and
    // underscores and refuses duplicates.
    const char* name;
    uint8_t mode;
    // Presets, counted in the time base that units selects. In the cycle modes p1 is the off time
    // and p2 the on time: mode 3 with 10 and 20 is on for 2000 ms, then off for 1000 ms.
    uint16_t p1, p2;
    // With 0 a preset counts tenths of a second, so 50 is 5000 ms. With 1 it holds minutes in the
    // high byte and seconds in the low byte, so 0x0105 is 65 s. With 2 a low byte of 1 is a
    // minute. In the mixed case 0x01 puts p1 in seconds and leaves p2 in tenths.
    uint8_t units;
    std::vector<Step> steps;
};

class TimerModeTest : public EngineTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerModeTest, FollowsItsScript) {
    const TimerCase& c = GetParam();
    Program program;
    // The number before the target tells the two timer rungs apart: 0 drives the trigger of T1, 1
    // its reset.
    program.rung(0, I(1), 0, T(1)).rung(1, I(2), 1, T(1)).rung(2, T(1), 0, Q(1));
    program.timer(1, c.mode, c.p1, c.p2, c.units);
    load(program);
    uint32_t at = 0;
    // The steps run on in one loaded program, so timer state carries over from step to step. The
    // ASSERT below ends the script at the first wrong output, since later expectations build on
    // it.
    for (size_t s = 0; s < c.steps.size(); ++s) {
        const Step& step = c.steps[s];
        inputs(step.inputs);
        hold(step.holdMs);
        at += step.holdMs;
        // The cast makes the inputs print as a number, because a uint8_t would be streamed as a
        // character.
        ASSERT_EQ(q(1), step.q1) << "step " << s << " at " << at << " ms, inputs " << int(step.inputs);
    }
}

// A switching moment is bracketed by two steps, one ending 50 or 100 ms before it and one ending
// on it. The 1 s on-delay after a reset, for example, is still off after 950 ms and on after 50 ms
// more.
const TimerCase timerCases[] = {
    {"on_delay_reaches_5s", 0, 50, 0, 0, {{High, 4900, false}, {High, 100, true}, {Low, 0, false}}},
    {"on_delay_4900ms_never", 0, 50, 0, 0, {{High, 4900, false}, {Low, 0, false}, {Low, 1000, false}}},
    {"on_delay_in_minutes", 0, At(0, 1), 0, 2, {{High, 59950, false}, {High, 50, true}}},
    {"on_delay_restarts_when_reset_released_high",
     0,
     10,
     0,
     0,
     {{High, 500, false}, {ResetHigh, 2000, false}, {High, 950, false}, {High, 50, true}}},
    {"off_delay_1min5s",
     1,
     0x0105,
     0,
     1,
     {{High, 0, true}, {High, 10000, true}, {Low, 64900, true}, {Low, 100, false}}},
    {"off_delay_new_edge_keeps_on",
     1,
     10,
     0,
     0,
     {{High, 0, true}, {Low, 500, true}, {High, 3000, true}, {Low, 950, true}, {Low, 50, false}}},
    {"single_pulse_ignores_new_edges",
     2,
     20,
     0,
     0,
     {{High, 0, true},
      {Low, 500, true},
      {High, 1450, true},
      {High, 50, false},
      {Low, 0, false},
      {High, 0, true}}},
    {"leading_edge_1_as_single_pulse",
     8,
     20,
     0,
     0,
     {{High, 0, true}, {Low, 500, true}, {High, 1450, true}, {High, 50, false}}},
    {"leading_edge_2_ends_on_fall",
     9,
     20,
     0,
     0,
     {{High, 1000, true}, {Low, 0, false}, {High, 0, true}, {High, 2000, false}}},
    {"cycle_on_off_1_keeps_cycling",
     3,
     10,
     20,
     0,
     {{High, 0, true},
      {High, 1950, true},
      {High, 50, false},
      {High, 950, false},
      {High, 50, true},
      {Low, 1950, true},
      {Low, 50, false},
      {Low, 1000, true}}},
    {"cycle_on_off_1_mixed_time_bases",
     3,
     At(0, 1),
     5,
     0x01,
     {{High, 0, true}, {High, 450, true}, {High, 50, false}, {High, 950, false}, {High, 50, true}}},
    {"cycle_off_on_1",
     4,
     10,
     20,
     0,
     {{High, 0, false}, {High, 950, false}, {High, 50, true}, {High, 1950, true}, {High, 50, false}}},
    {"cycle_on_off_2_stops_on_fall",
     5,
     10,
     20,
     0,
     {{High, 0, true},
      {High, 1950, true},
      {High, 50, false},
      {Low, 0, false},
      {Low, 2000, false},
      {High, 0, true}}},
    {"cycle_on_off_2_reset_waits_for_new_edge",
     5,
     10,
     10,
     0,
     {{High, 0, true}, {ResetHigh, 0, false}, {High, 2000, false}, {Low, 0, false}, {High, 0, true}}},
    {"cycle_off_on_2_stops_on_fall", 6, 10, 20, 0, {{High, 1000, true}, {Low, 0, false}, {Low, 3000, false}}},
    {"delayed_impulse",
     7,
     10,
     20,
     0,
     {{High, 0, false},
      {High, 950, false},
      {High, 50, true},
      {High, 1950, true},
      {High, 50, false},
      {High, 5000, false}}},
    {"delayed_impulse_restarts_on_new_edge_while_off",
     7,
     10,
     20,
     0,
     {{High, 500, false}, {Low, 0, false}, {High, 950, false}, {High, 50, true}}},
    {"delayed_impulse_keeps_on_time_over_new_edge",
     7,
     10,
     20,
     0,
     {{High, 1000, true}, {Low, 500, true}, {High, 1450, true}, {High, 50, false}}},
    {"trailing_edge_1",
     10,
     20,
     0,
     0,
     {{High, 1000, false},
      {Low, 0, true},
      {Low, 1000, true},
      {High, 0, true},
      {Low, 0, true},
      {Low, 950, true},
      {Low, 50, false}}},
    {"trailing_edge_2_retriggers_and_ends_on_rise",
     11,
     20,
     0,
     0,
     {{High, 0, false},
      {Low, 0, true},
      {Low, 500, true},
      {High, 0, false},
      {Low, 0, true},
      {Low, 1950, true},
      {Low, 50, false}}},
    {"signal_off_on",
     12,
     10,
     0,
     0,
     {{High, 0, false},
      {High, 950, false},
      {High, 50, true},
      {Low, 0, true},
      {Low, 950, true},
      {Low, 50, false}}},
    {"signal_off_on_cancelled_by_early_edge",
     12,
     10,
     0,
     0,
     {{High, 500, false}, {Low, 0, false}, {Low, 2000, false}}},
    {"impulse_on_every_edge",
     13,
     10,
     0,
     0,
     {{High, 0, true},
      {High, 950, true},
      {High, 50, false},
      {Low, 0, true},
      {Low, 500, true},
      {High, 0, true},
      {High, 950, true},
      {High, 50, false}}},
    {"reset_holds_off", 0, 10, 0, 0, {{ResetHigh, 2000, false}, {ResetLow, 2000, false}}},
};

INSTANTIATE_TEST_SUITE_P(Modes, TimerModeTest, ::testing::ValuesIn(timerCases),
                         [](const auto& info) { return std::string(info.param.name); });

using TimerTest = EngineTest;

// The preset of 10 is 1000 ms. RUN time is 500 + 450 = 950 ms at the first check and 1000 ms at
// the second, so counting the 5000 ms pause would turn Q1 on too early.
TEST_F(TimerTest, TimeInStopDoesNotCountAndAnUnusedTimerNeverChanges) {
    Program program;
    program.rung(0, I(1), 0, T(1)).rung(1, T(1), 0, Q(1));
    // Timer 2 gets a mode and a preset, but no rung drives it.
    program.timer(1, 0, 10).timer(2, 2, 10);
    load(program);
    inputs(High);
    hold(500);
    PauseRun();
    hold(5000);
    StartRun();
    hold(450);
    EXPECT_FALSE(q(1)) << "950 ms of RUN time";
    hold(50);
    EXPECT_TRUE(q(1));
    // Elapsed time is kept in preset counts, not milliseconds: 10 tenths of a second.
    EXPECT_EQ(::Run.timers[0].elapsed, 10);
    // State and timer arrays start at T1, so offset 1 is the unused T2.
    EXPECT_EQ(::Run.state[kTimerIndex + 1], kOff);
    EXPECT_EQ(::Run.timers[1].start, 0u);
}

} // namespace
} // namespace enginetest
