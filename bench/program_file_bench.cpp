// Saving and reading a full program file: every snapshot of the undo history costs one save, every undo or
// redo one read, so both stay far below what an edit can notice.
#include "model/program_file.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

model::ProgramData fullProgram() {
    model::ProgramData p;
    for (int i = 0; i < model::kLadderCells; ++i)
        p.LadderGrid[i] = int16_t((i * 37) % 700 - 150);
    auto fill = [seed = 0](auto& table) mutable {
        ++seed;
        for (auto& record : table)
            for (auto& field : record)
                field = uint8_t(seed++ * 29 % 256);
    };
    fill(p.TimerParams);
    fill(p.CounterParams);
    fill(p.TimeSwitchParams);
    fill(p.AnalogParams);
    fill(p.CompareParams);
    fill(p.HourMeterParams);
    fill(p.AnalogScalingParams);
    fill(p.TextMessageData);
    for (auto array : model::commentArraysInFileOrder(p.Comments))
        for (int i = 0; i < int(array.size()); ++i)
            array[i] = QStringLiteral("Comment %1 é€").arg(i + 1);
    for (int l = 0; l < model::kLadderLines; ++l)
        p.LineComments[l] = QStringLiteral("Line %1\r\nsecond line of the comment").arg(l);
    for (QString& text : p.ProjectInfo)
        text = QStringLiteral("Project information");
    return p;
}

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

BENCHMARK_MAIN();
