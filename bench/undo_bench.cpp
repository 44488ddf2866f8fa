// The cost of recording one undo step: every grid edit writes the whole program to disk first, so this is
// the delay a user feels on each edit. The program is as full as it gets: every ladder cell, every element
// and line comment and every project line set.
#include "editor/editor_state.h"
#include "model/program_model.h"
#include "model/undo_redo.h"
#include "platform/forms.h"
#include "platform/string_table.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

QString commentText(const char* kind, int index) {
    return QStringLiteral("%1 %2: a comment long enough to fill the box").arg(QLatin1String(kind)).arg(index);
}

void fillProgram() {
    model::ProgramData& p = model::program();
    for (int cell = 0; cell < model::kLadderCells; ++cell)
        p.LadderGrid[cell] = int16_t(model::kOperandBase + cell % 64);
    int index = 0;
    for (auto array : model::commentArraysInFileOrder(p.Comments))
        for (QString& comment : array)
            comment = commentText("element", index++);
    for (int line = 0; line < model::kLadderLines; ++line)
        p.LineComments[line] = commentText("line", line) + QStringLiteral("\r\nsecond row");
    for (int slot = 0; slot < model::kProjectInfoSlots; ++slot)
        p.ProjectInfo[slot] = commentText("project", slot);
}

void BM_RecordUndoOfAFullProgram(benchmark::State& state) {
    int boxes = 0;
    const platform::MsgBoxHandler previous = platform::setMsgBoxHandler([&](const platform::MsgBoxRequest&) {
        ++boxes;
        return int(platform::vbOK);
    });
    fillProgram();
    model::undoState() = model::UndoState{};
    model::UndoRedoHistory() = model::ClassUndoRedo{};
    if (!GlobalFunctions::CreateFolderPath(model::undoRootPath()) || !model::rebuildUndoFolders()) {
        state.SkipWithError("the undo folders could not be created");
        platform::setMsgBoxHandler(previous);
        return;
    }
    editor::editorState().CurrentCellIndex = 1234;

    for (auto _ : state)
        GlobalFunctions::RecordUndo();

    if (boxes != 0)
        state.SkipWithError("a snapshot could not be written");
    const qint64 snapshotBytes = QFileInfo(model::snapshotFilePath(model::undoState().UndoFolderPath,
                                                                   model::UndoRedoHistory().UndoAction))
                                     .size();
    state.SetBytesProcessed(int64_t(state.iterations()) * snapshotBytes);
    GlobalFunctions::ResetUndoHistory();
    platform::setMsgBoxHandler(previous);
}
BENCHMARK(BM_RecordUndoOfAFullProgram)->Unit(benchmark::kMicrosecond);

} // namespace

// The snapshots go to a private application-data folder, never to the user's own.
int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    setenv("XDG_CONFIG_HOME", home.path().toLocal8Bit().constData(), 1);
    QCoreApplication app(argc, argv);
    platform::loadBuiltInStringTable();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
