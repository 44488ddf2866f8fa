// The hour meters in a run, scan by scan on the fake clock: counting while enabled, the contact at the
// preset, the maintenance reset and the reset all, the caps of each unit, and times carried into the
// next run without counting the time between the runs.
#include "runtime/hour_meter_eval.h"

#include "model/block_fields.h"
#include "runtime/run_state.h"
#include "runtime/scan_runner.h"
#include "support/ladder_drawing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace drawing;
using scanning::inI;
using scanning::ScanRunner;

// The normal reading of H1; its inverted copy is four slots on, since the family has four meters.
constexpr int kH1 = 240;
// Each input is a bit of the scan's input word, so a row can combine them with |.
constexpr uint32_t kEnable = inI(1), kReset = inI(2), kResetAll = inI(3);

struct Row {
    // The clock moves by this much before the scan, and the other values are those found after it.
    int64_t advanceSeconds;
    uint32_t inputs;
    // 0 is idle, 1 counting, 2 the maintenance reset and 3 the reset of both times.
    int16_t phase;
    double maintenance, operate;
    int16_t contact;
};

// Draws one rung for each function of H1: I1 enables it, I2 resets the maintenance time and I3
// resets both times. A test sets the unit and preset before it starts the runner.
class HourMeters : public testing::Test {
  protected:
    void SetUp() override {
        scanning::prepareFreshProgram();
        draw(0, rung({model::kCoilEnable, H(1)}, I(1)));
        draw(1, rung({model::kCoilResetNonRetentive, H(1)}, I(2)));
        draw(2, rung({model::kCoilResetAll, H(1)}, I(3)));
    }

    // H1 with its unit (0 = 36 s, 1 = 6 min, 2 = 1 h) and its five preset digits.
    static void setMeter(int unit, int preset) {
        auto& h = model::program().HourMeterParams[0];
        h[model::HourMeterField::Flags] = uint8_t(unit << 2);
        // Fills the digits from the last to the first, so a preset of 1 is stored as 0, 0, 0, 0,
        // 1.
        for (int k = 4; k >= 0; --k, preset /= 10)
            h[std::size_t(model::HourMeterField::SetPoint + k)] = uint8_t(preset % 10);
    }

    // Takes the runner by reference, so a second call goes on in the same run with the clock and
    // times where the first one left them.
    static void expectRows(ScanRunner& runner, const std::vector<Row>& rows) {
        for (std::size_t s = 0; s < rows.size(); ++s) {
            const Row& row = rows[s];
            SCOPED_TRACE(testing::Message() << "scan " << s + 1);
            const auto r = runner.scan({row.advanceSeconds * 1000, row.inputs});
            const runtime::RunState& run = runtime::runState();
            EXPECT_EQ(run.HourMeterPhase[0], row.phase);
            // The times are doubles but hold whole seconds here, so they can be compared exactly.
            EXPECT_EQ(run.HourMeterMaintenanceSeconds[0], row.maintenance);
            EXPECT_EQ(run.HourMeterOperateSeconds[0], row.operate);
            EXPECT_EQ(r.slot(kH1), row.contact);
            EXPECT_EQ(r.slot(kH1 + 4), 1 - row.contact);
        }
    }
};

TEST_F(HourMeters, CountReachThePresetAndResetThroughTheirPhases) {
    setMeter(0, 1); // 36 seconds
    ScanRunner runner;
    ASSERT_TRUE(runner.start());
    // A reset shows its phase one scan before its effect. The scan that brings it still counts up
    // to 41 with the contact on; the next one clears the maintenance time and drops the contact.
    // The reset of both times works the same way, from 4 and 52 to zero.
    expectRows(runner, {
                           {0, kEnable, 1, 0, 0, 0},
                           {20, kEnable, 1, 20, 20, 0},
                           {16, kEnable, 1, 36, 36, 1},
                           {10, 0, 0, 36, 36, 1},  // the enable falls: the times stop, the contact stays
                           {100, 0, 0, 36, 36, 1}, // time without the enable is not counted
                           {0, kEnable, 1, 36, 36, 1},
                           {4, kEnable, 1, 40, 40, 1},
                           {1, kEnable | kReset, 2, 41, 41, 1},
                           {5, kReset, 2, 0, 46, 0}, // operate time goes on during the reset, enable or not
                           {2, 0, 0, 0, 48, 0},
                           {0, kEnable, 1, 0, 48, 0},
                           {3, kEnable, 1, 3, 51, 0},
                           {1, kEnable | kResetAll, 3, 4, 52, 0},
                           {1, kResetAll, 3, 0, 0, 0},
                           {1, 0, 0, 0, 0, 0},
                           {5, 0, 0, 0, 0, 0},
                       });
}

TEST_F(HourMeters, AOneScanResetWhileStartingIsLost) {
    // The highest preset keeps the contact off throughout, so only the times matter.
    setMeter(0, 99999);
    ScanRunner runner;
    ASSERT_TRUE(runner.start());
    // The reset arrives in the scan that also leaves idle. It shows 0 once, but the base of 30 was
    // already taken, so two seconds later the time is 30 + 2 = 32.
    expectRows(runner, {
                           {0, kEnable, 1, 0, 0, 0},
                           {30, kEnable, 1, 30, 30, 0},
                           {0, 0, 0, 30, 30, 0},
                           {0, kEnable | kReset, 1, 0, 30, 0},
                           {2, kEnable, 1, 32, 32, 0}, // measured from the base taken before the reset
                       });
}

TEST_F(HourMeters, BothTimesStopAtTheCapOfTheirUnit) {
    struct Cap {
        int unit;
        double cap;
    };
    // A cap is the highest preset in seconds, 99999 times the unit: 99999 * 36 = 3599964 for unit
    // 0.
    for (const Cap c : {Cap{0, 3599964}, Cap{1, 35999640}, Cap{2, 359996400}}) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit);
        EXPECT_EQ(runtime::HourMeterCap(c.unit), c.cap);
        scanning::prepareFreshProgram();
        // Draws the three rungs again, since each unit needs a fresh program.
        SetUp();
        setMeter(c.unit, 99999);
        ScanRunner runner;
        ASSERT_TRUE(runner.start());
        // Set after the start and before the first enabled scan, which takes them as its base. The
        // different distances make the times reach the cap in different scans: after 10 seconds
        // the operate time stops at the cap instead of 5 above it, while maintenance has 10 to go.
        runtime::runState().HourMeterOperateSeconds[0] = c.cap - 5;
        runtime::runState().HourMeterMaintenanceSeconds[0] = c.cap - 20;
        expectRows(runner, {
                               {0, kEnable, 1, c.cap - 20, c.cap - 5, 0},
                               {10, kEnable, 1, c.cap - 10, c.cap, 0},
                               {10, kEnable, 1, c.cap, c.cap, 1},
                               {1000, kEnable, 1, c.cap, c.cap, 1},
                           });
    }
}

TEST_F(HourMeters, TimesCarryIntoTheNextRunWithoutTheTimeBetweenRuns) {
    setMeter(0, 99999);
    {
        ScanRunner runner;
        ASSERT_TRUE(runner.start());
        expectRows(runner, {{0, kEnable, 1, 0, 0, 0}, {10, kEnable, 1, 10, 10, 0}});
        // Ends the run while its runner still exists; the next run must pick up the 10 seconds
        // from here.
        runtime::EndSimulation();
    }
    ScanRunner runner;
    ASSERT_TRUE(runner.start());
    EXPECT_EQ(runtime::runState().HourMeterPhase[0], 0) << "a run starts idle";
    // The 500 seconds pass while the meter is idle, so they are not counted. Counting starts at
    // the first enabled scan, and 5 seconds later the time is 15.
    expectRows(runner, {{500, kEnable, 1, 10, 10, 0}, {5, kEnable, 1, 15, 15, 0}});
}

TEST_F(HourMeters, APresetAboveTheKeptTimeTurnsTheContactOffWhenIdle) {
    setMeter(0, 1);
    ScanRunner runner;
    ASSERT_TRUE(runner.start());
    expectRows(runner, {{0, kEnable, 1, 0, 0, 0}, {40, kEnable, 1, 40, 40, 1}, {0, 0, 0, 40, 40, 1}});
    // 72 seconds lies above the 40 already counted. The contact must drop in an idle scan, so the
    // comparison is made there too and not only while counting.
    runtime::runState().HourMeterPreset[0] = 72;
    expectRows(runner, {{0, 0, 0, 40, 40, 0}});
}

} // namespace
