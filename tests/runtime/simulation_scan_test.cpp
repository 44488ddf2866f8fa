// The scan as a whole, through the scan runner: coil resolution, counters one scan late, retentive
// relays and counters from one run to the next, and the errors that end a run.
#include "runtime/simulation_scan.h"

#include "model/block_fields.h"
#include "support/ladder_drawing.h"
#include "runtime/run_presets.h"
#include "runtime/run_state.h"
#include "runtime/scan_runner.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace drawing;
using scanning::inI;
using scanning::ScanRecord;
using scanning::ScanRunner;

// The tests draw into the shared model::program() and poke the shared runState(), so the program
// is prepared anew before each one and no rung or counter setting is left from the test before.
class SimulationScan : public testing::Test {
  protected:
    void SetUp() override { scanning::prepareFreshProgram(); }
};

Coil coil(int16_t function, Contact element) {
    return {function, element};
}

// Q1 has a set and a reset coil, Q2 a contactor and a level coil, Q3 a level coil alone. In the
// first scan I4 is on: Q3 toggles to 1, but Q2 stays 0 because its contactor coil, fed by I3,
// decides.
TEST_F(SimulationScan, CoilsResolveResetOverSetOverContactorOverRemoteControl) {
    draw(0, rung(coil(model::kCoilSetNonRetentive, Q(1)), I(1)));
    draw(1, rung(coil(model::kCoilResetNonRetentive, Q(1)), I(2)));
    draw(2, rung(coil(model::kCoilStateChange, Q(2)), I(3)));
    draw(3, rung(coil(model::kCoilLevelNonRetentive, Q(2)), I(4)));
    draw(4, rung(coil(model::kCoilLevelNonRetentive, Q(3)), I(4)));
    ScanRunner runner;
    ASSERT_TRUE(runner.start());
    struct Row {
        uint32_t inputs;
        int q1, q2, q3;
    };
    const Row rows[] = {
        {inI(1) | inI(4), 1, 0, 1}, // set; Q3's rung is on in the first scan, so it toggles
        {0, 1, 0, 1},               // both hold their state
        {inI(1) | inI(2), 0, 0, 1}, // reset wins over set
        {inI(4), 0, 0, 0},          // Q3 toggles again; Q2 follows its contactor coil only
        {inI(4), 0, 0, 0},          // a rung that stays on does not toggle
        {inI(3) | inI(4), 0, 1, 0},
        {0, 0, 0, 0},
    };
    // One runner goes through the rows, so each row starts from the outputs the row before left,
    // and the rows cannot be reordered without new expectations.
    for (std::size_t s = 0; s < std::size(rows); ++s) {
        const ScanRecord r = runner.scan({0, rows[s].inputs});
        EXPECT_EQ(r.Q(1), rows[s].q1) << "Q1 after scan " << s + 1;
        EXPECT_EQ(r.Q(2), rows[s].q2) << "Q2 after scan " << s + 1;
        EXPECT_EQ(r.Q(3), rows[s].q3) << "Q3 after scan " << s + 1;
        // Slot 180 holds the inverse of Q1, whose own state is in slot 176, and both have to
        // change in the same scan.
        EXPECT_EQ(r.slot(180), 1 - rows[s].q1) << "inverted Q1 after scan " << s + 1;
    }
}

TEST_F(SimulationScan, AnOutputWithoutCoilsIsOffAndARelayWithoutCoilsKeepsItsState) {
    draw(0, rung(coil(model::kCoilStateChange, Q(1)), I(1)));
    ScanRunner runner;
    ASSERT_TRUE(runner.start());
    // The slots are written after start(), so that the one scan below works on these values. Q1 is
    // in slot 176, which puts Q4 at 176 + 3.
    runtime::runState().ElementState[176 + 3] = 1; // Q4 forced on
    runtime::runState().ElementState[311 + 7] = 1; // M7 on
    // This slot holds M7's inverse and has to agree with the state set above. M1 is at 311 + 1,
    // unlike Q1, which sits at 176 itself.
    runtime::runState().ElementState[375 + 7] = 0;
    const ScanRecord r = runner.scan({0, 0});
    EXPECT_EQ(r.Q(4), 0);
    EXPECT_EQ(r.M(7), 1);
    EXPECT_EQ(r.slot(375 + 7), 0);
}

TEST_F(SimulationScan, ContactsOfRelaysAndTimersReadThePreviousScan) {
    draw(0, rung(coil(model::kCoilStateChange, M(1)), I(1)));
    draw(1, rung(coil(model::kCoilStateChange, Q(1)), M(1)));
    draw(2, rung(coil(model::kCoilStateChange, Q(2)), nc(I(1))));
    ScanRunner runner;
    ASSERT_TRUE(runner.start());
    // In scan 1 I1 switches M1 on, but Q1's rung still reads M1 as 0. In scan 2 the rung reads 1
    // and Q1 follows. In scan 3 I1 is off and the closed contact switches Q2 on. Inputs therefore
    // act in their own scan, relay contacts one scan later.
    const std::vector<ScanRecord> r = runner.run({{0, inI(1)}, {0, inI(1)}, {0, 0}});
    EXPECT_EQ(r[0].M(1), 1);
    EXPECT_EQ(r[0].Q(1), 0) << "M1's contact still showed the start state";
    EXPECT_EQ(r[1].Q(1), 1);
    EXPECT_EQ(r[0].Q(2), 0);
    EXPECT_EQ(r[2].Q(2), 1) << "a normally-closed contact conducts while its input is off";
}

TEST_F(SimulationScan, InputsAsWrittenLeavesTheInputSlotsAlone) {
    draw(0, rung(coil(model::kCoilStateChange, Q(1)), I(1)));
    ScanRunner runner;
    ASSERT_TRUE(runner.start());
    runtime::runState().ElementState[0] = 1;
    runtime::runState().ElementState[8] = 0;
    model::windowLinks().SimulatedInputBoxes = [] { return 0u; };
    EXPECT_EQ(runtime::SimulationScan(runtime::ScanMode::InputsAsWritten), 2);
    EXPECT_EQ(runtime::runState().ElementState[176], 1);
    EXPECT_EQ(runtime::SimulationScan(runtime::ScanMode::FromInputWindow), 2);
    EXPECT_EQ(runtime::runState().ElementState[0], 0);
}

// I1 counts, I2 switches the direction to down and I3 resets. The bits kCount, kDown and kReset
// stand for these inputs in this order.
void drawCounterProgram() {
    draw(0, rung(coil(model::kCoilCount, C(1)), I(1)));
    draw(1, rung(coil(model::kCoilDirection, C(1)), I(2)));
    draw(2, rung(coil(model::kCoilResetNonRetentive, C(1)), I(3)));
}

// Counter C1: preset, Number of Pulses, Desired Display Units (five digits each), decimal point.
void setCounter(int preset, int pulses, int units, int dp, bool retentive = false) {
    // A reference, so that the writes below go straight into the program; a copy would lose them.
    auto& c = model::program().CounterParams[0];
    auto digits = [&](int first, int value) {
        // The digits are filled from the last to the first, so the highest comes first: 25 becomes
        // 0, 0, 2, 5 with one more 0 in front. Digits beyond five would be dropped.
        for (int k = 4; k >= 0; --k, value /= 10)
            c[std::size_t(first + k)] = uint8_t(value % 10);
    };
    digits(model::CounterField::Preset, preset);
    digits(model::CounterField::Pulses, pulses);
    digits(model::CounterField::DisplayUnits, units);
    // Byte 0 carries the decimal places in its upper three bits next to the retentive bit: dp 2
    // gives 64 before that bit is added.
    c[0] = uint8_t((dp << 5) | (retentive ? model::CounterField::RetentiveBit : 0));
}

constexpr uint32_t kCount = 1u << 0, kDown = 1u << 1, kReset = 1u << 2;

TEST_F(SimulationScan, CountersCountEdgesOneScanLateUpDownAndReset) {
    drawCounterProgram();
    setCounter(2, 1, 1, 0);
    ScanRunner runner;
    ASSERT_TRUE(runner.start());
    struct Row {
        uint32_t inputs;
        float pulses;
        int contact;
    };
    // A rise of I1 seen in one scan changes the count in the next, which is why the pulses trail
    // the inputs by a row. The reset trails in the same way: I3 comes on in scan 8 and the count
    // falls to 0 in scan 9.
    const Row rows[] = {
        {kCount, 0, 0},          // counted in the next scan
        {kCount, 1, 0},          // held on: no second count
        {0, 1, 0},               //
        {kCount, 1, 0},          //
        {0, 2, 1},               // the preset reached
        {kCount | kDown, 2, 1},  //
        {kDown, 1, 0},           // counted down
        {kCount | kReset, 1, 0}, //
        {kReset, 0, 0},          // the reset wins and the count is lost
        {0, 0, 0},               //
        {kCount | kDown, 0, 0},  //
        {kDown, 0, 0},           // down at 0 stays at 0
    };
    for (std::size_t s = 0; s < std::size(rows); ++s) {
        const ScanRecord r = runner.scan({0, rows[s].inputs});
        EXPECT_FLOAT_EQ(r.counterPulses[0], rows[s].pulses) << "scan " << s + 1;
        // With one pulse per unit and no decimals the displayed value equals the count;
        // CounterScaling covers the other ratios.
        EXPECT_FLOAT_EQ(r.counterValue[0], rows[s].pulses) << "scan " << s + 1;
        EXPECT_EQ(r.C(1), rows[s].contact) << "scan " << s + 1;
        EXPECT_EQ(r.slot(120), 1 - rows[s].contact) << "scan " << s + 1;
    }
}

// The value shown is the count times units divided by pulses, cut to dp decimals: 4 counts at 25
// units per 10 pulses show 10.0. Five digits limit it, so with one decimal 9999.9 is the highest.
struct ScalingCase {
    const char* name;
    int pulses, units, dp;
    float startPulses; // a retentive counter's count from the run before
    float pulsesAfter, valueAfter;
};

class CounterScaling : public testing::TestWithParam<ScalingCase> {
  protected:
    void SetUp() override { scanning::prepareFreshProgram(); }
};

TEST_P(CounterScaling, OneCountUpFromTheKeptCount) {
    const ScalingCase& c = GetParam();
    drawCounterProgram();
    // The preset is the highest that five digits hold, and the retentive flag makes start() keep
    // the count set below.
    setCounter(99999, c.pulses, c.units, c.dp, true);
    // This has to come before start(), as it plays the part of a count kept from an earlier run.
    runtime::runState().CounterPulses[0] = c.startPulses;
    ScanRunner runner;
    ASSERT_TRUE(runner.start());
    runner.scan({0, kCount});
    // The rise given in the scan before is counted only here, so a single scan would still show
    // the start count.
    const ScanRecord r = runner.scan({0, 0});
    EXPECT_FLOAT_EQ(r.counterPulses[0], c.pulsesAfter);
    EXPECT_FLOAT_EQ(r.counterValue[0], c.valueAfter);
}

// In the refused case a count of 4000 would show 4000 * 25 / 10 = 10000, above 9999.9, so the
// count stays at 3999. In the last case 2 * 1 / 3 is cut down to 0, not rounded up to 1.
const ScalingCase kScalingCases[] = {
    {"TenPulsesShow25Units", 10, 25, 1, 3, 4, 10.0f},
    {"TheLastCountBelowTheDisplayLimit", 10, 25, 1, 3998, 3999, 9997.5f},
    {"AtTheDisplayLimitTheCountIsRefused", 10, 25, 1, 3999, 3999, 9997.5f},
    {"TheLimitItselfCanBeShown", 10, 1, 1, 99998, 99999, 9999.9f},
    {"FullUnitsWithTwoDecimalsStopAt999", 1, 1, 2, 999, 999, 999.0f},
    {"ARemainderOfPulsesShowsTheLowerValue", 3, 1, 0, 1, 2, 0.0f},
};

INSTANTIATE_TEST_SUITE_P(Counts, CounterScaling, testing::ValuesIn(kScalingCases),
                         [](const testing::TestParamInfo<ScalingCase>& info) {
                             // The name becomes part of the test's name, so GoogleTest accepts
                             // only letters, digits and underscores here, and no two cases may
                             // share one.
                             return std::string(info.param.name);
                         });

TEST_F(SimulationScan, APresetOfZeroSwitchesTheContactOnAtTheFirstScanUnlessReset) {
    drawCounterProgram();
    setCounter(0, 1, 1, 0);
    ScanRunner runner;
    ASSERT_TRUE(runner.start());
    EXPECT_EQ(runner.scan({0, 0}).C(1), 1);
    // The reset acts one scan late, so this scan only brings it in and the next one shows the
    // contact off.
    runner.scan({0, kReset});
    EXPECT_EQ(runner.scan({0, kReset}).C(1), 0);
}

TEST_F(SimulationScan, ACounterWithoutPulsesPerUnitEndsTheRunWithOneMessage) {
    drawCounterProgram();
    // Pulses is the divisor when the count is turned into display units, so 0 makes the scan fail
    // even though no input is on.
    setCounter(1, 0, 1, 0);
    ScanRunner runner;
    ASSERT_TRUE(runner.start());
    testsupport::ScriptedBoxes boxes;
    // The answer is queued before the scan, which opens the message box while it runs.
    boxes.answer(platform::vbOK);
    EXPECT_EQ(runner.scan({0, 0}).result, 1);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{QStringLiteral("Division by zero")});
    // The style is a set of flags, so only the critical bits are compared and any button flags are
    // ignored.
    EXPECT_EQ(boxes.shown()[0].style & platform::vbCritical, platform::vbCritical);
}

TEST_F(SimulationScan, RetentiveRelaysAndCountersCarryOverIntoTheNextRun) {
    draw(0, rung(coil(model::kCoilSetRetentive, M(5)), I(1)));
    draw(1, rung(coil(model::kCoilSetNonRetentive, M(6)), I(1)));
    draw(2, rung(coil(model::kCoilCount, C(1)), I(2)));
    draw(3, rung(coil(model::kCoilCount, C(2)), I(2)));
    setCounter(1, 1, 1, 0, true);
    model::program().CounterParams[1] = model::program().CounterParams[0];
    // Byte 0 also holds the decimal places, but these are 0 already, so C1 and C2 differ in the
    // retentive bit alone.
    model::program().CounterParams[1][0] = 0; // C2 not retentive
    {
        // The first runner lives in a block of its own, so it is gone before the second one
        // starts.
        ScanRunner runner;
        ASSERT_TRUE(runner.start());
        // The second scan is needed because the rise of I2 is counted one scan late. The inputs
        // are off by then, and the set coils hold M5 and M6 on.
        const std::vector<ScanRecord> first = runner.run({{0, inI(1) | inI(2)}, {0, 0}});
        EXPECT_EQ(first[1].M(5), 1);
        EXPECT_EQ(first[1].M(6), 1);
        EXPECT_FLOAT_EQ(first[1].counterPulses[0], 1);
        EXPECT_FLOAT_EQ(first[1].counterPulses[1], 1);
        runtime::EndSimulation();
    }
    ScanRunner runner;
    ASSERT_TRUE(runner.start());
    const ScanRecord next = runner.scan({0, 0});
    EXPECT_EQ(next.M(5), 1) << "the retentive relay kept its state";
    EXPECT_EQ(next.M(6), 0) << "a plain set relay starts off";
    EXPECT_FLOAT_EQ(next.counterPulses[0], 1);
    EXPECT_EQ(next.C(1), 1) << "a retentive counter at its preset has its contact on from the first scan";
    EXPECT_FLOAT_EQ(next.counterPulses[1], 0);
}

// Relays are stored from 0, so M5 gives 4 and M64 gives 63. M5 is listed twice because each of its
// two lines counts; M6 has no retentive coil and Q1 is no relay.
TEST(RetentiveRelays, TheListHoldsEveryLineWithARetentiveCoilOnARelay) {
    scanning::prepareFreshProgram();
    draw(0, rung(coil(model::kCoilSetRetentive, M(5))));
    draw(1, rung(coil(model::kCoilStateChange, M(6))));
    draw(2, rung(coil(model::kCoilResetRetentive, M(5))));
    draw(4, rung(coil(model::kCoilLevelRetentive, M(64))));
    draw(5, rung(coil(model::kCoilSetNonRetentive, Q(1))));
    runtime::RetentiveRelayList list;
    runtime::CollectRetentiveRelays(list);
    EXPECT_EQ(list[0], 4);
    EXPECT_EQ(list[1], 4);
    EXPECT_EQ(list[2], 63);
    // 255 stands after the last entry, a value no relay number from 0 to 63 can have.
    EXPECT_EQ(list[3], 255);
}

TEST(RunPresets, DigitsBecomeCounterAndHourMeterPresets) {
    scanning::prepareFreshProgram();
    // The decimal places, here 2, sit above bit 5 and move the point in 12345 to give 123.45.
    model::program().CounterParams[3] = {uint8_t(2 << 5), 1, 2, 3, 4, 5};
    // The hour meter's unit starts at bit 2 of its first byte. Unit 0 counts hundredths of an
    // hour, unit 1 tenths and unit 2 whole hours, each turned into seconds: 150 * 36 and 15 * 360
    // both give 5400, and 2 * 3600 gives 7200.
    model::program().HourMeterParams[0] = {0, 0, 0, 1, 5, 0};
    model::program().HourMeterParams[1] = {1 << 2, 0, 0, 0, 1, 5};
    model::program().HourMeterParams[2] = {2 << 2, 0, 0, 0, 0, 2};
    runtime::LoadCounterPresets();
    runtime::LoadHourMeterPresets();
    EXPECT_FLOAT_EQ(runtime::runState().CounterPreset[3], 123.45f);
    EXPECT_DOUBLE_EQ(runtime::runState().HourMeterPreset[0], 5400.0);
    EXPECT_DOUBLE_EQ(runtime::runState().HourMeterPreset[1], 5400.0);
    EXPECT_DOUBLE_EQ(runtime::runState().HourMeterPreset[2], 7200.0);
}

TEST(RunPresets, AnHourMeterWithUnit3EndsTheLoading) {
    scanning::prepareFreshProgram();
    // Four different values, so that an entry the loading did not reach can be told from one it
    // wrote.
    runtime::runState().HourMeterPreset = {1, 2, 3, 4};
    model::program().HourMeterParams[0] = {0, 0, 0, 0, 0, 1};
    model::program().HourMeterParams[1] = {3 << 2, 0, 0, 0, 0, 1};
    model::program().HourMeterParams[2] = {0, 0, 0, 0, 0, 1};
    runtime::LoadHourMeterPresets();
    EXPECT_DOUBLE_EQ(runtime::runState().HourMeterPreset[0], 36.0);
    EXPECT_DOUBLE_EQ(runtime::runState().HourMeterPreset[1], 2.0);
    // The third meter's digits would give 36, yet its old value stays, because loading stops at
    // the second meter and does not skip past it.
    EXPECT_DOUBLE_EQ(runtime::runState().HourMeterPreset[2], 3.0);
}

} // namespace
