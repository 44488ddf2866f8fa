// Editing on the cells: the bands of a connection cell, joining links, the mouse pointer, the keys, the
// palette tool and the popup commands, each through the window's own handlers and read back from the grid.
#include "ladder_window_fixture.h"

#include "editor/mouse_pointers.h"
#include "platform/input_codes.h"
#include "platform/popup_menu.h"
#include "runtime/error_list.h"
#include "support/ladder_drawing.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <map>

namespace {

using namespace laddertest;
using namespace platform;
using drawing::draw;
using drawing::empty;
using drawing::I;
using drawing::J;
using drawing::Line;
using drawing::no;

// Counts the snapshot files in the undo folder, which stands for the number of undo steps recorded
// so far. The tests compare it with absolute numbers, so the folder must hold no *.undoredo file
// when a test starts.
int snapshots() {
    return int(QDir(model::undoState().UndoFolderPath)
                   .entryList({QStringLiteral("*.undoredo")}, QDir::Files)
                   .size());
}

// Which grid cells differ between two grids: index -> new value.
std::map<int, int16_t> changes(const std::array<int16_t, model::kLadderCells>& before) {
    // Just the differing cells get an entry, so an edit that was taken back leaves an empty map,
    // and one unexpected write anywhere in the grid makes a comparison with the expected map fail.
    std::map<int, int16_t> out;
    for (int i = 0; i < model::kLadderCells; ++i)
        if (program().LadderGrid[i] != before[i])
            out[i] = program().LadderGrid[i];
    return out;
}

// A stale row in the error list: the program check, when it runs, replaces the list.
void markCheckNotRun() {
    // The planted row has a first field and an empty line field. checkRan looks for exactly this
    // shape, so the two functions must change together.
    runtime::errorList().rows = {runtime::ErrorRow{QStringLiteral("Error"), {}, {}, {}}};
}
bool checkRan() {
    // Any list other than the planted one counts as a run: an empty list, several rows, or a
    // single row that names a line. Comparing with QString() works for both null and empty
    // strings, since Qt treats them as equal.
    return runtime::errorList().rows.size() != 1 || runtime::errorList().rows[0].line != QString();
}

// Fixture for edits made directly on the window, without a frame around it. It replaces the popup
// handler by one that counts the call and notes the menu's name, so a right click can be tested
// without a menu waiting for input.
class CellEditing : public LadderWindowTest {
  protected:
    void SetUp() override {
        // Set before the base SetUp, because the click positions below are pixels of 97 x 49
        // cells, the size that belongs to a screen height of 768.
        platform::setScreenOverride(platform::ScreenInfo{1024, 768, 96, 96});
        LadderWindowTest::SetUp();
        popups = 0;
        // The handler captures this fixture, so it must not outlive it; the previous one is kept
        // here and put back in TearDown.
        previousPopup = platform::setPopupMenuHandler([this](QMenu& menu, const QPoint&) {
            ++popups;
            poppedUp = menu.objectName();
        });
    }
    void TearDown() override {
        platform::setPopupMenuHandler(previousPopup);
        // The F4 test installs a callback that refers to a local vector. Left in place, it would
        // refer to a destroyed object in the tests that follow.
        model::windowLinks().ShowBlockDialog = nullptr;
        LadderWindowTest::TearDown();
    }

    // Writes the palette state directly instead of clicking a palette. The code and operand are
    // the values a placement should write to the grid, as in 73 and 212 for I3; the tests that
    // must not place anything read the 2 back to see that the tool is still chosen.
    void chooseTool(int16_t code, int16_t operand, int16_t family) {
        auto& tool = model::paletteState();
        tool.SelectedTool = 2;
        tool.ToolElementCode = code;
        tool.ToolOperand = operand;
        tool.PaletteFamily = family;
    }

    int popups = 0;
    QString poppedUp;
    platform::PopupMenuHandler previousPopup;
};

// ---------------------------------------------------------------------------------------------------------
// The connection cell of line 5, second position (visible index 16, grid cell 65), clicked at X, Y of its
// 97 x 49 pixels: the middle fifth across switches a vertical link, the middle fifth down a wire segment.

struct BandCase {
    const char* name;
    // Floating point, since the band borders fall between whole pixels: 0.4 and 0.6 of the width
    // 97 are 38.8 and 58.2, and of the height 49 they are 19.6 and 29.4.
    float x, y;
    std::map<int, int16_t> expect; // changed cells
    // Number of undo files expected after the single release; 0 goes with an empty change map.
    int undo;
};

class ConnectionBands : public CellEditing, public testing::WithParamInterface<BandCase> {};

TEST_P(ConnectionBands, TheBandOfTheReleaseDecidesTheEdit) {
    const BandCase& c = GetParam();
    const auto before = program().LadderGrid;
    markCheckNotRun();
    window->Pict_connect_MouseUp(16, vbLeftButton, 0, c.x, c.y);
    EXPECT_EQ(changes(before), c.expect);
    EXPECT_EQ(snapshots(), c.undo);
    EXPECT_TRUE(checkRan()) << "the page is redrawn with the check, also after a corner";
    EXPECT_EQ(editor::editorState().CurrentCellIndex, 65);
    EXPECT_EQ(window->Pict_connect[16]->BackColor(), editor::HighlightColour) << "the cell stays selected";
}

// The direction bits added to the empty value 128 are 1 left, 2 up, 4 right and 8 down. A vertical
// link needs a bit in both cells, so a click in the upper half gives 65 its up bit (130) and 53
// its down bit (136). A wire segment changes one cell. The borders themselves lie outside the
// middle bands, and where both bands cross, as at 48.5, 24.5, the vertical link wins.
INSTANTIATE_TEST_SUITE_P(
    Bands, ConnectionBands,
    testing::Values(BandCase{"UpperHalfLinksUp", 48.5f, 10, {{65, 128 + 2}, {53, 128 + 8}}, 1},
                    BandCase{"LowerHalfLinksDown", 48.5f, 40, {{65, 128 + 8}, {77, 128 + 2}}, 1},
                    BandCase{"HalfHeightCountsAsLower", 48.5f, 24.5f, {{65, 128 + 8}, {77, 128 + 2}}, 1},
                    BandCase{"LeftSegment", 10, 24, {{65, 128 + 1}}, 1},
                    BandCase{"RightSegment", 80, 24, {{65, 128 + 4}}, 1},
                    BandCase{"PointFourWidthIsLeftOfTheBand", 38.8f, 24, {{65, 128 + 1}}, 1},
                    BandCase{"PointSixWidthIsRightOfTheBand", 58.2f, 24, {{65, 128 + 4}}, 1},
                    BandCase{"JustInsideTheBand", 38.9f, 40, {{65, 128 + 8}, {77, 128 + 2}}, 1},
                    BandCase{"CornerChangesNothing", 10, 5, {}, 0},
                    BandCase{"PointFourHeightIsACorner", 80, 19.6f, {}, 0},
                    BandCase{"PointSixHeightIsACorner", 10, 29.4f, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CellEditing, TheSameHalfTwiceRestoresBothCells) {
    // Starts with the left and right bits set (133) to show that switching the vertical link
    // leaves them alone: cell 65 goes 133, 135, 133 and cell 53 goes 128, 136, 128. The grid ends
    // as it began, yet each release has recorded its own undo step.
    setCell(5, 5, 128 + 1 + 4);
    const auto before = program().LadderGrid;
    window->Pict_connect_MouseUp(16, vbLeftButton, 0, 48.5f, 10);
    window->Pict_connect_MouseUp(16, vbLeftButton, 0, 48.5f, 10);
    EXPECT_EQ(changes(before), (std::map<int, int16_t>{}));
    EXPECT_EQ(snapshots(), 2);
}

// A link beyond the first or last program line is refused without an undo step or a redraw.
TEST_F(CellEditing, NoLinkBeyondTheFirstOrLastLine) {
    struct Case {
        int top;
        int16_t index;
        float y;
    };
    for (const Case& c : {Case{0, 1, 10}, Case{240, 28, 40}}) {
        window->VScroll1->setValue(c.top);
        const auto before = program().LadderGrid;
        markCheckNotRun();
        // Paints the cell in a colour used nowhere else in the test, so that the highlight found
        // after the release must come from the release itself.
        window->Pict_connect[c.index]->clearTo(0x123456);
        window->Pict_connect_MouseUp(c.index, vbLeftButton, 0, 48.5f, c.y);
        EXPECT_EQ(changes(before).size(), 0u) << c.top;
        EXPECT_EQ(snapshots(), 0) << c.top;
        EXPECT_FALSE(checkRan()) << c.top;
        EXPECT_EQ(window->Pict_connect[c.index]->BackColor(), editor::HighlightColour)
            << "only the selection painted the cell";
    }
}

TEST_F(CellEditing, TheFirstReleaseAfterAScrollOnlySelects) {
    // Moves away and back, because setting a scroll bar to the value it already has emits no
    // change. The page then shows the same lines again, and index 16 is still grid cell 65.
    window->VScroll1->setValue(1);
    window->VScroll1->setValue(0);
    const auto before = program().LadderGrid;
    window->Pict_connect_MouseUp(16, vbLeftButton, 0, 48.5f, 10);
    EXPECT_TRUE(changes(before).empty());
    EXPECT_EQ(editor::editorState().SelCellKind, model::kConnectionCell);
    EXPECT_EQ(editor::editorState().SelCellIndex, 16);
    window->Pict_connect_MouseUp(16, vbLeftButton, 0, 48.5f, 10);
    EXPECT_EQ(changes(before).size(), 2u) << "the next release edits";
}

TEST_F(CellEditing, WhileRunningAConnectionReleaseDoesNothingAtAll) {
    // Selects a contact first: if the release on the connection selected anything, the kind would
    // no longer be the contact's.
    window->SelectCell(model::kContactCell, 0);
    runtime::runState().SimulationRunning = true;
    const auto before = program().LadderGrid;
    window->Pict_connect_MouseUp(16, vbLeftButton, 0, 48.5f, 10);
    EXPECT_TRUE(changes(before).empty());
    EXPECT_EQ(editor::editorState().SelCellKind, model::kContactCell) << "not even selected";
}

// ---------------------------------------------------------------------------------------------------------
// Joining links: a left press across the middle of an empty second or third contact.

TEST_F(CellEditing, AJoiningLinkIsLaidAndTakenAwayLeavingItsWires) {
    const auto before = program().LadderGrid;
    window->Pict_contact_MouseDown(16, vbLeftButton, 0, 40, 24); // line 5, second contact: cell 63
    EXPECT_EQ(changes(before), (std::map<int, int16_t>{{62, 128 + 4}, {63, 133}, {64, 133}, {65, 128 + 1}}));
    EXPECT_EQ(snapshots(), 1);
    EXPECT_EQ(window->Pict_contact[16]->BackColor(), editor::HighlightColour);
    // The second press finds 133 in the cell and removes the link. Cells 63 and 64 return to their
    // earlier values and drop out of the change map, while the wire bits given to the connections
    // on both sides, 62 and 65, stay. Laying and removing record one undo step each.
    window->Pict_contact_MouseDown(16, vbLeftButton, 0, 40, 24);
    EXPECT_EQ(changes(before), (std::map<int, int16_t>{{62, 128 + 4}, {65, 128 + 1}}));
    EXPECT_EQ(snapshots(), 2);
}

// Three separate refusals are covered: index 15 is the first contact of its line, index 17 is
// occupied, and y 19.6 and 29.4 are the exact borders of the middle fifth, which do not belong to
// it. The grid is copied after the drawing, so the drawn I1 is not counted as a change.
TEST_F(CellEditing, NoJoiningLinkOnAFirstContactAnElementOrOutsideTheMiddle) {
    draw(5, Line{empty, no, empty, no, I(1), no});
    refresh();
    const auto before = program().LadderGrid;
    window->Pict_contact_MouseDown(15, vbLeftButton, 0, 40, 24); // first contact of line 5
    window->Pict_contact_MouseDown(17, vbLeftButton, 0, 40, 24); // holds I1
    window->Pict_contact_MouseDown(16, vbLeftButton, 0, 40, 19.6f);
    window->Pict_contact_MouseDown(16, vbLeftButton, 0, 40, 29.4f);
    EXPECT_TRUE(changes(before).empty());
    EXPECT_EQ(snapshots(), 0);
    EXPECT_EQ(editor::editorState().SelCellIndex, 16) << "each press still selects";
}

// ---------------------------------------------------------------------------------------------------------
// The mouse pointer announces what a click would do.

TEST_F(CellEditing, MousePointersFollowTheTable) {
    // T1, a properties element, in the second contact; an X1 coil has properties, an X1 contact none.
    draw(0, Line{empty, no, drawing::T(1), no, empty, no, {model::kCoilStateChange, drawing::Q(1)}});
    draw(1, Line{empty, no, empty, no, empty, no, {model::kCoilTrigger, drawing::X(1)}});
    draw(2, Line{drawing::X(1), no, empty, no, empty, no});
    refresh();
    Form1& w = *window;
    // One row of the table. The move is stored as a callable and runs later, once the tool and
    // running flags of the row are set; control is the widget whose pointer is read afterwards.
    struct Case {
        const char* name;
        std::function<void()> move;
        QWidget* control;
        bool tool, running;
        const char* pointer;
    };
    // Indices count three contacts or connections per line and one coil per line: contact 1 holds
    // T1, contact 3 starts the second line and contact 6 is the X1 of the third. A run overrides
    // the tool on contacts and connections, which then show the plain arrow, but on a coil the
    // tool's pointer shows even during a run. A chosen tool also comes before the properties
    // pointer on a comment.
    const Case cases[] = {
        {"EmptySecondContactMiddle", [&] { w.Pict_contact_MouseMove(2, 0, 0, 40, 24); }, w.Pict_contact[2],
         false, false, "Horizontal Line"},
        {"EmptySecondContactTop", [&] { w.Pict_contact_MouseMove(2, 0, 0, 40, 5); }, w.Pict_contact[2], false,
         false, "Arrow"},
        {"FirstContactMiddle", [&] { w.Pict_contact_MouseMove(3, 0, 0, 40, 24); }, w.Pict_contact[3], false,
         false, "Arrow"},
        {"OccupiedContactMiddle", [&] { w.Pict_contact_MouseMove(1, 0, 0, 40, 24); }, w.Pict_contact[1],
         false, false, "Arrow"},
        {"ContactWithTool", [&] { w.Pict_contact_MouseMove(2, 0, 0, 40, 24); }, w.Pict_contact[2], true,
         false, "Arrow Contact"},
        {"ContactWhileRunning", [&] { w.Pict_contact_MouseMove(2, 0, 0, 40, 24); }, w.Pict_contact[2], true,
         true, "Arrow"},
        {"ConnectionBand", [&] { w.Pict_connect_MouseMove(0, 0, 0, 48, 5); }, w.Pict_connect[0], false, false,
         "Vertical Line"},
        {"ConnectionMiddle", [&] { w.Pict_connect_MouseMove(0, 0, 0, 10, 24); }, w.Pict_connect[0], false,
         false, "Horizontal Line"},
        {"ConnectionCorner", [&] { w.Pict_connect_MouseMove(0, 0, 0, 10, 5); }, w.Pict_connect[0], false,
         false, "Arrow"},
        {"ConnectionWithTool", [&] { w.Pict_connect_MouseMove(0, 0, 0, 48, 5); }, w.Pict_connect[0], true,
         false, "Arrow Not Allowed"},
        {"ConnectionWhileRunning", [&] { w.Pict_connect_MouseMove(0, 0, 0, 48, 5); }, w.Pict_connect[0], true,
         true, "Arrow"},
        {"Coil", [&] { w.Pict_coil_MouseMove(0, 0, 0, 5, 5); }, w.Pict_coil[0], false, false, "Arrow"},
        {"CoilWithToolEvenWhileRunning", [&] { w.Pict_coil_MouseMove(0, 0, 0, 5, 5); }, w.Pict_coil[0], true,
         true, "Arrow Coil"},
        {"CommentOfATimer", [&] { w.Lab_contact_MouseMove(1, 0, 0, 5, 5); }, w.Lab_contact[1], false, false,
         "Properties"},
        {"CommentOfAnInput", [&] { w.Lab_contact_MouseMove(0, 0, 0, 5, 5); }, w.Lab_contact[0], false, false,
         "Arrow"},
        {"CommentOfATextMessageContact", [&] { w.Lab_contact_MouseMove(6, 0, 0, 5, 5); }, w.Lab_contact[6],
         false, false, "Arrow"},
        {"CommentOfATextMessageCoil", [&] { w.Lab_coil_MouseMove(1, 0, 0, 5, 5); }, w.Lab_coil[1], false,
         false, "Properties"},
        {"CommentOfAnOutputCoil", [&] { w.Lab_coil_MouseMove(0, 0, 0, 5, 5); }, w.Lab_coil[0], false, false,
         "Arrow"},
        {"CommentWithTool", [&] { w.Lab_coil_MouseMove(1, 0, 0, 5, 5); }, w.Lab_coil[1], true, false,
         "Arrow Coil"},
    };
    for (const Case& c : cases) {
        // Both flags must be set before the move, as the handler picks the pointer during the
        // call. They are written for every row, so nothing carries over from the row before.
        model::paletteState().SelectedTool = c.tool ? 3 : model::kNoTool;
        runtime::runState().SimulationRunning = c.running;
        c.move();
        EXPECT_EQ(editor::mousePointerOf(*c.control), c.pointer) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Keys on the cells.

// Lines 3 and 4 hold I1 and J2; the cursor is on I1. The first contacts of lines 3 to 5 afterwards:
struct KeyCase {
    const char* name;
    int16_t key, shift;
    std::array<int16_t, 3> firstContacts;
};

// Deleting a line pulls the following ones up, so 73, 74, 128 becomes 74, 128, 128. Inserting puts
// an empty line at the cursor and pushes the rest down, giving 128, 73, 74. Deleting the element
// empties its cell and moves nothing, and Ctrl held with Shift turns the line delete back into
// that.
TEST_F(CellEditing, KeysOnAContactDeleteTheElementOrTheLineOrInsertALine) {
    const KeyCase cases[] = {
        {"Delete", vbKeyDelete, 0, {128, 74, 128}},
        {"ShiftDeleteDeletesTheLine", vbKeyDelete, vbShiftMask, {74, 128, 128}},
        {"CtrlShiftDeleteDeletesOnlyTheElement", vbKeyDelete, vbShiftMask | vbCtrlMask, {128, 74, 128}},
        {"ShiftInsertInsertsALine", vbKeyInsert, vbShiftMask, {128, 73, 74}},
        {"InsertAloneDoesNothing", vbKeyInsert, 0, {73, 74, 128}},
        {"AnyOtherKeyDoesNothing", vbKeyF1 + 1, vbShiftMask, {73, 74, 128}},
    };
    for (const KeyCase& c : cases) {
        program() = testsupport::clearedProgram();
        draw(3, Line{I(1), no, empty, no, empty, no});
        draw(4, Line{J(2), no, empty, no, empty, no});
        refresh();
        window->SelectCell(model::kContactCell, 9);
        window->Pict_contact_KeyDown(9, c.key, c.shift);
        EXPECT_EQ((std::array<int16_t, 3>{cellAt(3, 0), cellAt(4, 0), cellAt(5, 0)}), c.firstContacts)
            << c.name;
    }
}

// The dialog follows the element in the coil, here a timer, and not the coil's function. The Alt
// press comes first, while the list is still empty, so the final comparison also proves that the
// plain F4 opened exactly one dialog.
TEST_F(CellEditing, F4OpensThePropertiesButNotWithAlt) {
    std::vector<model::BlockDialog> shown;
    model::windowLinks().ShowBlockDialog = [&](model::BlockDialog dialog, bool) { shown.push_back(dialog); };
    draw(0, Line{empty, no, empty, no, empty, no, {model::kCoilTrigger, drawing::T(1)}});
    refresh();
    window->SelectCell(model::kCoilCell, 0);
    window->Pict_coil_KeyDown(0, vbKeyF4, vbAltMask);
    EXPECT_TRUE(shown.empty());
    window->Pict_coil_KeyDown(0, vbKeyF4, 0);
    EXPECT_EQ(shown, std::vector<model::BlockDialog>{model::BlockDialog::timer_form});
}

TEST_F(CellEditing, DeleteOnAConnectionEmptiesItAndLeavesThePartnerBit) {
    setCell(2, 2, 128 + 8 + 4);
    setCell(3, 2, 128 + 2);
    refresh();
    window->SelectCell(model::kConnectionCell, 6);
    window->Pict_connect_KeyDown(6, vbKeyDelete, 0);
    EXPECT_EQ(cellAt(2, 2), 128);
    EXPECT_EQ(cellAt(3, 2), 128 + 2);
    EXPECT_EQ(snapshots(), 1);
    runtime::runState().SimulationRunning = true;
    setCell(2, 2, 128 + 4);
    window->Pict_connect_KeyDown(6, vbKeyDelete, 0);
    EXPECT_EQ(cellAt(2, 2), 128 + 4) << "no edit while running";
}

// ---------------------------------------------------------------------------------------------------------
// The palette tool and the popup menu.

TEST_F(CellEditing, ALeftClickWithAToolPlacesItAndEndsTheTool) {
    // The label shows the operand less 209, so 212 reads I3.
    chooseTool(73, 212, 0);
    window->Pict_contact_MouseDown(0, vbLeftButton, 0, 40, 24);
    EXPECT_EQ(cellAt(0, 0), 73);
    EXPECT_EQ(cellAt(0, 1), 212);
    EXPECT_EQ(model::paletteState().SelectedTool, model::kNoTool);
    EXPECT_EQ(window->lblElement[0]->text(), "I3");
    EXPECT_EQ(window->Pict_contact[0]->BackColor(), editor::HighlightColour);
}

TEST_F(CellEditing, ARightClickWithAToolHighlightsAndOpensTheMenuWithoutPlacing) {
    chooseTool(73, 212, 0);
    window->Pict_contact_MouseDown(4, vbRightButton, 0, 40, 24);
    EXPECT_EQ(cellAt(1, 3), 128);
    EXPECT_EQ(model::paletteState().SelectedTool, 2) << "the tool stays chosen";
    EXPECT_EQ(window->Pict_contact[4]->BackColor(), editor::HighlightColour);
    EXPECT_EQ(popups, 0) << "no frame, no Edit menu to show";
}

TEST_F(CellEditing, WhileRunningAClickOnlySelects) {
    runtime::runState().SimulationRunning = true;
    chooseTool(73, 212, 0);
    window->Pict_contact_MouseDown(4, vbLeftButton, 0, 40, 24);
    // The coil press comes last, so the selected kind must be the coil. Neither press places
    // anything, and the tool remains chosen because no placement ended it.
    window->Pict_coil_MouseDown(2, vbLeftButton, 0, 5, 5);
    EXPECT_EQ(cellAt(1, 3), 128);
    EXPECT_EQ(cellAt(2, 10), 128);
    EXPECT_EQ(editor::editorState().SelCellKind, model::kCoilCell);
    EXPECT_EQ(model::paletteState().SelectedTool, 2);
}

// A press on a comment label runs the click twice (press and click): the first places, the second
// only selects, since placing ended the tool.
TEST_F(CellEditing, AClickOnACommentLabelPlacesOnceAndSelects) {
    chooseTool(81, 211, 3);
    // Sends a press and a release through Qt to the label instead of calling a handler. A single
    // undo file proves that just one of the two resulting clicks edited the grid. The coil also
    // receives function 148 in column 9, which the tool's code and operand do not contain.
    QTest::mouseClick(window->Lab_coil[4], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(cellAt(4, 10), 81);
    EXPECT_EQ(cellAt(4, 11), 211);
    EXPECT_EQ(cellAt(4, 9), 148);
    EXPECT_EQ(snapshots(), 1);
    EXPECT_EQ(editor::editorState().SelCellKind, model::kCoilCell);
    EXPECT_EQ(editor::editorState().SelCellIndex, 4);
}

TEST_F(CellEditing, RealMouseEventsReachTheConnectionHandler) {
    // The same edit as a direct call with y 10, but arriving as Qt mouse events, which shows that
    // the widget passes its button and position on to the handler.
    QTest::mouseClick(window->Pict_connect[16], Qt::LeftButton, Qt::NoModifier, QPoint(48, 10));
    EXPECT_EQ(cellAt(5, 5), 128 + 2);
    EXPECT_EQ(cellAt(4, 5), 128 + 8);
}

// ---------------------------------------------------------------------------------------------------------
// The popup commands, in the frame whose Edit menu they are.

class PopupCommands : public LadderInFrameTest {
  protected:
    void SetUp() override {
        LadderInFrameTest::SetUp();
        // A fatal failure in SetUp keeps googletest from running the test body, so no test works
        // on a frame that did not start.
        ASSERT_TRUE(startWith(QString()));
    }
    // The index is the number that mnuEditProperties_Click receives, so a test can choose a row
    // and then look at its check, text or state.
    QAction* item(int i) { return frame().mnuEditProperties[i]; }
    // Puts the cursor on a cell with its menu built, as a key released on the cell leaves them.
    static void reachCoil(int16_t line) {
        ladder().show_new_coil_selection(line);
        ladder().Pict_coil_KeyUp(line, 0, 0);
    }
    static void reachContact(int16_t index) {
        ladder().show_new_contact_selection(index);
        ladder().Pict_contact_KeyUp(index, 0, 0);
    }
};

// The meaning of a row depends on the element in the coil: item 2 writes 68 for code 67, 65 for
// code 72, 150 for code 84 and 83 for code 87. The line is drawn anew for each case, and the coil
// is reached again so that the menu matches its element before the row is chosen.
TEST_F(PopupCommands, CoilItemsWriteTheCoilFunctionOfTheElement) {
    struct Case {
        int16_t code;
        int item;
        int16_t function;
    };
    const Case cases[] = {{67, 0, 67}, {67, 1, 82}, {67, 2, 68},   {72, 0, 69}, {72, 1, 82},  {72, 2, 65},
                          {84, 0, 84}, {84, 1, 82}, {88, 0, 84},   {88, 1, 82}, {81, 0, 148}, {86, 1, 149},
                          {87, 2, 83}, {85, 3, 82}, {77, 10, 148}, {84, 2, 150}};
    for (const Case& c : cases) {
        draw(
            2,
            Line{empty, no, empty, no, empty, no, {model::kCoilLevelRetentive, drawing::element(c.code, 1)}});
        reachCoil(2);
        ladder().mnuEditProperties_Click(int16_t(c.item));
        EXPECT_EQ(cellAt(2, 9), c.function) << c.code << " item " << c.item;
    }
}

TEST_F(PopupCommands, AnOutputFunctionIsCheckedAloneAndTheRelayItemClearsTheRetentiveChecks) {
    draw(1, Line{empty, no, empty, no, empty, no, {model::kCoilStateChange, drawing::Q(1)}});
    reachCoil(1);
    // Row 0 is checked beforehand so that the loop sees the old check removed as well as the new
    // one set on row 2.
    item(0)->setChecked(true);
    ladder().mnuEditProperties_Click(2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(item(i)->isChecked(), i == 2) << i;

    // Turns the output into an auxiliary relay in place. The checks set in the submenus must be
    // cleared by the click on row 10, and the coil is reached again first so that the menu is
    // built for the new element.
    setCell(1, 10, 77);
    frame().mnuEditLevRetNonRet[0]->setChecked(true);
    frame().mnuEditResetRetNonRet[1]->setChecked(true);
    reachCoil(1);
    ladder().mnuEditProperties_Click(10);
    EXPECT_TRUE(item(10)->isChecked());
    for (const auto* entries :
         {&frame().mnuEditLevRetNonRet, &frame().mnuEditSetRetNonRet, &frame().mnuEditResetRetNonRet})
        for (QAction* entry : *entries)
            EXPECT_FALSE(entry->isChecked());
}

// Row 1 gives the normally-closed form, 73 + 26 = 99, shown in lower case, and row 0 goes back to
// 73. Row 4 replaces the element by a joining link. Each of the three commands records an undo
// step.
TEST_F(PopupCommands, ContactItemsToggleTheFormAndRecordTheStep) {
    draw(0, Line{empty, no, I(1), no, empty, no});
    reachContact(1);
    ladder().mnuEditProperties_Click(1);
    EXPECT_EQ(cellAt(0, 3), 99);
    EXPECT_EQ(ladder().lblElement[1]->text(), "i1");
    EXPECT_EQ(snapshots(), 1);
    ladder().mnuEditProperties_Click(0);
    EXPECT_EQ(cellAt(0, 3), 73);
    ladder().mnuEditProperties_Click(4);
    EXPECT_EQ(cellAt(0, 3), 133) << "joining link";
    EXPECT_EQ(snapshots(), 3);
    EXPECT_EQ(ladder().Pict_contact[1]->BackColor(), editor::HighlightColour) << "the cell is selected again";
}

TEST_F(PopupCommands, LineItemsOfAnEmptyCoilDeleteAndInsertLines) {
    draw(3, Line{I(1), no, empty, no, empty, no});
    draw(4, Line{J(1), no, empty, no, empty, no});
    reachCoil(3);
    ladder().mnuEditProperties_Click(0);
    EXPECT_EQ(cellAt(3, 0), 74);
    ladder().mnuEditProperties_Click(1);
    EXPECT_EQ(cellAt(3, 0), 128);
    EXPECT_EQ(cellAt(4, 0), 74);
}

// The rows move with the element in the coil; whichever row a layout gives the delete, choosing it deletes.
TEST_F(PopupCommands, TheDeleteRowOfEveryCoilLayoutDeletesTheCoil) {
    for (int16_t code : {model::kOutputQ, model::kAuxRelayM, model::kTimerT, model::kTextMessageX,
                         model::kCounterC, model::kHourMeterH}) {
        draw(2, Line{empty, no, empty, no, empty, no, {model::kCoilStateChange, drawing::element(code, 1)}});
        reachCoil(2);
        // The row is found by its text among the visible rows, as its number differs between
        // layouts. The check that follows keeps a row that was not found, -1, from being passed to
        // the click.
        int row = -1;
        for (int i = 0; i < int(frame().mnuEditProperties.size()); ++i)
            if (item(i)->isVisible() && item(i)->text() == "De&lete Coil")
                row = i;
        ASSERT_GE(row, 0) << code;
        ladder().mnuEditProperties_Click(int16_t(row));
        EXPECT_EQ(cellAt(2, 10), model::kEmptyCell) << code << " row " << row;
    }
}

TEST_F(PopupCommands, ARightClickShowsTheEditMenuAndRefusesAJoiningLinkOnTheFirstContact) {
    int popups = 0;
    QString shown;
    // This fixture has no counting handler of its own, so the test installs one. It refers to
    // local variables and has to be replaced by the previous handler before the test ends.
    const auto previous = platform::setPopupMenuHandler([&](QMenu& menu, const QPoint&) {
        ++popups;
        shown = menu.objectName();
    });
    item(4)->setEnabled(true);
    ladder().Pict_contact_MouseDown(3, vbRightButton, 0, 40, 24);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(shown, "mnuEdit");
    EXPECT_FALSE(item(4)->isEnabled());
    runtime::runState().SimulationRunning = true;
    ladder().Pict_coil_MouseDown(3, vbRightButton, 0, 5, 5);
    EXPECT_EQ(popups, 2) << "the menu opens during a run too";
    EXPECT_EQ(editor::editorState().CellIsCoil, 1);
    platform::setPopupMenuHandler(previous);
}

} // namespace
