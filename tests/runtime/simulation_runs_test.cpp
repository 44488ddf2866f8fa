// The run loop's steps without windows: the displays refreshed in their order after a scan, a failing
// display or scan ending the run through EndSimulation, the start refusing before anything changed, and
// the pace of a run: one scan per tick of the controller, the displays at the screen's rate.
#include "runtime/simulation_runs.h"

#include "runtime/run_pace.h"

#include "runtime/run_state.h"
#include "runtime/scan_runner.h"
#include "support/ladder_drawing.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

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
TEST_F(RunLoop, ARunScansOnceATickAndPaintsAtTheScreensRate) {
    int scans = 0, paints = 0;
    model::WindowLinks& links = model::windowLinks();
    links.SimulatedInputBoxes = [&scans] {
        ++scans;
        return 0u;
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

} // namespace
