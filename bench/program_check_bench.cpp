// The cost of one program check: it runs after every edit, inside the event handler that made it, so it
// must stay well below what a user can notice, on the full program that passes the check.
#include "model/program_model.h"
#include "platform/string_table.h"
#include "run_windows/error_form.h"
#include "runtime/error_list.h"
#include "runtime/program_check.h"

#include "checked_program.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace {

using benchprogram::cellAt;
using benchprogram::fullProgram;

// The same program with every coil removed: nearly every contact and block now has a finding.
model::ProgramData programWithoutCoils() {
    model::ProgramData p = fullProgram();
    for (int line = 0; line < model::kLadderLines; ++line)
        for (int cell = 9; cell < model::kCellsPerLine; ++cell)
            cellAt(p, line, cell) = model::kEmptyCell;
    return p;
}

void runCheck(benchmark::State& state, const model::ProgramData& program) {
    model::program() = program;
    for (auto _ : state)
        runtime::CheckProgram();
    state.counters["rows"] = double(runtime::errorList().rows.size());
}

void BM_CheckFullProgram(benchmark::State& state) {
    runCheck(state, fullProgram());
}
BENCHMARK(BM_CheckFullProgram)->Unit(benchmark::kMicrosecond);

void BM_CheckFullProgramWithoutCoils(benchmark::State& state) {
    runCheck(state, programWithoutCoils());
}
BENCHMARK(BM_CheckFullProgramWithoutCoils)->Unit(benchmark::kMicrosecond);

// What an edit costs with the panel loaded: the check and the refill of its grid.
void BM_CheckAndShowInThePanel(benchmark::State& state) {
    error_form panel;
    runCheck(state, programWithoutCoils());
}
BENCHMARK(BM_CheckAndShowInThePanel)->Unit(benchmark::kMicrosecond);

} // namespace
