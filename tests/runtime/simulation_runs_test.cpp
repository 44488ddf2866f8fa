// The run loop's steps without windows: the displays refreshed in their order after a scan, a failing
// display or scan ending the run through EndSimulation, the start refusing before anything changed, and
// the pace of a run: one scan per tick of the controller, the displays at the screen's rate.
#include "runtime/simulation_runs.h"

#include "runtime/run_pace.h"

#include "model/block_fields.h"
#include "runtime/program_check.h"
#include "runtime/run_state.h"
#include "runtime/scan_runner.h"
#include "support/ladder_drawing.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace drawing;

class RunLoop : public testing::Test {
  protected:
    void SetUp() override {
        scanning::prepareFreshProgram();
        draw(0, rung({model::kCoilStateChange, Q(1)}, I(1)));
        model::WindowLinks& links = model::windowLinks();
        links.RefreshBlockDialogs = [this] { return log("dialogs", dialogsResult); };
        links.ShowRunParameters = [this] { return log("monitor", monitorResult); };
        links.PaintRunStates = [this] { return log("page", true); };
        links.ShowEditorPanels = [this](bool visible) {
            log(visible ? "panels shown" : "panels hidden", true);
        };
        links.UnloadSimulatedIOWindow = [this] { log("io unloaded", true); };
        links.UnloadAllBlockDialogs = [this] { log("dialogs unloaded", true); };
    }
    void TearDown() override { model::windowLinks() = model::WindowLinks{}; }

    bool log(const char* what, bool result) {
        calls.emplace_back(what);
        return result;
    }

    std::vector<std::string> calls;
    bool dialogsResult = true;
    bool monitorResult = true;
};

TEST_F(RunLoop, APassScansThenPaintsThenRefreshesTheDialogsAndTheMonitorLast) {
    scanning::ScanRunner runner;
    ASSERT_TRUE(runner.start());
    calls.clear();
    EXPECT_TRUE(runtime::RunOnePass());
    EXPECT_EQ(calls, (std::vector<std::string>{"page", "dialogs", "monitor"}));
}

TEST_F(RunLoop, AFailingDialogRefreshSkipsTheMonitorAndEndsThePass) {
    scanning::ScanRunner runner;
    ASSERT_TRUE(runner.start());
    dialogsResult = false;
    calls.clear();
    EXPECT_FALSE(runtime::RunOnePass());
    EXPECT_EQ(calls, (std::vector<std::string>{"page", "dialogs"}));
}

TEST_F(RunLoop, AMonitorThatFailsEndsThePassWithoutAMessage) {
    scanning::ScanRunner runner;
    ASSERT_TRUE(runner.start());
    monitorResult = false;
    EXPECT_FALSE(runtime::RunOnePass());
}

TEST_F(RunLoop, AFailedScanEndsThePassBeforeAnyDisplay) {
    model::program().CounterParams[0] = {0};
    draw(1, rung({model::kCoilCount, C(1)}, I(2)));
    scanning::ScanRunner runner;
    ASSERT_TRUE(runner.start());
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    calls.clear();
    EXPECT_FALSE(runtime::RunOnePass());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(boxes.prompts().size(), 1u);
}

TEST_F(RunLoop, TheStartHidesThePanelsAndTheEndRestoresEverything) {
    scanning::ScanRunner runner;
    ASSERT_TRUE(runner.start());
    EXPECT_EQ(calls, (std::vector<std::string>{"panels hidden"}));
    calls.clear();
    runtime::EndSimulation();
    EXPECT_EQ(calls, (std::vector<std::string>{"io unloaded", "dialogs unloaded", "panels shown"}));
    EXPECT_FALSE(runtime::runState().SimulationRunning);
    EXPECT_FALSE(runtime::runState().SimulatingWithDevice);
}

TEST_F(RunLoop, AProgramThatDoesNotCompileIsRefusedBeforeTheWindowsChange) {
    model::program().LadderGrid.fill(model::kEmptyCell);
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK).answer(platform::vbOK);
    runtime::SimulateWithPC();
    EXPECT_EQ(calls, (std::vector<std::string>{"io unloaded", "dialogs unloaded", "panels shown"}));
    EXPECT_FALSE(runtime::runState().SimulationRunning);
}

// Values the program check lists (a file's I250, a switch-on hour of 25) stop Simulation > With PC at the
// gate's one message: the compile that trips over I250 shows no raw error over the list.
TEST_F(RunLoop, ValuesTheCheckListsStopTheRunAtTheGatesMessageAlone) {
    struct Case {
        const char* name;
        std::function<void(model::ProgramData&)> spoil;
    };
    const std::vector<Case> cases = {
        {"a contact on I250",
         [](model::ProgramData& p) { p.LadderGrid[1] = int16_t(model::kOperandBase + 249); }},
        {"a switch-on hour of 25",
         [](model::ProgramData& p) {
             p.LadderGrid[0] = model::kTimeSwitch;
             p.LadderGrid[1] = model::kOperandBase;
             p.TimeSwitchParams[0][model::TimeSwitchField::OnHour] = 25;
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        row.spoil(model::program());
        runtime::CheckProgram();
        ASSERT_TRUE(runtime::errorList().hasError());
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);

        runtime::SimulateWithPC();

        EXPECT_EQ(boxes.prompts(), (std::vector<QString>{QStringLiteral(
                                       "Few errors have been noticed while compiling the program. Please "
                                       "verify the program before proceeding.")}));
        EXPECT_FALSE(runtime::runState().SimulationRunning);
        calls.clear();
    }
}

// The scan's own display, the device screen, learns from ScanShown that this scan is not shown; every
// scan after the pass is shown again.
TEST_F(RunLoop, APassWhoseDisplaysAreNotDueScansWithoutPainting) {
    scanning::ScanRunner runner;
    ASSERT_TRUE(runner.start());
    model::WindowLinks& links = model::windowLinks();
    links.SimulatedInputBoxes = [] { return scanning::inI(1); };
    std::vector<bool> shownDuringScan;
    links.ShowTextMessages = [&shownDuringScan] {
        shownDuringScan.push_back(runtime::runState().ScanShown);
        return true;
    };
    calls.clear();
    EXPECT_TRUE(runtime::RunOnePass(runtime::Displays::Skip));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(runtime::runState().Or3Result[0], 1) << "the scan saw I1";
    EXPECT_TRUE(runtime::RunOnePass(runtime::Displays::Refresh));
    EXPECT_EQ(shownDuringScan, (std::vector<bool>{false, true}));
    EXPECT_TRUE(runtime::runState().ScanShown);
}

// A loop that scans again at once runs thousands of scans a second and paints with each; the paced run
// scans at most once a tick and paints at most once a display period, yet keeps doing both.
// I1 flips on every scan, so the program never comes to rest.
TEST_F(RunLoop, ARunScansOnceATickAndPaintsAtTheScreensRate) {
    int scans = 0, paints = 0;
    model::WindowLinks& links = model::windowLinks();
    links.SimulatedInputBoxes = [&scans] {
        ++scans;
        return scans % 2 == 0 ? scanning::inI(1) : 0u;
    };
    links.PaintRunStates = [&paints] {
        ++paints;
        return true;
    };
    QElapsedTimer wall;
    wall.start();
    QTimer stop;
    stop.setSingleShot(true);
    stop.setTimerType(Qt::PreciseTimer);
    QObject::connect(&stop, &QTimer::timeout, [] { runtime::runState().SimulationRunning = false; });
    stop.start(600);
    runtime::SimulateWithPC();
    const double ms = double(wall.elapsed());
    ASSERT_GE(ms, 600.0) << "the run ended before its Stop";
    EXPECT_LE(scans, 1.1 * ms / runtime::kScanPeriodMs + 2);
    EXPECT_GE(scans, 60) << "a tick of " << runtime::kScanPeriodMs << " ms gave only " << scans << " scans";
    EXPECT_LE(paints, 1.1 * ms / runtime::kDisplayPeriodMs + 2);
    EXPECT_GE(paints, 6);
}

// Runs SimulateWithPC until `stopAfterMs`, with a timer of its own flipping I1 every `flipEveryMs` (none
// when 0). Each scan's inputs come from `inputs`; the figures say how the run paced itself.
struct PaceFigures {
    double wallMs = 0;
    int scans = 0, flips = 0;
    std::vector<double> answerMs; // from each flip to the first scan that saw it
    uint32_t lastScanned = 0;     // the inputs of the last scan
};

PaceFigures runPaced(int stopAfterMs, int flipEveryMs, uint32_t steadyInputs = 0) {
    PaceFigures figures;
    uint32_t inputs = steadyInputs;
    bool waitingForScan = false;
    QElapsedTimer wall, sinceFlip;
    model::windowLinks().SimulatedInputBoxes = [&] {
        ++figures.scans;
        if (waitingForScan) {
            figures.answerMs.push_back(double(sinceFlip.nsecsElapsed()) / 1e6);
            waitingForScan = false;
        }
        figures.lastScanned = inputs;
        return inputs;
    };
    QTimer flip;
    flip.setTimerType(Qt::PreciseTimer);
    QObject::connect(&flip, &QTimer::timeout, [&] {
        inputs ^= scanning::inI(1);
        ++figures.flips;
        waitingForScan = true;
        sinceFlip.start();
    });
    if (flipEveryMs > 0)
        flip.start(flipEveryMs);
    QTimer stop;
    stop.setSingleShot(true);
    stop.setTimerType(Qt::PreciseTimer);
    QObject::connect(&stop, &QTimer::timeout, [] { runtime::runState().SimulationRunning = false; });
    stop.start(stopAfterMs);
    wall.start();
    runtime::SimulateWithPC();
    figures.wallMs = double(wall.elapsed());
    return figures;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// I1 --| |-- (Q1) with nobody clicking comes to rest after a scan or two: it then scans once a display
// period, not once a tick, and a click (here a timer of the test flipping I1) is still answered by a scan
// at once rather than at the next display tick.
TEST_F(RunLoop, AProgramAtRestScansAtTheDisplaysPaceAndAnswersAnInputAtOnce) {
    const PaceFigures figures = runPaced(800, 50);
    ASSERT_GE(figures.wallMs, 800.0) << "the run ended before its Stop";
    ASSERT_GE(figures.flips, 10);
    // Each flip moves the program for a few scans (the input, then the previous scan's results) before it
    // rests again.
    const double restingBound = 1.2 * figures.wallMs / runtime::kRestPeriodMs + 6.0 * figures.flips + 4;
    EXPECT_LE(figures.scans, restingBound) << "a program at rest still scanned once a tick";
    EXPECT_GE(figures.scans, figures.wallMs / runtime::kRestPeriodMs / 2) << "the displays lost their pace";
    ASSERT_GE(figures.answerMs.size(), 10u);
    EXPECT_LT(median(figures.answerMs), runtime::kRestPeriodMs / 2.0)
        << "a changed input waited for the next display tick";
    EXPECT_EQ(runtime::runState().ElementState[176] == 1, figures.lastScanned == scanning::inI(1))
        << "Q1 follows I1";
}

// A timer that is timing reads the clock on every scan, so its program never rests: the run keeps the
// controller's pace for as long as the timer runs.
TEST_F(RunLoop, ATimerThatIsTimingKeepsTheControllersPace) {
    draw(1, rung({model::kCoilTrigger, T(1)}, I(1)));
    model::program().TimerParams[0] = {0, 0x00, 0, 0, 0, 1, 0, 0, 0, 2, 0}; // on delay, 1 s
    const PaceFigures figures = runPaced(400, 0, scanning::inI(1));
    ASSERT_GE(figures.wallMs, 400.0);
    EXPECT_GE(figures.scans, figures.wallMs / runtime::kScanPeriodMs / 4)
        << "the run rested while a timer was timing";
    EXPECT_EQ(runtime::runState().ElementState[runtime::kTimerStateFirst], 0)
        << "T1 still timing at the stop";
}

} // namespace
