// The timer modes scan by scan: T1 triggered by I1 and reset by I2, SP1 = 1.0 s and SP2 = 2.0 s, the
// clock moved on before each scan. Each row is one scan: the time step, the two inputs, and the timer's
// output (and for the phase modes its phase) after the scan.
#include "runtime/timer_evaluation.h"

#include "support/ladder_drawing.h"
#include "runtime/run_state.h"
#include "runtime/scan_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace drawing;
using scanning::ScanRunner;

// Rows are written by position as step, trigger, reset, output and optionally phase.
struct TimerRow {
    // Milliseconds since the previous scan. A step of 0 runs a scan without time passing, which
    // separates what needs another scan from what needs elapsed time.
    int64_t advanceMs;
    int trigger;
    int reset;
    int output;
    // Rows with four values keep -1, and runRows then skips the phase.
    int phase = -1; // not checked
};

struct ModeCase {
    const char* name;
    uint8_t mode;
    std::vector<TimerRow> rows;
};

// Has to come before the runner starts, because it replaces the whole program and then draws the
// two rungs and the preset digits into it.
void drawTimerProgram(uint8_t mode) {
    scanning::prepareFreshProgram();
    draw(0, rung({model::kCoilTrigger, T(1)}, I(1)));
    draw(1, rung({model::kCoilResetNonRetentive, T(1)}, I(2)));
    // Byte 1 holds the units and byte 2 the mode, followed by four digits for SP1 and four for
    // SP2. In tenths of a second 0010 is 1.0 s and 0020 is 2.0 s.
    model::program().TimerParams[0] = {0, 0x00, mode, 0, 0, 1, 0, 0, 0, 2, 0};
}

// Plays the rows in order on one runner, so timer state carries over from row to row. The checks
// are not fatal, so a failure still shows how the rest of the sequence went.
void runRows(const std::vector<TimerRow>& rows, ScanRunner& runner) {
    for (std::size_t s = 0; s < rows.size(); ++s) {
        const TimerRow& row = rows[s];
        // The two flags become one input image; an input whose flag is 0 is released in that scan,
        // not left as it was.
        const uint32_t inputs = (row.trigger ? scanning::inI(1) : 0) | (row.reset ? scanning::inI(2) : 0);
        const scanning::ScanRecord r = runner.scan({row.advanceMs, inputs});
        EXPECT_EQ(r.result, 2) << "scan " << s + 1;
        EXPECT_EQ(r.T(1), row.output) << "output after scan " << s + 1;
        // Slot 88 holds T1's inverted contact and must change in the same scan as the output.
        EXPECT_EQ(r.slot(88), 1 - row.output) << "inverted contact after scan " << s + 1;
        if (row.phase >= 0) {
            EXPECT_EQ(r.timerPhase[0], row.phase) << "phase after scan " << s + 1;
        }
    }
}

// Whether an edge shows at once depends on the mode. In mode 0 the steps 0, 500 and 500 reach SP1
// on the third scan and turn the output on, and it outlives the release by one scan; in mode 10
// the output comes on in the very scan where the trigger falls. In the pulse modes 2 and 8 the
// output is still on in the scan that reaches SP1 and goes off in the next, which is why a row
// with step 0 follows the full second.
const ModeCase kModeCases[] = {
    {"OnDelayTimesOutAfterSp1AndGoesOffTheScanAfterTheRelease",
     0,
     {{0, 1, 0, 0}, {500, 1, 0, 0}, {500, 1, 0, 1}, {100, 0, 0, 1}, {0, 0, 0, 0}}},
    {"OnDelayReleasedEarlyStartsAgainFromZero",
     0,
     {{0, 1, 0, 0}, {800, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}, {800, 1, 0, 0}, {200, 1, 0, 1}}},
    {"OnDelayResetWhileTimingHoldsItIdle",
     0,
     {{0, 1, 0, 0}, {500, 1, 1, 0}, {1000, 1, 1, 0}, {0, 1, 0, 0}, {1000, 1, 0, 1}}},
    {"OffDelayHoldsTheOutputForSp1AfterTheFall",
     1,
     {{0, 1, 0, 0}, {0, 1, 0, 1}, {100, 0, 0, 1}, {500, 0, 0, 1}, {500, 0, 0, 1}, {100, 0, 0, 0}}},
    {"OffDelayTriggerReturningDuringTheDelayRestartsIt",
     1,
     {{0, 1, 0, 0},
      {0, 0, 0, 1},
      {800, 1, 0, 1},
      {0, 1, 0, 1},
      {0, 0, 0, 1},
      {800, 0, 0, 1},
      {200, 0, 0, 1},
      {0, 0, 0, 0}}},
    {"SinglePulseIgnoresTheTriggerWhileRunning",
     2,
     {{0, 1, 0, 0}, {0, 0, 0, 1}, {500, 1, 0, 1}, {500, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    {"SinglePulseEndsOnlyByItsTimeOrTheReset", 2, {{0, 1, 0, 0}, {0, 1, 0, 1}, {100, 1, 1, 1}, {0, 0, 0, 0}}},
    {"OnOffCycleStartsWithTheOnPhaseAndRunsUntilReset",
     3,
     {{0, 1, 0, 0, 0},
      {0, 0, 0, 1, 1},
      {1000, 0, 0, 1, 1},
      {0, 0, 0, 0, 2},
      {2000, 0, 0, 0, 2},
      {0, 0, 0, 1, 1},
      {0, 0, 1, 1, 1},
      {0, 0, 0, 0, 0}}},
    {"OffOnCycleStartsWithTheOffPhase",
     4,
     {{0, 1, 0, 0, 0}, {2000, 0, 0, 0, 2}, {0, 0, 0, 1, 1}, {1000, 0, 0, 1, 1}, {0, 0, 0, 0, 2}}},
    {"OnOffCycleWhileTriggeredStopsOnRelease",
     5,
     {{0, 1, 0, 0, 0},
      {0, 1, 0, 1, 1},
      {1000, 1, 0, 1, 1},
      {0, 1, 0, 0, 2},
      {500, 0, 0, 0, 2},
      {0, 0, 0, 0, 0}}},
    {"OnOffCycleAfterAResetNeedsANewTrigger",
     5,
     {{0, 1, 0, 0}, {0, 1, 1, 1}, {0, 1, 0, 0}, {2000, 1, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 1}}},
    {"OffOnCycleWhileTriggeredStartsWithTheOffPhase",
     6,
     {{0, 1, 0, 0, 0}, {0, 1, 0, 0, 2}, {2000, 1, 0, 0, 2}, {0, 1, 0, 1, 1}}},
    {"DelayedImpulseWaitsSp2ThenPulsesSp1",
     7,
     {{0, 1, 0, 0, 0},
      {2000, 1, 0, 1, 2},
      {500, 0, 0, 1, 1},
      {500, 0, 0, 0, 1},
      {0, 0, 0, 0, 3},
      {0, 0, 0, 0, 0}}},
    {"LeadingEdgeImpulse1RunsItsPulseAfterARelease",
     8,
     {{0, 1, 0, 0}, {0, 0, 0, 1}, {1000, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    {"LeadingEdgeImpulseTriggeredUnderResetGivesAOneScanPulse",
     8,
     {{0, 1, 1, 0}, {0, 1, 1, 1}, {0, 1, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}}},
    {"LeadingEdgeImpulse2EndsThePulseOnRelease", 9, {{0, 1, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}}},
    {"TrailingEdgeImpulse1StartsOnTheFallAndIsNotShortened",
     10,
     {{0, 1, 0, 0}, {500, 1, 0, 0}, {200, 0, 0, 1}, {200, 1, 0, 1}, {800, 1, 0, 1}, {0, 1, 0, 0}}},
    {"TrailingEdgeImpulse1ArmedByAShortTriggerTimesItsPulseFromTheFall",
     10,
     {{0, 1, 0, 0},
      {0, 0, 0, 1},
      {1000, 0, 0, 1},
      {0, 0, 0, 0},
      {5000, 0, 0, 0},
      {0, 1, 0, 0},
      {0, 1, 0, 0},
      {100, 0, 0, 1},
      {800, 0, 0, 1},
      {100, 0, 0, 1},
      {0, 0, 0, 0}}},
    {"TrailingEdgeImpulse2ReturningTriggerEndsThePulseAndRearms",
     11,
     {{0, 1, 0, 0},
      {500, 0, 0, 1},
      {100, 1, 0, 0},
      {100, 0, 0, 1},
      {800, 0, 0, 1},
      {100, 0, 0, 1},
      {0, 0, 0, 0}}},
    {"SignalOffOnFollowsTheTriggerDelayedBothWays",
     12,
     {{0, 1, 0, 0}, {500, 1, 0, 0}, {500, 1, 0, 1}, {100, 0, 0, 1}, {500, 0, 0, 1}, {500, 0, 0, 0}}},
    {"SignalOffOnShortTriggerNeverTurnsTheOutputOn",
     12,
     {{0, 1, 0, 0}, {800, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}, {800, 1, 0, 0}, {200, 1, 0, 1}}},
    {"SignalOffOnShortReleaseNeverTurnsTheOutputOff",
     12,
     {{0, 1, 0, 0},
      {1000, 1, 0, 1},
      {0, 0, 0, 1},
      {800, 1, 0, 1},
      {500, 1, 0, 1},
      {500, 1, 0, 1},
      {0, 0, 0, 1},
      {1000, 0, 0, 0}}},
    {"ImpulseOnOffPulsesAfterTheRiseAndAfterTheFall",
     13,
     {{0, 1, 0, 0},
      {500, 1, 0, 1},
      {500, 1, 0, 0},
      {200, 0, 0, 1},
      {500, 0, 0, 1},
      {500, 0, 0, 0},
      {100, 1, 0, 0},
      {0, 1, 0, 0}}},
};

class TimerModes : public testing::TestWithParam<ModeCase> {};

TEST_P(TimerModes, OutputScanByScan) {
    // Each case draws a fresh program, so no timer settings carry over from the case before.
    drawTimerProgram(GetParam().mode);
    ScanRunner runner;
    ASSERT_TRUE(runner.start());
    runRows(GetParam().rows, runner);
}

INSTANTIATE_TEST_SUITE_P(Scans, TimerModes, testing::ValuesIn(kModeCases),
                         [](const testing::TestParamInfo<ModeCase>& info) {
                             return std::string(info.param.name);
                         });

// Even a preset of zero needs two scans: the first sees the rising edge and starts the timer, the
// second measures 0 elapsed against 0 and turns the output on.
TEST(TimerEvaluation, OnDelayWithSp1ZeroTimesOutAtTheFirstMeasurement) {
    drawTimerProgram(0);
    // Overwrites the digits set by the helper; byte 2 is 0 as well, so the mode stays the
    // on-delay.
    model::program().TimerParams[0] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ScanRunner runner;
    ASSERT_TRUE(runner.start());
    runRows({{0, 1, 0, 0}, {0, 1, 0, 1}}, runner);
}

// Half a second into the timing the unit-changed flag stops the timer while its trigger stays
// held.
TEST(TimerEvaluation, OnDelayStoppedByAUnitChangeWaitsForANewRisingEdge) {
    drawTimerProgram(0);
    ScanRunner runner;
    ASSERT_TRUE(runner.start());
    const uint32_t held = scanning::inI(1);
    runner.scan({0, held});
    // The flag is raised inside the scan through the callback, with the timer already running.
    runner.scan({500, held, [] { runtime::runState().TimerUnitChanged[0] = -1; }});
    // The scan takes the flag and clears it, so one change stops the timer once.
    EXPECT_EQ(runtime::runState().TimerUnitChanged[0], 0);
    EXPECT_EQ(runner.scan({2000, held}).T(1), 0) << "a held trigger does not restart it";
    // A released scan and then a pressed one, both without time passing, make the new rising edge;
    // the full second of SP1 is then counted from there.
    runner.scan({0, 0});
    runner.scan({0, held});
    EXPECT_EQ(runner.scan({1000, held}).T(1), 1) << "a new rising edge starts it";
}

TEST(TimerEvaluation, ElapsedTimeCountsInHundredthsAndStopsAtThePreset) {
    drawTimerProgram(0);
    ScanRunner runner;
    ASSERT_TRUE(runner.start());
    runner.scan({0, scanning::inI(1)});
    // 257 ms are cut to 25 whole hundredths, not rounded to 26.
    EXPECT_FLOAT_EQ(runner.scan({257, scanning::inI(1)}).timerElapsed[0], 0.25f);
    // 5.257 s have passed by now, but the elapsed value is held at SP1, 1.0 s.
    EXPECT_FLOAT_EQ(runner.scan({5000, scanning::inI(1)}).timerElapsed[0], 1.0f);
}

// Mode 14 is the first value past the table. With the trigger held well beyond both set points and
// then released, the output, its inverse and the run state must keep their starting values.
TEST(TimerEvaluation, AModeAbove13LeavesTheTimerAsTheStartLeftIt) {
    drawTimerProgram(14);
    ScanRunner runner;
    ASSERT_TRUE(runner.start());
    for (const scanning::ScanRecord& r :
         runner.run({{0, scanning::inI(1)}, {2000, scanning::inI(1)}, {0, 0}})) {
        EXPECT_EQ(r.T(1), 0);
        EXPECT_EQ(r.slot(88), 1);
        EXPECT_EQ(r.timerRunState[0], 0);
    }
}

} // namespace
