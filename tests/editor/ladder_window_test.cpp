// The ladder window as a page over the grid: keyboard, wheel and scroll bars move the page and the cursor
// as the page model says, the cursor stays on its ladder cell while its line scrolls away, the window lays
// itself out, and the start-up opens the command-line program into it.
#include "editor/undo_commands.h"
#include "ladder_window_fixture.h"

#include "model/program_file.h"
#include "platform/input_codes.h"
#include "runtime/program_reset.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>

namespace {

using namespace laddertest;
using platform::vbCtrlMask;
using platform::vbShiftMask;

// Short names for the three cell kinds, used in the tables below. A page has ten lines. Contact or
// connection i is in row i / 3 and position i % 3, and coil r is in row r. The tables put contacts
// on grid columns 0, 3 and 6, connections on 2, 5 and 8, and the coil on 10.
constexpr int16_t C = model::kContactCell, N = model::kConnectionCell, K = model::kCoilCell;

// The cell pictures that show the highlight colour, as "kind:index".
std::vector<std::string> highlighted(const Form1& w) {
    // The order of the result is fixed because tests compare it as a whole: contact i, then
    // connection i, for i from 0 to 29, and the coils last. A change of order here breaks the
    // expected list of the rung test.
    std::vector<std::string> out;
    for (int i = 0; i < 30; ++i) {
        if (w.Pict_contact[i]->BackColor() == editor::HighlightColour)
            out.push_back("C:" + std::to_string(i));
        if (w.Pict_connect[i]->BackColor() == editor::HighlightColour)
            out.push_back("N:" + std::to_string(i));
    }
    // Coils have one picture per row, so they need their own loop of ten.
    for (int r = 0; r < 10; ++r)
        if (w.Pict_coil[r]->BackColor() == editor::HighlightColour)
            out.push_back("K:" + std::to_string(r));
    return out;
}

// Builds the same text as highlighted() does, so that an expected cursor position can be compared
// with its result. A kind that is neither C nor N is named as a coil.
std::string cellName(int16_t kind, int16_t index) {
    return std::string(kind == C ? "C:" : kind == N ? "N:" : "K:") + std::to_string(index);
}

// One key press: where the page and cursor stand before it, the key, and where they must stand
// after it. The kind has no expected value because no key in the table moves the cursor to another
// kind.
struct KeyCase {
    const char* name;
    int top;
    // Index on the page, not in the grid: contact 4 with top 0 is grid cell 1 * 12 + 3 = 15.
    int16_t kind, index;
    int16_t key, shift;
    int expectTop;
    int16_t expectIndex;
    int expectCell; // the grid index of the cursor afterwards
};

// Each row of the table runs as a test of its own with a newly loaded window, so no row sees the
// cursor or page left by another.
class KeyNavigation : public LadderWindowTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyNavigation, KeysMoveTheCursorAndThePageByTheTable) {
    const KeyCase& c = GetParam();
    // The page is placed before the cell is selected, because the grid cell of a page index
    // depends on the top line at that moment.
    selectAt(c.top, c.kind, c.index);
    window->Form_KeyDown(c.key, c.shift);
    // A reference to the live state, so the checks below see what the key changed.
    const editor::EditorState& s = editor::editorState();
    EXPECT_EQ(window->VScroll1->value(), c.expectTop);
    EXPECT_EQ(s.TopLine, c.expectTop) << "TopLine follows the bar";
    EXPECT_EQ(s.SelCellKind, c.kind);
    EXPECT_EQ(s.SelCellIndex, c.expectIndex);
    EXPECT_EQ(s.CurrentCellIndex, c.expectCell);
    // Comparing the whole list also proves that the former cell lost its highlight.
    EXPECT_EQ(highlighted(*window), std::vector<std::string>{cellName(c.kind, c.expectIndex)})
        << "exactly the cursor cell is highlighted";
}

using namespace platform;

INSTANTIATE_TEST_SUITE_P(
    Table, KeyNavigation,
    testing::Values(
        KeyCase{"DownInsideThePage", 0, C, 4, vbKeyDown, 0, 0, 7, 2 * 12 + 3},
        KeyCase{"DownOnTheLastRowScrollsAndKeepsTheCell", 0, C, 28, vbKeyDown, 0, 1, 25, 9 * 12 + 3},
        KeyCase{"SecondDownReachesTheLastRow", 1, C, 25, vbKeyDown, 0, 1, 28, 10 * 12 + 3},
        KeyCase{"DownAtTheEndDoesNothing", 240, C, 28, vbKeyDown, 0, 240, 28, 249 * 12 + 3},
        KeyCase{"ShiftIsIgnored", 0, C, 4, vbKeyDown, vbShiftMask, 0, 7, 2 * 12 + 3},
        KeyCase{"UpOnTheFirstRowAtTheTopDoesNothing", 0, C, 1, vbKeyUp, 0, 0, 1, 3},
        KeyCase{"UpOnTheFirstRowScrolls", 5, C, 1, vbKeyUp, 0, 4, 4, 5 * 12 + 3},
        KeyCase{"LeftWithinALine", 0, C, 4, vbKeyLeft, 0, 0, 3, 12},
        KeyCase{"LeftFromAFirstContactGoesToTheLineAbove", 0, C, 3, vbKeyLeft, 0, 0, 2, 6},
        KeyCase{"LeftOnTheFirstContactAtTheTopDoesNothing", 0, C, 0, vbKeyLeft, 0, 0, 0, 0},
        KeyCase{"LeftOnTheTopLineScrollsToItsThirdContact", 5, C, 0, vbKeyLeft, 0, 4, 2, 4 * 12 + 6},
        KeyCase{"RightOnTheBottomLineScrollsToItsFirstContact", 5, C, 29, vbKeyRight, 0, 6, 27, 15 * 12},
        KeyCase{"RightOnTheLastContactAtTheEndDoesNothing", 240, C, 29, vbKeyRight, 0, 240, 29, 249 * 12 + 6},
        KeyCase{"ConnectionsRunTheSameWay", 3, N, 0, vbKeyLeft, 0, 2, 2, 2 * 12 + 8},
        KeyCase{"ConnectionDownOnTheLastRowScrolls", 0, N, 27, vbKeyDown, 0, 1, 24, 9 * 12 + 2},
        KeyCase{"CoilDown", 0, K, 3, vbKeyDown, 0, 0, 4, 4 * 12 + 10},
        KeyCase{"CoilDownOnTheLastRowScrolls", 0, K, 9, vbKeyDown, 0, 1, 8, 9 * 12 + 10},
        KeyCase{"CoilUpAtTheTopDoesNothing", 0, K, 0, vbKeyUp, 0, 0, 0, 10},
        KeyCase{"CoilLeftDoesNothing", 0, K, 3, vbKeyLeft, 0, 0, 3, 3 * 12 + 10},
        KeyCase{"CoilRightDoesNothing", 0, K, 3, vbKeyRight, 0, 0, 3, 3 * 12 + 10}),
    [](const auto& info) { return std::string(info.param.name); });

// Page and line jumps move only the page; the cursor's ladder cell stays, shown when it is on the page.
struct JumpCase {
    const char* name;
    int top;
    int16_t key, shift;
    // For a page jump this is the old top plus or minus 10, held within 0 and 240.
    int expectTop;
};

class PageJumps : public LadderWindowTest, public testing::WithParamInterface<JumpCase> {};

TEST_P(PageJumps, TheBarGoesWhereTheKeySends) {
    const JumpCase& c = GetParam();
    // Contact 4 is in the second row, so the cursor is on line top + 1.
    selectAt(c.top, C, 4);
    // Taken as a value before the key, since the state itself is read again afterwards for the
    // comparison.
    const int16_t cell = editor::editorState().CurrentCellIndex;
    window->Form_KeyDown(c.key, c.shift);
    EXPECT_EQ(window->VScroll1->value(), c.expectTop);
    EXPECT_EQ(editor::editorState().CurrentCellIndex, cell);
    const int line = cell / 12;
    const bool onPage = line >= c.expectTop && line < c.expectTop + 10;
    EXPECT_EQ(highlighted(*window).size(), onPage ? 1u : 0u);
}

// Two rows end on a limit instead of a full step: 235 + 10 stops at 240 and 7 - 10 stops at 0.
// Home and End need Ctrl and are also tried without it.
INSTANTIATE_TEST_SUITE_P(Table, PageJumps,
                         testing::Values(JumpCase{"PageDownStopsAt240", 235, vbKeyPageDown, 0, 240},
                                         JumpCase{"PageDownByTen", 100, vbKeyPageDown, 0, 110},
                                         JumpCase{"PageUpStopsAt0", 7, vbKeyPageUp, 0, 0},
                                         JumpCase{"PageUpByTen", 30, vbKeyPageUp, 0, 20},
                                         JumpCase{"CtrlEndShowsTheLastTenLines", 12, vbKeyEnd, vbCtrlMask,
                                                  240},
                                         JumpCase{"CtrlHomeShowsTheFirst", 120, vbKeyHome, vbCtrlMask, 0},
                                         JumpCase{"HomeAloneDoesNothing", 120, vbKeyHome, 0, 120},
                                         JumpCase{"EndAloneDoesNothing", 12, vbKeyEnd, 0, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

// One wheel message moves one line whatever its size; zero counts as towards the user.
TEST_F(LadderWindowTest, TheWheelMovesOneLinePerMessage) {
    struct Case {
        int top;
        int32_t rotation;
        int expect;
    };
    // The sign alone decides. 720 and 120 both go from 5 to 4, -1 goes as far as -120, and 0 goes
    // down to 6. The last two cases turn against the ends of the bar, where the value must stay.
    const Case cases[] = {{5, 120, 4}, {5, -120, 6}, {5, 0, 6},       {5, 720, 4},
                          {5, -1, 6},  {0, 120, 0},  {240, -120, 240}};
    for (const Case& c : cases) {
        // The bar is put back for every case, so the result of one does not become the start of
        // the next.
        window->VScroll1->setValue(c.top);
        int32_t keys = 0, rotation = c.rotation, x = 0, y = 0;
        window->MouseWheel(keys, rotation, x, y);
        EXPECT_EQ(window->VScroll1->value(), c.expect) << c.top << " " << c.rotation;
    }
}

TEST_F(LadderWindowTest, AWheelTurnOnTheWindowReachesItThroughTheHook) {
    window->VScroll1->setValue(5);
    auto turn = [this](QPoint delta) {
        // The turn is passed as the angle delta, 120 for a usual notch, while the pixel delta is
        // left empty. Control is held in all these turns, so the page must move with it pressed
        // too.
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), delta, Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers the event before it returns, so the bar can be read right after a
        // turn.
        QCoreApplication::sendEvent(window.get(), &wheel);
    };
    turn(QPoint(0, -120));
    EXPECT_EQ(window->VScroll1->value(), 6);
    // The vertical part of this turn is 0, which MouseWheel would take as one line down. The hook
    // therefore has to drop it before it gets there, or the bar would read 7.
    turn(QPoint(120, 0));
    EXPECT_EQ(window->VScroll1->value(), 6) << "a sideways turn is not a line";
    // Unloading takes the hook away. With it still in place, the upward turn that follows would
    // bring the bar to 5.
    window->Form_Unload();
    turn(QPoint(0, 120));
    EXPECT_EQ(window->VScroll1->value(), 6) << "unhooked";
}

TEST_F(LadderWindowTest, ScrollingTheCursorOffThePageKeepsItsCellAndTheKeysBringItBack) {
    selectAt(0, C, 4);
    window->VScroll1->setValue(50);
    const editor::EditorState& s = editor::editorState();
    EXPECT_TRUE(highlighted(*window).empty());
    EXPECT_EQ(s.SelCellKind, C);
    // The kind and page index are kept although contact 4 now shows another ladder cell. The next
    // arrow key starts from this index.
    EXPECT_EQ(s.SelCellIndex, 4);
    EXPECT_EQ(s.CurrentCellIndex, 15);
    window->Form_KeyDown(vbKeyDown, 0);
    EXPECT_EQ(highlighted(*window), std::vector<std::string>{"C:7"});
    EXPECT_EQ(s.CurrentCellIndex, 52 * 12 + 3);
    window->VScroll1->setValue(48);
    EXPECT_EQ(highlighted(*window), std::vector<std::string>{"C:13"}) << "the highlight follows the cell";
}

TEST_F(LadderWindowTest, ScrollingWhilePrintingShowsNoHighlight) {
    selectAt(0, K, 2);
    // Set after the selection, so that the scroll is what runs with printing in progress.
    editor::editorState().PrintInProgress = true;
    window->VScroll1->setValue(1);
    EXPECT_TRUE(highlighted(*window).empty());
    EXPECT_EQ(editor::editorState().CurrentCellIndex, 2 * 12 + 10);
}

TEST_F(LadderWindowTest, ArrowKeysDoNothingBeforeTheFirstSelectionOrInACommentBox) {
    // The window on its own loads without a selected cell, so an arrow key has nothing to start
    // from and must not choose a cell itself.
    window->Form_KeyDown(vbKeyDown, 0);
    EXPECT_EQ(editor::editorState().SelCellKind, model::kNoCell);
    EXPECT_TRUE(highlighted(*window).empty());
    selectAt(0, C, 4);
    // The flag is set by hand, without moving the focus, to test what the key handler makes of it.
    // How the focus sets it is tested in CommentBoxFocusIsTracked.
    editor::editorState().CommentBoxHasFocus = 1;
    window->Form_KeyDown(vbKeyDown, 0);
    window->Form_KeyDown(vbKeyPageDown, 0);
    EXPECT_EQ(editor::editorState().SelCellIndex, 4);
    EXPECT_EQ(window->VScroll1->value(), 0);
}

TEST_F(LadderWindowTest, AKeyOnAFocusedCellIsSeenByTheWindowFirst) {
    selectAt(0, C, 4);
    // Qt gives the keyboard focus to a widget of the active window, and the change may need the
    // event loop. Both steps come before the focus is relied on.
    window->activateWindow();
    window->Pict_contact[4]->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->Pict_contact[4]->hasFocus());
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The event goes to the picture and not to the window. The index moves from 4 to 7 just if the
    // window gets to handle keys aimed at its cells.
    QCoreApplication::sendEvent(window->Pict_contact[4], &down);
    EXPECT_EQ(editor::editorState().SelCellIndex, 7);
}

TEST_F(LadderWindowTest, CommentBoxFocusIsTracked) {
    window->activateWindow();
    // Real focus changes are used here, in both directions: into a comment box the flag becomes 1,
    // and out of it to a cell it becomes 0.
    window->Text1[3]->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor::editorState().CommentBoxHasFocus, 1);
    window->Pict_contact[0]->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor::editorState().CommentBoxHasFocus, 0);
}

TEST_F(LadderWindowTest, AScrollOpensAGraceInWhichALabelPressOnlyEndsTheGrace) {
    setCell(3, 0, 73);
    setCell(3, 1, 210);
    refresh();
    selectAt(0, C, 0);
    window->VScroll1->setValue(1);
    window->VScroll1->setValue(0);
    EXPECT_TRUE(window->IgnoreNextCellClick);
    EXPECT_TRUE(window->tmrScroller->isActive());
    // The same press is sent twice. The first one ends the grace and leaves the cursor on contact
    // 0, and the second selects contact 9.
    window->lblElement_MouseDown(9, vbLeftButton, 0, 5, 5);
    EXPECT_EQ(editor::editorState().SelCellIndex, 0) << "the press was consumed";
    EXPECT_FALSE(window->IgnoreNextCellClick);
    window->lblElement_MouseDown(9, vbLeftButton, 0, 5, 5);
    EXPECT_EQ(editor::editorState().SelCellIndex, 9);

    window->VScroll1->setValue(1);
    // The other way for the grace to end is the timer. Its handler is called directly to avoid
    // waiting, and it must also stop the timer.
    window->tmrScroller_Timer();
    EXPECT_FALSE(window->IgnoreNextCellClick);
    EXPECT_FALSE(window->tmrScroller->isActive());
}

TEST_F(LadderWindowTest, ReactivationWithASelectedCellOpensTheGrace) {
    // The first activation clears FirstActivation and opens no grace. The later ones open it on
    // condition that a cell is selected, so three activations are needed to see all cases.
    window->Form_Activate();
    EXPECT_FALSE(window->FirstActivation);
    EXPECT_FALSE(window->IgnoreNextCellClick);
    window->Form_Deactivate();
    window->Form_Activate();
    EXPECT_FALSE(window->IgnoreNextCellClick) << "nothing selected yet";
    window->SelectCell(C, 0);
    window->Form_Deactivate();
    window->Form_Activate();
    EXPECT_TRUE(window->IgnoreNextCellClick);
    // Leaving the window ends an open grace, so it does not last until the next activation.
    window->Form_Deactivate();
    EXPECT_FALSE(window->IgnoreNextCellClick);
}

TEST_F(LadderWindowTest, DeactivationDisablesTheClipboardAndHistoryCommands) {
    std::vector<bool> clipboard;
    // The function writes to a local vector by reference. It has to be removed at the end of the
    // test, or a later call would write to a vector that is gone.
    model::windowLinks().EnableClipboardCommands = [&](bool on) { clipboard.push_back(on); };
    // Gives the history an entry, so that the activation has a reason to enable Undo and the
    // change on deactivation can be seen.
    editor::RecordUndo();
    window->Form_Activate();
    EXPECT_TRUE(model::undoState().mnuEditUndoEnabled);
    window->Form_Deactivate();
    EXPECT_FALSE(model::undoState().mnuEditUndoEnabled);
    // A single false in the list shows that the deactivation made one call and that the activation
    // made none.
    EXPECT_EQ(clipboard, std::vector<bool>{false});
    model::windowLinks().EnableClipboardCommands = nullptr;
}

// Selecting a cell puts the cursor on its grid cell; a coil puts the line start on the coil's line.
TEST_F(LadderWindowTest, SelectCellSetsTheCursorByThePageModel) {
    struct Case {
        int top;
        int16_t kind, index;
        int cell, lineStart, isCoil;
    };
    const Case cases[] = {{0, C, 0, 0, 0, 0},
                          {0, C, 5, 12 + 6, 12, 0},
                          {10, N, 7, 12 * 12 + 5, 144, 0},
                          {240, K, 9, 249 * 12 + 10, 2988, 1},
                          {3, K, 0, 3 * 12 + 10, 36, 1}};
    for (const Case& c : cases) {
        // 7 is neither of the values a selection writes, 0 for a contact and 1 for a coil, so an
        // untouched field can be told from a written one.
        editor::editorState().CellIsCoil = 7; // a connection leaves it as it was
        selectAt(c.top, c.kind, c.index);
        const editor::EditorState& s = editor::editorState();
        EXPECT_EQ(s.CurrentCellIndex, c.cell) << c.top << " " << c.index;
        EXPECT_EQ(s.CurrentLineStart, c.lineStart);
        EXPECT_EQ(s.CellIsCoil, c.kind == N ? 7 : c.isCoil);
        EXPECT_EQ(s.SelCellKind, c.kind);
        EXPECT_EQ(s.SelCellIndex, c.index);
    }
}

TEST_F(LadderWindowTest, DeselectWithNothingSelectedDrawsNothing) {
    // Paints the picture in a colour of the test's own. Any redraw of this contact would replace
    // it, so finding it again shows that nothing was drawn.
    window->Pict_contact[0]->clearTo(0x123456);
    window->DeselectPresentCell();
    EXPECT_EQ(window->Pict_contact[0]->BackColor(), 0x123456u);
}

TEST_F(LadderWindowTest, HelpContextFollowsTheElementAtTheCursor) {
    // Pairs of a cell code and the help context expected for it. Several codes share one context,
    // among them 128, the value of a cleared cell.
    const std::pair<int16_t, int> cases[] = {{65, 110},  {91, 110},  {67, 80},  {72, 21},  {99, 40},
                                             {77, 60},   {106, 100}, {87, 50},  {110, 70}, {88, 119},
                                             {116, 130}, {146, 90},  {156, 90}, {128, 10}, {133, 10}};
    for (const auto& [code, context] : cases) {
        // The page is not refreshed, so the context has to come from the grid. From the second
        // pair on, contact 0 is already selected, and selecting it again must still update the
        // context.
        setCell(0, 0, code);
        window->SelectCell(C, 0);
        EXPECT_EQ(window->property("HelpContextID").toInt(), context) << code;
    }
}

TEST_F(LadderWindowTest, ARungIsSelectedAsAWholeAndAScrollClearsIt) {
    // Rung 3 is made of contacts and connections 9 to 11 and coil 3, seven cells in all.
    window->SelectRung(3);
    EXPECT_EQ(highlighted(*window),
              (std::vector<std::string>{"C:9", "N:9", "C:10", "N:10", "C:11", "N:11", "K:3"}));
    // There must be seven highlights again and not fourteen: choosing another rung clears the one
    // before.
    window->SelectRung(5);
    EXPECT_EQ(highlighted(*window).size(), 7u);
    EXPECT_EQ(highlighted(*window).back(), "K:5");
    EXPECT_EQ(window->SelectedRung, 5);
    // SelectRung is called directly here, so the button of the rung is pressed by hand to show
    // that the scroll releases it.
    window->Command2[5]->setChecked(true);
    window->VScroll1->setValue(2);
    EXPECT_EQ(window->SelectedRung, -1);
    EXPECT_FALSE(window->Command2[5]->isChecked());
    EXPECT_TRUE(highlighted(*window).empty());
}

TEST_F(LadderWindowTest, BlinkTimerEnablesTheDisabledPageOnce) {
    window->BlinkTimer->start();
    // The handler is called directly, so the test does not depend on the interval. It stops the
    // timer only after it has enabled a disabled page.
    window->BlinkTimer_Timer();
    EXPECT_TRUE(window->BlinkTimer->isActive()) << "an enabled page leaves the timer running";
    window->Picture4->setEnabled(false);
    window->BlinkTimer_Timer();
    EXPECT_TRUE(window->Picture4->isEnabled());
    EXPECT_FALSE(window->BlinkTimer->isActive());
}

// The window keeps its size within bounds and shows the horizontal bar when it is narrower than the page.
TEST_F(LadderWindowTest, ResizingPlacesTheScrollBars) {
    struct Case {
        double width, height;
        bool hBar;
        int hMax;
        double expectWidth, expectHeight;
    };
    // Heights and widths of whole pixels, which a top-level window keeps exactly.
    const Case cases[] = {{15000, 7995, false, 0, 15000, 7995},
                          {9000, 6000, true, 4, 9000, 6000},
                          {20000, 300, false, 0, 15360, 480},
                          {300, 12000, true, 10, 480, 9920}};
    for (const Case& c : cases) {
        platform::setGeometryTwips(*window, 0, 0, c.width, c.height);
        // Lets the resize reach the window before its bars are measured.
        QCoreApplication::processEvents();
        const platform::TwipsRect r = platform::geometryTwips(*window);
        EXPECT_DOUBLE_EQ(r.width, c.expectWidth) << c.width;
        EXPECT_DOUBLE_EQ(r.height, c.expectHeight) << c.height;
        EXPECT_EQ(window->HScroll1->isVisible(), c.hBar) << c.width;
        const platform::TwipsRect v = platform::geometryTwips(*window->VScroll1);
        // The vertical bar keeps to the right edge, 255 wide: at a width of 15000 its left is
        // 14745.
        EXPECT_DOUBLE_EQ(v.left, r.width - 255);
        if (c.hBar) {
            const platform::TwipsRect h = platform::geometryTwips(*window->HScroll1);
            EXPECT_EQ(window->HScroll1->maximum(), c.hMax) << c.width;
            // With a height of 6000 the bar lies at 6000 - 255 - 180 = 5565. The vertical bar then
            // ends there, so the two do not overlap.
            EXPECT_DOUBLE_EQ(h.top, r.height - 255 - 180) << "180 higher while the errors panel is hidden";
            EXPECT_DOUBLE_EQ(h.width, r.width);
            EXPECT_DOUBLE_EQ(v.height, h.top);
        } else {
            EXPECT_DOUBLE_EQ(v.height, r.height);
        }
    }
}

TEST_F(LadderWindowTest, HorizontalScrollMovesThePageByCellsAndFocusesTheCursorCell) {
    selectAt(0, K, 2);
    window->activateWindow();
    // A scroll bar holds its value within its range, so the maximum is raised first. Otherwise the
    // value 2 might be cut, depending on the width of the window.
    window->HScroll1->setMaximum(4);
    window->HScroll1->setValue(2);
    // Two steps of 1455 to the left of 465 give -2445.
    EXPECT_DOUBLE_EQ(platform::geometryTwips(*window->picHScroll).left, -30 + 495 - 1455 * 2);
    window->HScroll1->setValue(0);
    // Position 0 has a place of its own, 360. The formula used for 2 would give 465 here.
    EXPECT_DOUBLE_EQ(platform::geometryTwips(*window->picHScroll).left, 360);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->Pict_coil[2]->hasFocus());
}

TEST_F(LadderWindowTest, ClearingTheProgramScrollsBackToTheTop) {
    window->VScroll1->setValue(100);
    // The program is cleared through the runtime and not through the window, so the bar and
    // TopLine must follow without the test touching either.
    runtime::ClearProgram();
    EXPECT_EQ(window->VScroll1->value(), 0);
    EXPECT_EQ(editor::editorState().TopLine, 0);
}

// ---------------------------------------------------------------------------------------------------------
// In the frame, started from the command line.

TEST_F(LadderInFrameTest, TheCommandLineProgramIsShownWithItsNameInTheCaption) {
    model::ProgramData p = testsupport::clearedProgram();
    // Codes of one contact and one coil, which the labels show as I3 and Q2. The comment for Q2 is
    // therefore at index 1 of the output comments.
    p.LadderGrid[0] = 73, p.LadderGrid[1] = 212;
    p.LadderGrid[9] = 148, p.LadderGrid[10] = 81, p.LadderGrid[11] = 211;
    p.Comments.OutputCommentsQ[1] = QStringLiteral("lamp");
    p.LineComments[0] = QStringLiteral("first line");
    const QString path = programPath("motor.h53");
    // The file has to exist before the start-up, which opens it from the command line.
    ASSERT_TRUE(model::saveProgramFile(p, path));
    ASSERT_TRUE(startWith(path));
    Form1& w = ladder();
    EXPECT_EQ(w.lblElement[0]->text(), "I3");
    EXPECT_EQ(w.lblOPElement[0]->text(), "Q2");
    EXPECT_EQ(w.Lab_coil[0]->text(), "lamp");
    EXPECT_EQ(w.Text1[0]->toPlainText(), "first line");
    EXPECT_EQ(frame().windowTitle(), "Quorvel Software      ( motor.h53 )  ( " + path + " )");
    // Unlike the window on its own, which loads with nothing selected, the whole start-up leaves
    // the cursor on contact 0.
    EXPECT_EQ(highlighted(w), std::vector<std::string>{"C:0"}) << "the start-up selects the first contact";
    EXPECT_EQ(editor::editorState().SelCellKind, model::kContactCell);
    EXPECT_TRUE(w.Picture4->isVisible());
    // Qt wraps a child of an MDI area in a QMdiSubWindow, so the position on the frame is that of
    // the parent and not of the ladder window.
    auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget());
    ASSERT_NE(sub, nullptr) << "an MDI child of the frame";
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_FALSE(frame().mnuEditProperties[0]->isVisible()) << "the element items wait for a cell";
}

TEST_F(LadderInFrameTest, ANewProgramIsUntitledInTheCaption) {
    ASSERT_TRUE(startWith(QString()));
    EXPECT_EQ(frame().windowTitle(), "Quorvel Software      ( Untitled.h53 )  (  )");
    // isHidden asks about the label itself. isVisible would also be false if a parent was not
    // shown, and would prove nothing about the empty cell.
    EXPECT_TRUE(ladder().lblElement[0]->isHidden());
}

// A command-line file that the reader refuses leaves an untitled empty program, as File > Open does: its
// lock is given up and its path is not kept, so no later save can overwrite it.
TEST_F(LadderInFrameTest, AnUnreadableCommandLineProgramLeavesAnUntitledProgramAndNoLock) {
    model::ProgramData p = testsupport::clearedProgram();
    p.ControllerModel = 9; // a second-generation model, which the reader refuses
    p.LadderGrid[0] = 73, p.LadderGrid[1] = 210;
    const QString path = programPath("newer.h53");
    ASSERT_TRUE(model::saveProgramFile(p, path));
    testsupport::ScriptedBoxes boxes;
    // The answer is given before the start because the refusal is shown while Main runs.
    boxes.answer(platform::vbOK);
    ASSERT_TRUE(startWith(path));
    ASSERT_EQ(boxes.shown().size(), 1u) << "the reader's refusal";
    EXPECT_EQ(program().ProgramFilePath, "");
    EXPECT_EQ(program().ProgramFileName, "Untitled.h53");
    EXPECT_EQ(model::openFileState().FileToOpen, "");
    // The lock is a file beside the program with .temp added to its name. It must be gone after
    // the refusal.
    EXPECT_FALSE(QFileInfo::exists(path + ".temp"));
    // 128 is the value of a cleared cell. The file held 73 here, so nothing of the refused program
    // stayed in the grid.
    EXPECT_EQ(program().LadderGrid[0], 128);
    EXPECT_EQ(frame().windowTitle(), "Quorvel Software      ( Untitled.h53 )  (  )");
    EXPECT_TRUE(ladder().lblElement[0]->isHidden());
}

TEST_F(LadderInFrameTest, KeysDoNothingInPrintFooterMode) {
    ASSERT_TRUE(startWith(QString()));
    frame().item("mnuEditPrintFooter")->setChecked(true);
    ladder().Form_KeyDown(vbKeyDown, 0);
    ladder().Form_KeyDown(vbKeyPageDown, 0);
    EXPECT_EQ(editor::editorState().SelCellIndex, 0);
    EXPECT_EQ(ladder().VScroll1->value(), 0);
}

// View > Program Errors shows and hides the panel; hiding it gives its height to the ladder window.
TEST_F(LadderInFrameTest, TheErrorsPanelItemShowsAndHidesThePanel) {
    ASSERT_TRUE(startWith(QString()));
    QWidget panel;
    platform::setGeometryTwips(panel, 0, 6000, 9000, 1500);
    panel.show();
    // The link refers to a local widget, so it is taken back before the test ends and the panel is
    // destroyed.
    model::windowLinks().ErrorsPanel = [&panel] { return &panel; };
    QWidget& ladderFrame = *ladder().parentWidget();
    // Measured on the parent, since the subwindow is what grows when the panel goes.
    const double before = platform::geometryTwips(ladderFrame).height;
    QAction* item = frame().item("mnuViewErrors");
    ASSERT_TRUE(item->isChecked());
    ladder().menu_prog_errs_Click();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(panel.isVisible());
    // The ladder window gains the 1500 of the panel, but not beyond its greatest height of 9920.
    EXPECT_DOUBLE_EQ(platform::geometryTwips(ladderFrame).height, std::min(before + 1500, 9920.0));
    ladder().menu_prog_errs_Click();
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(panel.isVisible());
    model::windowLinks().ErrorsPanel = nullptr;
}

} // namespace
