// Saving and reading a full program file: every snapshot of the undo history costs one save, every undo or
// redo one read, so both stay far below what an edit can notice.
#include "model/program_file.h"
#include "support/program_fixtures.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using testsupport::fullProgram;

void BM_SaveFullProgram(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.h53"));
    const model::ProgramData program = fullProgram();
    for (auto _ : state)
        if (!model::saveProgramFile(program, path))
            state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveFullProgram);

void BM_LoadFullProgram(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.h53"));
    if (!model::saveProgramFile(fullProgram(), path)) {
        state.SkipWithError("save failed");
        return;
    }
    model::ProgramData program;
    for (auto _ : state) {
        if (!model::loadProgramFile(program, path))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(program.LadderGrid.data());
    }
}
BENCHMARK(BM_LoadFullProgram);

} // namespace
