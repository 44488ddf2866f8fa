// The ladder page during a run: which cell a grid index names, the run colours of contacts and coils
// (the cursor cell in its own pair), cells left alone while their colour holds, and the lock of the main
// window's commands for the controller simulator window.
#include "ladder_window_fixture.h"

#include "editor/run_display.h"
#include "runtime/compiler.h"
#include "runtime/run_state.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

namespace {

using namespace laddertest;
using editor::CellPlace;

TEST_F(LadderWindowTest, GridIndexToCellNamesTheVisibleCellAgainstTheScrollBar) {
    struct Row {
        int top;
        int16_t gridIndex;
        int16_t kind, position;
    };
    const Row rows[] = {
        {0, 0, editor::ContactCell, 0},           {0, 1, editor::ContactCell, 0},
        {0, 2, editor::ConnectionCell, 0},        {0, 4, editor::ContactCell, 1},
        {0, 8, editor::ConnectionCell, 2},        {0, 11, editor::CoilCell, 0},
        {0, 12 * 9 + 6, editor::ContactCell, 29}, {5, 12 * 7 + 3, editor::ContactCell, 7},
        {5, 12 * 14 + 10, editor::CoilCell, 9},
    };
    for (const Row& row : rows) {
        window->VScroll1->setValue(row.top);
        const CellPlace place = editor::GridIndexToCell(row.gridIndex);
        EXPECT_EQ(place.kind, row.kind) << row.gridIndex << " at top " << row.top;
        EXPECT_EQ(place.position, row.position) << row.gridIndex << " at top " << row.top;
    }
}

// Holds a compiled two-line program and hand-made run results, so that the tests can call
// PaintRunStates without a run loop.
class RunColours : public LadderWindowTest {
  protected:
    void SetUp() override {
        LadderWindowTest::SetUp();
        // i1 (closed contact of I1), a joining link, then a reset coil on Q1; line 1 has no coil.
        setCell(0, 0, 73 + 26), setCell(0, 1, 210), setCell(0, 2, 133);
        setCell(0, 3, 133), setCell(0, 4, 133), setCell(0, 5, 133);
        setCell(0, 6, 133), setCell(0, 7, 133), setCell(0, 8, 133);
        setCell(0, 9, 82), setCell(0, 10, 81), setCell(0, 11, 210);
        setCell(1, 0, 73), setCell(1, 1, 211);
        refresh();
        // CoilSourceQR below comes from the compiled program, so the grid must be filled and
        // compiled first.
        ASSERT_TRUE(runtime::CompileProgram());
        runtime::RunState& run = runtime::runState();
        run.SimulationRunning = true;
        run.ElementState[8] = 1; // I1 off: its closed contact conducts
        // A coil's signal is not in ElementState: the compiled program gives the slot of Or3Result
        // that feeds the reset of Q1.
        run.Or3Result[runtime::compiledProgram().CoilSourceQR[0]] = 1;
    }
    void TearDown() override {
        // The run state is shared, so a default one replaces it to keep the running flag and these
        // results out of the next test.
        runtime::runState() = runtime::RunState{};
        LadderWindowTest::TearDown();
    }
};

TEST_F(RunColours, ContactsShowTheirElementAndCoilsTheSignalThatReachesThem) {
    editor::editorState().CurrentCellIndex = 12 * 20; // the cursor off the page
    ASSERT_TRUE(editor::PaintRunStates());
    EXPECT_EQ(window->Pict_contact[0]->BackColor(), editor::RunOnColour);
    EXPECT_EQ(window->Pict_contact[1]->BackColor(), editor::RunContactOffColour) << "a wire shows as off";
    // Position 3 is row 1, group 0; position 1 above is row 0, group 1, which holds only the wire.
    EXPECT_EQ(window->Pict_contact[3]->BackColor(), editor::RunContactOffColour) << "I2 is off";
    EXPECT_EQ(window->Pict_coil[0]->BackColor(), editor::RunOnColour) << "the reset signal is on";
    EXPECT_EQ(window->Pict_coil[1]->BackColor(), editor::RunCoilOffColour);
}

TEST_F(RunColours, TheCursorCellHasItsOwnPairOfColours) {
    editor::editorState().CurrentCellIndex = 0;
    ASSERT_TRUE(editor::PaintRunStates());
    EXPECT_EQ(window->Pict_contact[0]->BackColor(), editor::RunCursorOnColour);
    runtime::runState().ElementState[8] = 0;
    ASSERT_TRUE(editor::PaintRunStates());
    EXPECT_EQ(window->Pict_contact[0]->BackColor(), editor::RunCursorOffColour);
    // Contact 0 must leave the cursor's pair for the ordinary off colour although its state has
    // not changed.
    editor::editorState().CurrentCellIndex = 2; // on a connection: no painted cell is the cursor's
    ASSERT_TRUE(editor::PaintRunStates());
    EXPECT_EQ(window->Pict_contact[0]->BackColor(), editor::RunContactOffColour);
}

TEST_F(RunColours, ACellWhoseColourHoldsIsNotRedrawn) {
    editor::editorState().CurrentCellIndex = 12 * 20;
    ASSERT_TRUE(editor::PaintRunStates());
    QImage& drawing = window->Pict_contact[0]->drawing();
    // A pixel put straight into the image serves as a mark: it outlives a paint that skips the
    // cell, and a redraw wipes it out.
    drawing.setPixel(1, 1, qRgb(1, 2, 3));
    ASSERT_TRUE(editor::PaintRunStates());
    EXPECT_EQ(drawing.pixel(1, 1), qRgb(1, 2, 3));
    runtime::runState().ElementState[8] = 0;
    ASSERT_TRUE(editor::PaintRunStates());
    EXPECT_NE(window->Pict_contact[0]->drawing().pixel(1, 1), qRgb(1, 2, 3)) << "a new colour redraws";
}

TEST_F(RunColours, NothingIsPaintedOnceTheRunHasStopped) {
    editor::editorState().CurrentCellIndex = 12 * 20;
    // The fixture's contact state and reset signal are still on, so the flag alone must keep the
    // run colours away. PaintRunStates returns true here too, so its result does not tell whether
    // anything was painted.
    runtime::runState().SimulationRunning = false;
    ASSERT_TRUE(editor::PaintRunStates());
    EXPECT_EQ(window->Pict_contact[0]->BackColor(), 0xFFFFFFu);
    EXPECT_EQ(window->Pict_coil[0]->BackColor(), 0xFFFFC0u);
}

TEST_F(LadderInFrameTest, EnableMenusForSimulationLocksTheCommandsButAnalogAndWhatsNew) {
    ASSERT_TRUE(startWith(QString()));
    frame().show();
    // Compared with its own earlier value, not a fixed one, because the lock must leave this menu
    // as it finds it.
    const bool analogBefore = frame().menu("mnuAnalog")->menuAction()->isEnabled();
    editor::EnableMenusForSimulation(false);
    for (const char* name : {"mnuFile", "mnuEdit", "mnuView", "mnuConfig", "mnuSimulation", "mnuTransfer",
                             "mnuOptionS", "mnuHelp"})
        EXPECT_FALSE(frame().menu(name)->menuAction()->isEnabled()) << name;
    EXPECT_FALSE(frame().toolbarMain->isEnabled());
    EXPECT_FALSE(ladder().Picture4->isEnabled());
    EXPECT_EQ(frame().menu("mnuAnalog")->menuAction()->isEnabled(), analogBefore);
    editor::EnableMenusForSimulation(true);
    EXPECT_TRUE(frame().menu("mnuFile")->menuAction()->isEnabled());
    EXPECT_TRUE(frame().toolbarMain->isEnabled());
    EXPECT_TRUE(ladder().Picture4->isEnabled());
}

} // namespace
