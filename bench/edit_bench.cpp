// The delay of one edit of a full program as the user feels it: a coil placed from the palette records
// the undo snapshot (the whole program to disk), changes the grid, and the page redraw runs the program
// check over all 250 lines; measured without a window, with the ladder window painting the page, and the
// check alone, so that the parts of the figure can be told apart.
#include "editor/editor_state.h"
#include "editor/ladder_window.h"
#include "editor/tool_placing.h"
#include "editor/undo_commands.h"
#include "model/palette_state.h"
#include "model/program_model.h"
#include "model/undo_redo.h"
#include "model/window_links.h"
#include "platform/forms.h"
#include "platform/string_table.h"
#include "runtime/program_check.h"
#include "support/program_fixtures.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Every line in use: an input, a timer and a counter contact wired in series to an auxiliary relay coil,
// with the tables and comments of the full fixture.
model::ProgramData fullLadder() {
    model::ProgramData p = testsupport::fullProgram();
    for (int line = 0; line < model::kLadderLines; ++line) {
        int16_t* cells = &p.LadderGrid[line * model::kCellsPerLine];
        const int16_t cellsOfLine[model::kCellsPerLine] = {73,
                                                           int16_t(210 + line % 8),
                                                           133,
                                                           84,
                                                           int16_t(210 + line % 16),
                                                           133,
                                                           67,
                                                           int16_t(210 + line % 16),
                                                           133,
                                                           148,
                                                           77,
                                                           int16_t(210 + line % 64)};
        std::copy(std::begin(cellsOfLine), std::end(cellsOfLine), cells);
    }
    return p;
}

struct BenchSetUp {
    int boxes = 0;
    platform::MsgBoxHandler previous;

    BenchSetUp() {
        previous = platform::setMsgBoxHandler([this](const platform::MsgBoxRequest&) {
            ++boxes;
            return int(platform::vbOK);
        });
        model::program() = fullLadder();
        model::windowLinks() = model::WindowLinks{};
    }
    ~BenchSetUp() {
        model::windowLinks() = model::WindowLinks{};
        platform::setMsgBoxHandler(previous);
    }
};

bool createUndoFolders() {
    model::undoState() = model::UndoState{};
    model::UndoRedoHistory() = model::ClassUndoRedo{};
    return model::CreateFolderPath(model::undoRootPath()) && model::rebuildUndoFolders();
}

// The coil of line 125 (on the page from line 120) alternates between an output and a timer, so that every
// iteration writes a new element over the old one.
void chooseCoilTool(int iteration) {
    editor::EditorState& cursor = editor::editorState();
    cursor.TopLine = 120;
    cursor.SelCellKind = 2;
    cursor.SelCellIndex = 5;
    cursor.CurrentLineStart = 125 * model::kCellsPerLine;
    cursor.CurrentCellIndex = int16_t(cursor.CurrentLineStart + model::kCoilCodeCell);
    model::PaletteState& tool = model::paletteState();
    const bool output = iteration % 2 == 0;
    tool.PaletteFamily = output ? 3 : 1;
    tool.ToolElementCode = output ? model::kOutputQ : model::kTimerT;
    tool.ToolOperand = 211;
    tool.SelectedTool = 1;
}

void BM_PlaceACoilInAFullProgram(benchmark::State& state) {
    BenchSetUp setUp;
    if (!createUndoFolders()) {
        state.SkipWithError("the undo folders could not be created");
        return;
    }
    model::windowLinks().RefreshLadderPage = [](bool withCheck) {
        if (withCheck)
            runtime::CheckProgram();
    };
    int iteration = 0;
    for (auto _ : state) {
        chooseCoilTool(iteration++);
        editor::PlaceToolElement();
    }
    if (setUp.boxes != 0)
        state.SkipWithError("a message box was shown");
    if (model::paletteState().SelectedTool != model::kNoTool)
        state.SkipWithError("the coil was not placed");
    editor::ResetUndoHistory();
}
BENCHMARK(BM_PlaceACoilInAFullProgram)->Unit(benchmark::kMicrosecond);

// The same edit with the ladder window showing the page: the redraw paints the ten visible lines as well.
void BM_PlaceACoilWithThePageRedrawn(benchmark::State& state) {
    BenchSetUp setUp;
    if (!createUndoFolders()) {
        state.SkipWithError("the undo folders could not be created");
        return;
    }
    Form1 ladder;
    ladder.Form_Load();
    model::program() = fullLadder();
    ladder.show();
    int iteration = 0;
    for (auto _ : state) {
        chooseCoilTool(iteration++);
        editor::PlaceToolElement();
    }
    if (setUp.boxes != 0)
        state.SkipWithError("a message box was shown");
    editor::ResetUndoHistory();
}
BENCHMARK(BM_PlaceACoilWithThePageRedrawn)->Unit(benchmark::kMicrosecond);

void BM_ProgramCheckOfAFullProgram(benchmark::State& state) {
    BenchSetUp setUp;
    for (auto _ : state)
        runtime::CheckProgram();
    if (setUp.boxes != 0)
        state.SkipWithError("a message box was shown");
}
BENCHMARK(BM_ProgramCheckOfAFullProgram)->Unit(benchmark::kMicrosecond);

} // namespace
