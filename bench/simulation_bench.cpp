// The cost of a simulation pass. SimulationScan on a full program (all 250 lines used, contacts of every
// family, the coils of every output and block input, all 16 timers in their modes, all counters and time
// switches in use), and one run-loop pass with the ladder page painted: the yield, the scan, the run
// colours of the visible cells (inputs toggle every pass, so cells change colour) and the dialog refresh.
#include "editor/ladder_window.h"
#include "model/program_model.h"
#include "model/undo_folders.h"
#include "model/window_links.h"
#include "runtime/compiler.h"
#include "runtime/run_state.h"
#include "runtime/simulation_runs.h"
#include "runtime/simulation_scan.h"

#include <QCoreApplication>

#include "full_ladder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

using benchladder::fillLadder;

void fillBlocks() {
    model::ProgramData& p = model::program();
    p.ControllerModel = 1;
    p.ExpansionPresent = {1, 1, 1};
    for (int i = 0; i < model::kTimers; ++i)
        p.TimerParams[i] = {0, 0x10, uint8_t(i % 14), 0, 0, 0, uint8_t(1 + i % 9), 0, 0, 1, 0};
    for (int i = 0; i < model::kCounters; ++i)
        p.CounterParams[i] = {uint8_t(i % 3 << 5), 0, 0, 0, 1, uint8_t(i % 10), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < model::kTimeSwitches; ++i)
        p.TimeSwitchParams[i] = {
            1, uint8_t(1 + i % 7), uint8_t(1 + (i + 3) % 7), uint8_t(i), 0, uint8_t(23 - i), 30};
}

// Every input box changes from one pass to the next, so edges, counts and colours keep changing.
uint32_t& scriptedInputs() {
    static uint32_t inputs = 0;
    return inputs;
}

void startRun() {
    fillLadder();
    fillBlocks();
    model::windowLinks().SimulatedInputBoxes = [] { return scriptedInputs(); };
    runtime::runState().SimulationRunning = true;
    if (!runtime::EnterRunView())
        std::abort();
}

void BM_SimulationScanOfAFullProgram(benchmark::State& state) {
    model::windowLinks() = model::WindowLinks{};
    startRun();
    uint32_t pass = 0;
    for (auto _ : state) {
        scriptedInputs() = (++pass & 1) ? 0x5A5A5A5Au : 0xA5A5A5A5u;
        benchmark::DoNotOptimize(runtime::SimulationScan(runtime::ScanMode::FromInputWindow));
    }
    state.counters["OR3 groups"] = runtime::compiledProgram().Or3Count;
}
BENCHMARK(BM_SimulationScanOfAFullProgram)->Unit(benchmark::kMicrosecond);

void BM_RunLoopPassWithThePagePainted(benchmark::State& state) {
    model::windowLinks() = model::WindowLinks{};
    // The window's load checks the undo folder that the frame's load would have made.
    model::CreateFolderPath(model::undoRootPath());
    auto window = std::make_unique<Form1>();
    window->Form_Load();
    window->show();
    startRun();
    uint32_t pass = 0;
    for (auto _ : state) {
        scriptedInputs() = (++pass & 1) ? 0x5A5A5A5Au : 0xA5A5A5A5u;
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(runtime::RunOnePass());
    }
    runtime::runState().SimulationRunning = false;
    window.reset();
    model::windowLinks() = model::WindowLinks{};
}
BENCHMARK(BM_RunLoopPassWithThePagePainted)->Unit(benchmark::kMicrosecond);

} // namespace
