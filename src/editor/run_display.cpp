/*
 * Turns the state of a running ladder program into the colours of the ten visible lines.
 * PaintRunStates walks the page line by line; for each line the states of its three contacts come
 * from GetElementState, and the coil's signal is looked up through the compiled program's source
 * tables. PaintCell then combines the state with the cursor position into one colour and redraws
 * on a change only. Nothing is stored here: the page's first line, the compiled tables, the run
 * results and the cell pictures all belong to shared objects, so compiling and opening the window
 * come before painting.
 */
#include "editor/run_display.h"

#include "editor/cell_drawing.h"
#include "editor/cell_picture.h"
#include "editor/editor_state.h"
#include "editor/ladder_window.h"
#include "model/main_frame.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "model/window_links.h"
#include "platform/forms.h"
#include "runtime/compiler.h"
#include "runtime/element_state.h"
#include "runtime/run_state.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QScrollBar>
#include <QToolBar>

#include <span>

namespace editor {
namespace {

// Without a ladder window the stored TopLine stands in for the scroll bar, so a grid index can
// still be converted.
int16_t topOfScrollBar() {
    Form1* window = LadderWindow();
    return window ? int16_t(window->VScroll1->value()) : editorState().TopLine;
}

bool isCursorCell(int16_t position, int16_t kind) {
    const EditorState& editor = editorState();
    if (editor.CurrentCellIndex < 0 || editor.CurrentCellIndex > 2998)
        return false;
    const int line = editor.CurrentCellIndex / model::kCellsPerLine;
    if (line < editor.TopLine || line > editor.TopLine + 9)
        return false;
    const CellPlace cursor = GridIndexToCell(editor.CurrentCellIndex);
    // A cursor on a connection cell matches neither kind that is painted, so no cell gets a cursor
    // colour then.
    return cursor.kind == kind && cursor.position == position;
}

uint32_t runColour(int16_t position, int16_t state, int16_t kind) {
    // The cursor is tested before the kind, so contacts and coils share the two cursor colours and
    // a cell under the cursor still shows on or off.
    if (isCursorCell(position, kind))
        return state ? RunCursorOnColour : RunCursorOffColour;
    if (state)
        return RunOnColour;
    return kind == ContactCell ? RunContactOffColour : RunCoilOffColour;
}

uint32_t backColourOf(int16_t position, int16_t kind) {
    Form1* window = LadderWindow();
    // Zero is none of the run colours, so without a window PaintCell never takes a cell for
    // already painted.
    if (!window)
        return 0;
    if (kind == ContactCell && position >= 0 && position < Form1::kPageCells)
        return window->Pict_contact[position]->BackColor();
    if (kind == CoilCell && position >= 0 && position < Form1::kVisibleLines)
        return window->Pict_coil[position]->BackColor();
    // A position outside the page raises the error that PaintRunStates catches and shows.
    throw model::RunTimeError(model::ErrorKind::SubscriptOutOfRange);
}

int elementNumber(int16_t operand) {
    return model::operandNumber(operand);
}

// The source of the coil's function on one of the four coil tables of a relay or output family.
struct CoilTables {
    // These are views into the compiled program's arrays, not copies. They are filled by position,
    // so a caller must keep the order r, s, d, p; a swap would still compile.
    std::span<const int16_t> r, s, d, p;
};

// Indexes without a check of its own: the caller must have tested n, and the four tables must be
// equally long.
int16_t fromCoilTables(const CoilTables& t, int16_t function, int n, bool auxRelay) {
    switch (function) {
    case model::kCoilResetNonRetentive:
        return t.r[n];
    case model::kCoilSetNonRetentive:
        return t.s[n];
    case model::kCoilStateChange:
        return t.d[n];
    case model::kCoilLevelNonRetentive:
        return t.p[n];
    // The retentive functions read the same tables as their non-retentive counterparts, but for
    // auxiliary relays only; on an output they count as not connected.
    case model::kCoilResetRetentive:
        return auxRelay ? t.r[n] : runtime::kNotConnected;
    case model::kCoilSetRetentive:
        return auxRelay ? t.s[n] : runtime::kNotConnected;
    case model::kCoilLevelRetentive:
        return auxRelay ? t.p[n] : runtime::kNotConnected;
    default:
        return runtime::kNotConnected;
    }
}

template <std::size_t N> bool within(int n, const std::array<int16_t, N>&) {
    return n >= 0 && n < int(N);
}

// The element code picks the family of tables and the coil function picks the table within it. The
// range test on one table vouches for the others of that family, so their sizes must stay equal.
int16_t coilSource(int16_t function, int16_t code, int n) {
    const runtime::CompiledProgram& c = runtime::compiledProgram();
    switch (code) {
    case model::kAuxRelayM:
        return within(n, c.CoilSourceMR)
                   ? fromCoilTables({c.CoilSourceMR, c.CoilSourceMS, c.CoilSourceMD, c.CoilSourceMP},
                                    function, n, true)
                   : runtime::kNotConnected;
    case model::kOutputQ:
        return within(n, c.CoilSourceQR)
                   ? fromCoilTables({c.CoilSourceQR, c.CoilSourceQS, c.CoilSourceQD, c.CoilSourceQP},
                                    function, n, false)
                   : runtime::kNotConnected;
    case model::kOutputU:
        return within(n, c.CoilSourceUR)
                   ? fromCoilTables({c.CoilSourceUR, c.CoilSourceUS, c.CoilSourceUD, c.CoilSourceUP},
                                    function, n, false)
                   : runtime::kNotConnected;
    case model::kOutputV:
        return within(n, c.CoilSourceVR)
                   ? fromCoilTables({c.CoilSourceVR, c.CoilSourceVS, c.CoilSourceVD, c.CoilSourceVP},
                                    function, n, false)
                   : runtime::kNotConnected;
    case model::kOutputW:
        return within(n, c.CoilSourceWR)
                   ? fromCoilTables({c.CoilSourceWR, c.CoilSourceWS, c.CoilSourceWD, c.CoilSourceWP},
                                    function, n, false)
                   : runtime::kNotConnected;
    case model::kTimerT:
        if (!within(n, c.TimerTriggerSource))
            return runtime::kNotConnected;
        return function == model::kCoilResetNonRetentive ? c.TimerResetSource[n]
               : function == model::kCoilTrigger         ? c.TimerTriggerSource[n]
                                                         : runtime::kNotConnected;
    case model::kCounterC:
        if (!within(n, c.CounterCountSource))
            return runtime::kNotConnected;
        return function == model::kCoilCount               ? c.CounterCountSource[n]
               : function == model::kCoilDirection         ? c.CounterDirectionSource[n]
               : function == model::kCoilResetNonRetentive ? c.CounterResetSource[n]
                                                           : runtime::kNotConnected;
    case model::kHourMeterH:
        if (!within(n, c.HourMeterEnableSource))
            return runtime::kNotConnected;
        return function == model::kCoilResetAll            ? c.HourMeterResetAllSource[n]
               : function == model::kCoilEnable            ? c.HourMeterEnableSource[n]
               : function == model::kCoilResetNonRetentive ? c.HourMeterResetSource[n]
                                                           : runtime::kNotConnected;
    case model::kTextMessageX:
        if (!within(n, c.TextTriggerSource))
            return runtime::kNotConnected;
        return function == model::kCoilStateChange         ? c.TextTriggerSource[n]
               : function == model::kCoilResetNonRetentive ? c.TextResetSource[n]
                                                           : runtime::kNotConnected;
    default:
        return runtime::kNotConnected;
    }
}

// Here line is the line in the grid and v its row on the page. Each contact takes three cells,
// code first and operand second, so contact c starts at cell 3 * c; row 4, contact 2 is painted at
// position 4 * 3 + 2 = 14.
void paintLine(int line, int16_t v) {
    const auto& grid = model::program().LadderGrid;
    const runtime::RunState& run = runtime::runState();
    const int16_t* cells = grid.data() + line * model::kCellsPerLine;
    for (int16_t c = 0; c < 3; ++c) {
        const int16_t state =
            runtime::GetElementState(cells[3 * c], int16_t(elementNumber(cells[3 * c + 1])));
        // run is a reference, so the flag is read afresh before each paint, and no run colour is
        // drawn once it is off.
        if (run.SimulationRunning)
            PaintCell(int16_t(v * 3 + c), state, ContactCell);
    }
    const int16_t state = CoilRunState(line);
    if (!run.SimulationRunning)
        return;
    // An empty coil place bypasses PaintCell and so keeps the plain off colour even under the
    // cursor.
    if (cells[model::kCoilCodeCell] == model::kEmptyCell) {
        if (backColourOf(v, CoilCell) != RunCoilOffColour)
            ShowCoilCell(v, RunCoilOffColour, DrawingScale());
    } else {
        PaintCell(v, state, CoilCell);
    }
}

} // namespace

CellPlace GridIndexToCell(int16_t gridIndex) {
    const int line = gridIndex / model::kCellsPerLine;
    const int column = gridIndex % model::kCellsPerLine;
    const int row = line - topOfScrollBar();
    // Cells from column 9 on belong to the coil; the nine before it are three contacts of three
    // cells, the last of each being the connection. Row 4, column 7 gives a contact at 12 + 2 =
    // 14, and column 8 the connection at the same position.
    if (column >= 9)
        return {CoilCell, int16_t(row % 10)};
    const int16_t kind = column % 3 == 2 ? ConnectionCell : ContactCell;
    return {kind, int16_t((row * 3) % 30 + column / 3)};
}

void PaintCell(int16_t position, int16_t state, int16_t kind) {
    // Other kinds must leave here, because backColourOf would raise an error for them.
    if (kind != ContactCell && kind != CoilCell)
        return;
    const uint32_t colour = runColour(position, state, kind);
    if (backColourOf(position, kind) == colour)
        return;
    if (kind == ContactCell)
        ShowContactCell(position, colour, DrawingScale());
    else
        ShowCoilCell(position, colour, DrawingScale());
}

// The line is not checked, so the caller must pass one that lies within the grid.
int16_t CoilRunState(int line) {
    const int16_t* cells = model::program().LadderGrid.data() + line * model::kCellsPerLine;
    const int16_t source = coilSource(cells[model::kCoilFunctionCell], cells[model::kCoilCodeCell],
                                      elementNumber(cells[model::kCoilOperandCell]));
    // This test guards the index into Or3Result; a source outside the signal range reads as off.
    if (source < 0 || source >= runtime::kSignals)
        return 0;
    return runtime::runState().Or3Result[source];
}

void EnableMenusForSimulation(bool enabled) {
    // Without a main window the ladder page is left unchanged too.
    model::MainFrameItems* frame = model::MainWindow();
    if (!frame)
        return;
    for (const char* name : {"mnuFile", "mnuEdit", "mnuView", "mnuConfig", "mnuSimulation", "mnuTransfer",
                             "mnuOptionS", "mnuHelp"})
        if (QMenu* menu = frame->menu(QString::fromLatin1(name))) {
            // A menu's action is its entry in the menu bar, so the menu and its entry change
            // together.
            menu->setEnabled(enabled);
            menu->menuAction()->setEnabled(enabled);
        }
    if (auto* toolbar = frame->window().findChild<QToolBar*>(QStringLiteral("toolbarMain")))
        toolbar->setEnabled(enabled);
    if (Form1* window = LadderWindow())
        window->Picture4->setEnabled(enabled);
}

bool PaintRunStates() {
    try {
        // The top line is read once, so all ten rows are counted from the same line.
        const int16_t top = editorState().TopLine;
        for (int16_t v = 0; v < Form1::kVisibleLines; ++v)
            paintLine(top + v, v);
        return true;
    } catch (const model::RunTimeError& error) {
        // An error ends the pass at once: lines already painted keep their new colours, the rest
        // their old ones.
        platform::MsgBox(error.description(), platform::vbCritical);
        return false;
    }
}

} // namespace editor
