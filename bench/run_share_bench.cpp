// The processor share of a PC run as a user starts it: the program started, the ladder in place,
// Simulation > With PC from the menu, a person clicking input I1 every 100 ms, Stop from the menu after three
// seconds. The figure is the process's processor time over the wall time of the run: a run loop that scans
// again at once reads 100 %, one that waits for the controller's tick reads what its scans and paints cost.
#include "model/program_model.h"
#include "runtime/compiler.h"
#include "shell/frm_main.h"
#include "support/processor_share.h"
#include "support/program_fixtures.h"

#include "checked_program.h"
#include "full_ladder.h"
#include "started_program.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

constexpr int kSettleMs = 300, kMeasureMs = 3000, kClickEveryMs = 100;

// I1 --| |-- (Q1): the output follows the clicks.
void fillSmallProgram() {
    model::program() = testsupport::clearedProgram();
    const int16_t cells[model::kCellsPerLine] = {73, 210, 133, 133, 133, 133, 133, 133, 133, 148, 81, 210};
    std::copy(std::begin(cells), std::end(cells), model::program().LadderGrid.begin());
}

// The full program with counters that count: a preset, pulses and display units for each.
void fillFullProgram() {
    model::program() = benchprogram::fullProgram();
    benchladder::fillBlocks();
}

[[noreturn]] void failSetup(const char* what) {
    benchstart::failSetup("run_share_bench", what);
}

void measureRun(benchmark::State& state, const std::function<void()>& fill) {
    benchstart::startWithProgram("run_share_bench", fill);
    testsupport::PcRunFigures figures;
    for (auto _ : state) {
        figures = testsupport::measurePcRun(*shell::mainFrame(), kSettleMs, kMeasureMs, kClickEveryMs);
        state.SetIterationTime(kMeasureMs / 1000.0);
    }
    const int lines = runtime::compiledProgram().Or3Count;
    delete shell::mainFrame();
    if (!figures.running)
        failSetup("the run was not going when the measurement ended");
    if (figures.pageChanges == 0)
        failSetup("the page never followed the clicks: the run did not scan");
    state.counters["cpu_share_%"] = 100.0 * figures.share;
    state.counters["clicks"] = figures.clicks;
    state.counters["page_changes"] = figures.pageChanges;
    state.counters["compiled_groups"] = lines;
}

void BM_PcRunOfASmallProgram(benchmark::State& state) {
    measureRun(state, fillSmallProgram);
}
BENCHMARK(BM_PcRunOfASmallProgram)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PcRunOfAFullProgram(benchmark::State& state) {
    measureRun(state, fillFullProgram);
}
BENCHMARK(BM_PcRunOfAFullProgram)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
