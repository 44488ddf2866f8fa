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

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

struct Family {
    int16_t code;
    int count;
};

constexpr std::array<Family, 17> kContacts = {{{73, 8},
                                               {74, 8},
                                               {75, 8},
                                               {76, 8},
                                               {90, 4},
                                               {84, 16},
                                               {67, 16},
                                               {146, 16},
                                               {81, 4},
                                               {85, 4},
                                               {86, 4},
                                               {87, 4},
                                               {88, 16},
                                               {72, 4},
                                               {65, 12},
                                               {80, 16},
                                               {77, 64}}};

struct CoilKind {
    int16_t function;
    Family element;
};

constexpr std::array<CoilKind, 16> kCoils = {{{148, {81, 4}},
                                              {149, {85, 4}},
                                              {83, {86, 4}},
                                              {82, {87, 4}},
                                              {150, {77, 64}},
                                              {151, {77, 64}},
                                              {152, {77, 64}},
                                              {148, {88, 16}},
                                              {82, {88, 16}},
                                              {84, {84, 16}},
                                              {82, {84, 16}},
                                              {67, {67, 16}},
                                              {68, {67, 16}},
                                              {82, {67, 16}},
                                              {69, {72, 4}},
                                              {65, {72, 4}}}};

void setContact(int16_t* cells, int position, int k) {
    const Family& f = kContacts[k % kContacts.size()];
    const bool closed = k % 3 == 0;
    cells[3 * position] = int16_t(f.code == 146 ? (closed ? 156 : 146) : f.code + (closed ? 26 : 0));
    cells[3 * position + 1] = int16_t(model::kOperandBase + k % f.count);
}

// Even pairs of lines are two contacts in parallel in column 1; the other lines are single rungs.
void fillLadder() {
    auto& grid = model::program().LadderGrid;
    grid.fill(model::kEmptyCell);
    for (int line = 0; line < model::kLadderLines; ++line) {
        int16_t* cells = grid.data() + line * model::kCellsPerLine;
        const bool pairTop = line % 4 == 0, pairBottom = line % 4 == 1;
        setContact(cells, 0, line);
        if (pairBottom) {
            cells[2] = 131;
            continue;
        }
        cells[2] = pairTop ? 141 : 133;
        setContact(cells, 1, line + 5);
        cells[5] = 133;
        if (line % 5 == 0)
            cells[6] = cells[7] = model::kJoiningLink;
        else
            setContact(cells, 2, line + 11);
        cells[8] = 133;
        const CoilKind& coil = kCoils[line % kCoils.size()];
        cells[model::kCoilFunctionCell] = coil.function;
        cells[model::kCoilCodeCell] = coil.element.code;
        cells[model::kCoilOperandCell] = int16_t(model::kOperandBase + line % coil.element.count);
    }
}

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
