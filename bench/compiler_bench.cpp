// The cost of compiling a full ladder: every run and every transfer compiles the program first, and the
// compile rewrites its dump file each time. The ladder uses all 250 lines, contacts of every family and
// the coils of every output and block input, in rungs of one line and in parallel pairs.
#include "model/app_identity.h"
#include "model/program_model.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/string_table.h"
#include "runtime/compile_dump.h"
#include "runtime/compiler.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include "full_ladder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

using benchladder::fillLadder;

void BM_CompileFullProgram(benchmark::State& state) {
    fillLadder();
    for (auto _ : state)
        benchmark::DoNotOptimize(runtime::CompileProgram());
    state.counters["OR3 groups"] = runtime::compiledProgram().Or3Count;
}
BENCHMARK(BM_CompileFullProgram)->Unit(benchmark::kMicrosecond);

void BM_WriteCompileDumpOfAFullProgram(benchmark::State& state) {
    fillLadder();
    runtime::CompileProgram();
    for (auto _ : state)
        runtime::WriteCompileDump();
}
BENCHMARK(BM_WriteCompileDumpOfAFullProgram)->Unit(benchmark::kMicrosecond);

} // namespace
