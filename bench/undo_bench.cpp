// The cost of recording one undo step: every grid edit writes the whole program to disk first, so this is
// the delay a user feels on each edit. The program is as full as it gets: every ladder cell, every field,
// every element and line comment and every project line set.
#include "editor/editor_state.h"
#include "editor/undo_commands.h"
#include "model/program_model.h"
#include "model/undo_redo.h"
#include "platform/forms.h"
#include "platform/string_table.h"
#include "support/program_fixtures.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_RecordUndoOfAFullProgram(benchmark::State& state) {
    int boxes = 0;
    const platform::MsgBoxHandler previous = platform::setMsgBoxHandler([&](const platform::MsgBoxRequest&) {
        ++boxes;
        return int(platform::vbOK);
    });
    model::program() = testsupport::fullProgram();
    model::undoState() = model::UndoState{};
    model::UndoRedoHistory() = model::ClassUndoRedo{};
    if (!model::CreateFolderPath(model::undoRootPath()) || !model::rebuildUndoFolders()) {
        state.SkipWithError("the undo folders could not be created");
        platform::setMsgBoxHandler(previous);
        return;
    }
    editor::editorState().CurrentCellIndex = 1234;

    for (auto _ : state)
        editor::RecordUndo();

    if (boxes != 0)
        state.SkipWithError("a snapshot could not be written");
    const qint64 snapshotBytes = QFileInfo(model::snapshotFilePath(model::undoState().UndoFolderPath,
                                                                   model::UndoRedoHistory().UndoAction))
                                     .size();
    state.SetBytesProcessed(int64_t(state.iterations()) * snapshotBytes);
    editor::ResetUndoHistory();
    platform::setMsgBoxHandler(previous);
}
BENCHMARK(BM_RecordUndoOfAFullProgram)->Unit(benchmark::kMicrosecond);

} // namespace
