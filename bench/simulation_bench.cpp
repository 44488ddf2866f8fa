// The cost of a simulation pass. SimulationScan on a full program (all 250 lines used, contacts of every
// family, the coils of every output and block input, all 16 timers in their modes, all counters and time
// switches in use), beside the same program whose time-switch contacts are relays' (so that the cost of
// reading the local time shows), and one run-loop pass with the ladder page painted: the yield, the
// scan, the run colours of the visible cells (inputs toggle every pass, so cells change colour) and the
// dialog refresh.
#include "editor/ladder_window.h"
#include "model/block_fields.h"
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

using benchladder::fillBlocks;
using benchladder::fillLadder;

// Every input box changes from one pass to the next, so edges, counts and colours keep changing.
uint32_t& scriptedInputs() {
    static uint32_t inputs = 0;
    return inputs;
}

void startRun(bool timeSwitches = true) {
    fillLadder(timeSwitches);
    fillBlocks();
    model::windowLinks().SimulatedInputBoxes = [] { return scriptedInputs(); };
    runtime::runState().SimulationRunning = true;
    if (!runtime::EnterRunView())
        std::abort();
}

void scanFullProgram(benchmark::State& state, bool timeSwitches) {
    model::windowLinks() = model::WindowLinks{};
    startRun(timeSwitches);
    int used = 0;
    for (const auto& p : model::program().TimeSwitchParams)
        used += (p[model::TimeSwitchField::Flags] & model::kBlockUsedBit) != 0;
    if ((used > 0) != timeSwitches)
        std::abort();
    uint32_t pass = 0;
    for (auto _ : state) {
        scriptedInputs() = (++pass & 1) ? 0x5A5A5A5Au : 0xA5A5A5A5u;
        benchmark::DoNotOptimize(runtime::SimulationScan(runtime::ScanMode::FromInputWindow));
    }
    state.counters["OR3 groups"] = runtime::compiledProgram().Or3Count;
    state.counters["time switches"] = used;
}

void BM_SimulationScanOfAFullProgram(benchmark::State& state) {
    scanFullProgram(state, true);
}
BENCHMARK(BM_SimulationScanOfAFullProgram)->Unit(benchmark::kMicrosecond);

void BM_SimulationScanOfAFullProgramWithoutTimeSwitches(benchmark::State& state) {
    scanFullProgram(state, false);
}
BENCHMARK(BM_SimulationScanOfAFullProgramWithoutTimeSwitches)->Unit(benchmark::kMicrosecond);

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
