/*
 * Runs the editor's grid edits on the shared program and compares the outcome with a hand-written
 * list of changed cells, table entries and comments. For edits that go through, a data row
 * arranges a base program, its expected changes are applied to a copy, the edit runs, and the
 * program is saved and loaded back for comparison. Further tests cover edits that must refuse or
 * stop short: a running simulation, an occupied last line, and cursors or operands out of range.
 * The last two check line removal without a snapshot or redraw, and the count of used lines. They
 * all work on the one program() object, so each row sets up its own state before it edits.
 */
#include "editor/grid_operations.h"

#include "editor/tool_placing.h"
#include "grid_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using model::program;
using model::ProgramData;

// ---------------------------------------------------------------------------------------------------------
// Every edit, saved and read back: what reaches the file is what the edit should have left.

// The program every row starts from: a cleared program with settings, comments and line comments that an
// edit must keep unless it frees them.
void arrangeBase() {
    // Index 2 is element number 3 in each table, the one operand 212 names, so a row that frees
    // element 3 has something to lose here. Line comment 3 stays empty so that a shift by one line
    // also moves a gap, and 249 stays empty because text there makes an insert refuse.
    ProgramData& p = program();
    p.TimerParams[2] = {1, 0, 3, 0, 0, 4, 5, 0, 0, 0, 0};
    p.Comments.TimerComments[2] = QStringLiteral("pump delay");
    p.CounterParams[2].fill(7);
    p.Comments.CounterComments[2] = QStringLiteral("bottles");
    p.Comments.InputCommentsI[2] = QStringLiteral("start button");
    p.LineComments[0] = QStringLiteral("first");
    p.LineComments[1] = QStringLiteral("second");
    p.LineComments[2] = QStringLiteral("third");
    p.LineComments[4] = QStringLiteral("fourth");
    p.LineComments[248] = QStringLiteral("before last");
}

void set(ProgramData& p, int line, int column, int16_t value) {
    p.LadderGrid[line * 12 + column] = value;
}

void setCells(ProgramData& p, int line, std::initializer_list<std::pair<int, int16_t>> cells) {
    for (const auto& [column, value] : cells)
        set(p, line, column, value);
}

// The rows are built before any test runs, so all work on the program sits in callbacks. The
// expect callback gets a copy of the arranged program and lists just the differences; whatever it
// does not mention has to survive the edit.
struct EditCase {
    std::string name;
    std::function<void()> arrange; // after the base program, with the cursor and the tool
    std::function<void()> act;
    std::function<void(ProgramData&)> expect; // changes to the arranged program
    // This also decides the modified flag: with 1 the program must be marked as modified and the
    // snapshot must hold the state before the edit, with 0 the program must stay unmodified.
    int snapshots;                            // undo snapshots the operation records itself
    bool withCheck = true;                    // the page is redrawn with the program check
};

// The palette's families as they are placed: the code, and the coil function a coil of the family gets
// (0: the family is never a coil).
struct Family {
    const char* name;
    int16_t paletteFamily;
    int16_t code;
    int16_t coilFunction;
    // False means that placing the family on a contact position has to leave the program's content
    // unchanged.
    bool onContact;
};

// A coil's function and code can differ: a timer coil is 84 and 84, an output coil 148 and 81, an
// hour meter coil 69 and 72.
constexpr Family kFamilies[] = {
    {"InputI", 0, 73, 0, true},      {"TimerT", 1, 84, 84, true},      {"CounterC", 2, 67, 67, true},
    {"OutputQ", 3, 81, 148, true},   {"AnalogA", 4, 65, 0, true},      {"TimeSwitch", 5, 146, 0, true},
    {"AuxRelayM", 7, 77, 148, true}, {"ZKey", 8, 90, 0, true},         {"TextMessageX", 9, 88, 148, false},
    {"CompareP", 10, 80, 0, true},   {"HourMeterH", 11, 72, 69, true},
};

// Operands are the element number plus 209, and the tables count from zero, so 212 belongs to
// index 2.
constexpr int16_t kThird = 212; // operand of element number 3
constexpr int kLine = 4;        // an empty line of the base program

// On an empty line each placed element is wired back to the first position, through joining links
// (133 = a straight wire) in the empty positions; the first position itself is never filled.
void expectContactPlaced(ProgramData& p, int k, int16_t code) {
    // For k = 1 the element fills columns 3 and 4, column 5 gets 129, a link with just its left
    // segment, and column 2 becomes 133 to reach back to the first position.
    const int column = 3 * k;
    setCells(p, kLine, {{column, code}, {column + 1, kThird}, {column + 2, 129}});
    if (k >= 1)
        set(p, kLine, 2, 133);
    // For the third position the whole second position turns into wire, its code and operand cells
    // included, while columns 0 and 1 stay empty.
    if (k == 2)
        setCells(p, kLine, {{3, 133}, {4, 133}, {5, 133}});
}

void expectCoilPlaced(ProgramData& p, const Family& f) {
    // The coil ends the line, so there is no trailing 129 as after a contact: columns 2 to 8 are
    // all full wires up to the function cell in column 9.
    setCells(p, kLine,
             {{9, f.coilFunction},
              {10, f.code},
              {11, kThird},
              {8, 133},
              {6, 133},
              {7, 133},
              {5, 133},
              {3, 133},
              {4, 133},
              {2, 133}});
    if (f.code == model::kTextMessageX)
        p.TextMessageData[2].fill(32); // a message never written starts as blanks
}

void addPlacements(std::vector<EditCase>& rows) {
    for (const Family& f : kFamilies) {
        // Three contact positions and one coil position for each of the 11 families give 44 rows.
        // The callbacks capture f and k by value because they run long after this loop has ended.
        for (int k = 0; k < 3; ++k)
            rows.push_back({std::string(f.name) + "OnContact" + std::to_string(k + 1),
                            [f, k] {
                                gridtest::GridEditing::chooseTool(f.paletteFamily, f.code, kThird);
                                gridtest::GridEditing::cursorOnContact(kLine, k);
                            },
                            editor::PlaceToolElement,
                            [f, k](ProgramData& p) {
                                // Where the family does not fit, nothing is added to the
                                // expectation, yet the row still asks for one snapshot and a
                                // redraw: the operation records its undo step even when it places
                                // nothing.
                                if (f.onContact)
                                    expectContactPlaced(p, k, f.code);
                            },
                            1});
        rows.push_back({std::string(f.name) + "OnCoil",
                        [f] {
                            gridtest::GridEditing::chooseTool(f.paletteFamily, f.code, kThird);
                            gridtest::GridEditing::cursorOnCoil(kLine);
                        },
                        editor::PlaceToolElement,
                        [f](ProgramData& p) {
                            // The same holds for families that are never a coil: placing input
                            // code 73 here leaves the line untouched but still marks the program
                            // as modified.
                            if (f.coilFunction != 0)
                                expectCoilPlaced(p, f);
                        },
                        1});
    }
}

// The wiring rows place the same timer, number 3, on the same line, so they differ only in the
// target position and in what surrounds it.
void placeTimerOnContact(int k) {
    gridtest::GridEditing::chooseTool(1, 84, kThird);
    gridtest::GridEditing::cursorOnContact(kLine, k);
}

void placeTimerOnCoil() {
    gridtest::GridEditing::chooseTool(1, 84, kThird);
    gridtest::GridEditing::cursorOnCoil(kLine);
}

// Link cells are 128 plus bits: 1 left, 2 up, 4 right, 8 down. So 136 is a link going down, 130 on
// the next line is its other end, and 133 is left plus right.
void addWiring(std::vector<EditCase>& rows) {
    // A connection cell that a link comes down into (up bit 2) only needs its right segment (4).
    rows.push_back({"SecondContactBelowALinkTakesOnlyTheRightSegment",
                    [] {
                        set(program(), kLine - 1, 2, 136);
                        set(program(), kLine, 2, 130);
                        placeTimerOnContact(1);
                    },
                    editor::PlaceToolElement,
                    [](ProgramData& p) {
                        // 130 plus the right segment gives 134. No left segment is added, so
                        // nothing is wired towards the first position.
                        setCells(p, kLine, {{3, 84}, {4, kThird}, {5, 129}, {2, 134}});
                    },
                    1});
    rows.push_back({"ThirdContactBelowALinkWritesNoJoiningLink",
                    [] {
                        set(program(), kLine - 1, 5, 136);
                        set(program(), kLine, 5, 130);
                        placeTimerOnContact(2);
                    },
                    editor::PlaceToolElement,
                    [](ProgramData& p) {
                        // Columns 2, 3 and 4 are not listed, so they must still be empty: joining
                        // back to the left stops at the link that comes down in column 5.
                        setCells(p, kLine, {{6, 84}, {7, kThird}, {8, 129}, {5, 134}});
                    },
                    1});
    rows.push_back({"ThirdContactAfterAnElementKeepsIt",
                    [] {
                        gridtest::GridEditing::putContact(kLine, 1, 73, 213);
                        placeTimerOnContact(2);
                    },
                    editor::PlaceToolElement,
                    [](ProgramData& p) {
                        // The contact in columns 3 and 4 already fills the second position, so
                        // joining stops there: column 5 becomes a wire and column 2 stays as
                        // arranged.
                        setCells(p, kLine, {{6, 84}, {7, kThird}, {8, 129}, {5, 133}});
                    },
                    1});
    rows.push_back({"CoilBelowALinkAtTheLastConnection",
                    [] {
                        set(program(), kLine - 1, 8, 136);
                        set(program(), kLine, 8, 130);
                        placeTimerOnCoil();
                    },
                    editor::PlaceToolElement,
                    [](ProgramData& p) {
                        // The link arrives right beside the coil, so one right segment is enough
                        // and columns 2 to 7 stay empty.
                        setCells(p, kLine, {{9, 84}, {10, 84}, {11, kThird}, {8, 134}});
                    },
                    1});
    rows.push_back(
        {"CoilBelowALinkAtTheSecondConnection",
         [] {
             set(program(), kLine - 1, 5, 136);
             set(program(), kLine, 5, 130);
             placeTimerOnCoil();
         },
         editor::PlaceToolElement,
         [](ProgramData& p) {
             // The gap between column 5 and the coil has to be bridged: 6, 7 and 8 become full
             // wires, 5 only gains its right segment, and columns 2 to 4 are left alone.
             setCells(p, kLine, {{9, 84}, {10, 84}, {11, kThird}, {8, 133}, {6, 133}, {7, 133}, {5, 134}});
         },
         1});
    rows.push_back(
        {"CoilAfterASecondContact",
         [] {
             gridtest::GridEditing::putContact(kLine, 1, 73, 213);
             placeTimerOnCoil();
         },
         editor::PlaceToolElement,
         [](ProgramData& p) {
             // Column 5 becomes 133 and not 134 because it joins the contact on its left instead
             // of a link from above.
             setCells(p, kLine, {{9, 84}, {10, 84}, {11, kThird}, {8, 133}, {6, 133}, {7, 133}, {5, 133}});
         },
         1});
}

void addToggles(std::vector<EditCase>& rows) {
    struct Toggle {
        const char* name;
        int16_t before;
        int16_t (*operation)();
        int16_t after;
    };
    // The timer, key and analog codes gain 26 when closed, as in 84 to 110, but the time switch
    // gains 10, from 146 to 156, so one fixed offset would not do. A code already in the wanted
    // state, or a wire, has to come back unchanged.
    const Toggle toggles[] = {
        {"TimerToNormallyClosed", 84, editor::SetNormallyClosed, 110},
        {"ZKeyToNormallyClosed", 90, editor::SetNormallyClosed, 116},
        {"AnalogToNormallyClosed", 65, editor::SetNormallyClosed, 91},
        {"ClosedStaysClosed", 110, editor::SetNormallyClosed, 110},
        {"TimeSwitchToNormallyClosed", 146, editor::SetNormallyClosed, 156},
        {"JoiningLinkStaysWhenClosed", 133, editor::SetNormallyClosed, 133},
        {"TimerToNormallyOpen", 110, editor::SetNormallyOpen, 84},
        {"ZKeyToNormallyOpen", 116, editor::SetNormallyOpen, 90},
        {"OpenStaysOpen", 84, editor::SetNormallyOpen, 84},
        {"TimeSwitchToNormallyOpen", 156, editor::SetNormallyOpen, 146},
    };
    // The array is local to this function, so each callback keeps its own copy of the entry; a
    // reference would dangle by the time the tests run.
    for (const Toggle& t : toggles)
        rows.push_back({std::string("Toggle") + t.name,
                        [t] {
                            // Position 1 puts the code in column 3, the one cell that may change.
                            // A toggle records no snapshot, leaves the program unmodified and
                            // redraws without the program check.
                            gridtest::GridEditing::putContact(2, 1, t.before, kThird);
                            gridtest::GridEditing::cursorOnContact(2, 1);
                        },
                        t.operation, [t](ProgramData& p) { set(p, 2, 3, t.after); }, 0, false});
}

// Deleted cells go back to 128, the empty value. Settings and comments are freed only with the
// last use of an element, so the rows cover both a single use and a shared one.
void addDeletions(std::vector<EditCase>& rows) {
    rows.push_back({"DeleteTheOnlyTimerContactFreesItsBlock",
                    [] {
                        gridtest::GridEditing::putContact(2, 0, 84, kThird);
                        set(program(), 2, 2, 133);
                        gridtest::GridEditing::cursorOnContact(2, 0);
                    },
                    editor::DeleteElement,
                    [](ProgramData& p) {
                        setCells(p, 2, {{0, 128}, {1, 128}}); // the connection keeps its wire
                        p.TimerParams[2].fill(0);
                        p.Comments.TimerComments[2].clear();
                    },
                    1});
    rows.push_back({"DeleteOneOfTwoTimerCoilsKeepsTheBlock",
                    [] {
                        gridtest::GridEditing::putCoil(2, 84, 84, kThird);
                        gridtest::GridEditing::putCoil(5, 84, 84, kThird);
                        gridtest::GridEditing::cursorOnCoil(2);
                    },
                    editor::DeleteElement,
                    [](ProgramData& p) {
                        setCells(p, 2, {{9, 128}, {10, 128}, {11, 128}});
                    },
                    1});
    rows.push_back({"DeleteTheLastTextMessageCoilLeavesBlanks",
                    [] {
                        // Operand 211 is message number 2, index 1. Data, flag and comment all get
                        // values of their own first, so that each of the three resets shows.
                        gridtest::GridEditing::putCoil(2, 148, 88, 211);
                        program().TextMessageData[1].fill('A');
                        program().TextMessageFlags[1] = 1;
                        program().Comments.TextComments[1] = QStringLiteral("alarm");
                        gridtest::GridEditing::cursorOnCoil(2);
                    },
                    editor::DeleteElement,
                    [](ProgramData& p) {
                        setCells(p, 2, {{9, 128}, {10, 128}, {11, 128}});
                        p.TextMessageData[1].fill(32);
                        p.TextMessageFlags[1] = 0;
                        p.Comments.TextComments[1].clear();
                    },
                    1});
    rows.push_back({"JoiningLinkInTheSecondPosition",
                    [] {
                        gridtest::GridEditing::putContact(3, 1, 73, kThird);
                        gridtest::GridEditing::cursorOnContact(3, 1);
                    },
                    editor::SetJoiningLink,
                    [](ProgramData& p) {
                        // The link replaces both the code and the operand cell. The comment of
                        // input 3 stays although its contact is overwritten, and the operation
                        // records no undo step itself.
                        setCells(p, 3, {{3, 133}, {4, 133}});
                    },
                    0});
}

// An insert moves the cursor's line and those below it down by one, a delete moves the lines below
// up by one. Line comments have to travel with their lines, the empty ones too.
void addLineEdits(std::vector<EditCase>& rows) {
    rows.push_back({"InsertAtLineZeroMovesEveryLineAndComment",
                    [] {
                        gridtest::GridEditing::putContact(0, 0, 73, kThird);
                        gridtest::GridEditing::putCoil(0, 148, 81, 210);
                        gridtest::GridEditing::putCoil(248, 148, 77, 215);
                        gridtest::GridEditing::cursorOnContact(0, 0);
                    },
                    editor::InsertRung,
                    [](ProgramData& p) {
                        setCells(p, 0, {{0, 128}, {1, 128}, {9, 128}, {10, 128}, {11, 128}});
                        setCells(p, 1, {{0, 73}, {1, kThird}, {9, 148}, {10, 81}, {11, 210}});
                        setCells(p, 248, {{9, 128}, {10, 128}, {11, 128}});
                        setCells(p, 249, {{9, 148}, {10, 77}, {11, 215}});
                        p.LineComments[0] = QString();
                        p.LineComments[1] = QStringLiteral("first");
                        p.LineComments[2] = QStringLiteral("second");
                        p.LineComments[3] = QStringLiteral("third");
                        p.LineComments[4] = QString();
                        p.LineComments[5] = QStringLiteral("fourth");
                        p.LineComments[248] = QString();
                        p.LineComments[249] = QStringLiteral("before last");
                    },
                    1});
    rows.push_back({"InsertInTheMiddleKeepsTheLinesAbove",
                    [] {
                        gridtest::GridEditing::putContact(1, 0, 73, kThird);
                        gridtest::GridEditing::putContact(2, 0, 74, kThird);
                        // The cursor is in the second position, not at the start of the line: the
                        // insert works on the whole line, whichever position is chosen.
                        gridtest::GridEditing::cursorOnContact(2, 1);
                    },
                    editor::InsertRung,
                    [](ProgramData& p) {
                        setCells(p, 2, {{0, 128}, {1, 128}});
                        setCells(p, 3, {{0, 74}, {1, kThird}});
                        p.LineComments[2] = QString();
                        p.LineComments[3] = QStringLiteral("third");
                        p.LineComments[4] = QString();
                        p.LineComments[5] = QStringLiteral("fourth");
                        p.LineComments[248] = QString();
                        p.LineComments[249] = QStringLiteral("before last");
                    },
                    1});
    // Line 0 carried I3 (its only use) and a link down to line 1; line 1 links down to line 2 as well.
    rows.push_back({"DeleteLineZeroDropsTheUpLinksOfTheNewFirstLine",
                    [] {
                        gridtest::GridEditing::putContact(0, 0, 73, kThird);
                        set(program(), 0, 2, 141);
                        gridtest::GridEditing::putContact(1, 0, 74, kThird);
                        setCells(program(), 1, {{2, 135}, {5, 130}, {8, 138}});
                        set(program(), 2, 8, 130);
                        // Unlike an insert, a delete accepts content on the last line: it moves up
                        // to 248 and leaves 249 empty.
                        gridtest::GridEditing::putCoil(249, 148, 81, 211);
                        program().LineComments[249] = QStringLiteral("last");
                        gridtest::GridEditing::cursorOnContact(0, 1);
                    },
                    editor::DeleteRung,
                    [](ProgramData& p) {
                        // With no line above, each link loses its up bit of 2: 135 becomes 133,
                        // 130 becomes 128, which is an empty cell, and 138 becomes 136.
                        setCells(p, 0, {{0, 74}, {1, kThird}, {2, 133}, {5, 128}, {8, 136}});
                        // The 130 in column 8 keeps its up bit, because the line above it still
                        // links down with 136.
                        setCells(p, 1, {{0, 128}, {1, 128}, {2, 128}, {5, 128}, {8, 130}});
                        set(p, 2, 8, 128);
                        setCells(p, 248, {{9, 148}, {10, 81}, {11, 211}});
                        setCells(p, 249, {{9, 128}, {10, 128}, {11, 128}});
                        // Operand 212 is also on the surviving line, but under code 74, which is
                        // not a use of I3, so the comment goes.
                        p.Comments.InputCommentsI[2].clear();
                        p.LineComments[0] = QStringLiteral("second");
                        p.LineComments[1] = QStringLiteral("third");
                        p.LineComments[2] = QString();
                        p.LineComments[3] = QStringLiteral("fourth");
                        p.LineComments[4] = QString();
                        p.LineComments[247] = QStringLiteral("before last");
                        p.LineComments[248] = QStringLiteral("last");
                        p.LineComments[249] = QString();
                    },
                    1});
    // Line 3 holds a T3 contact that is used again on line 5, and the only C3 coil.
    rows.push_back({"DeleteLineFreesOnlyWhatNoOtherLineUses",
                    [] {
                        gridtest::GridEditing::putContact(3, 0, 84, kThird);
                        gridtest::GridEditing::putCoil(3, 67, 67, kThird);
                        // 110 is the normally closed form of 84, so it counts as a use of timer 3
                        // and keeps the timer's parameters and comment.
                        gridtest::GridEditing::putContact(5, 1, 110, kThird);
                        gridtest::GridEditing::cursorOnCoil(3);
                    },
                    editor::DeleteRung,
                    [](ProgramData& p) {
                        setCells(p, 3, {{0, 128}, {1, 128}, {9, 128}, {10, 128}, {11, 128}});
                        setCells(p, 4, {{3, 110}, {4, kThird}});
                        setCells(p, 5, {{3, 128}, {4, 128}});
                        // A freed counter does not become all zeros as a timer does: entries 10
                        // and 15 are reset to 1.
                        p.CounterParams[2] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
                        p.Comments.CounterComments[2].clear();
                        p.LineComments[3] = QStringLiteral("fourth");
                        p.LineComments[4] = QString();
                        p.LineComments[247] = QStringLiteral("before last");
                        p.LineComments[248] = QString();
                    },
                    1});
}

std::vector<EditCase> editCases() {
    std::vector<EditCase> rows;
    addPlacements(rows);
    addWiring(rows);
    addToggles(rows);
    addDeletions(rows);
    addLineEdits(rows);
    return rows;
}

// The test framework finds this overload through the row's type and prints the name when a row
// fails, in place of the raw bytes of the struct.
void PrintTo(const EditCase& row, std::ostream* out) {
    *out << row.name;
}

class SavedEdit : public gridtest::GridEditing, public testing::WithParamInterface<EditCase> {};

TEST_P(SavedEdit, ReadsBackAsExpected) {
    const EditCase& row = GetParam();
    arrangeBase();
    row.arrange();
    // Copied before the edit, this is both the base of the expectation and the content that the
    // undo snapshot has to hold.
    const ProgramData arranged = program();
    ProgramData expected = arranged;
    row.expect(expected);

    row.act();

    // One redraw, after the grid has changed.
    EXPECT_EQ(windows.entries({"RefreshLadderPage"}),
              std::vector<std::string>{row.withCheck ? "RefreshLadderPage 1" : "RefreshLadderPage 0"});
    // This must be an ASSERT because the next line reads element 0. Comparing the grid seen by the
    // redraw with the final one shows that no cell differs after the page was drawn.
    ASSERT_EQ(windows.gridAtRefresh.size(), 1u);
    EXPECT_EQ(gridtest::gridDifferences(windows.gridAtRefresh[0], program().LadderGrid), "");
    EXPECT_EQ(snapshots(), row.snapshots);
    EXPECT_EQ(model::ProgramModified(), row.snapshots == 1);
    if (row.snapshots == 1)
        gridtest::expectSameContent(newestSnapshot(), arranged);
    // The directory removes itself and the file at the end of the test. Loading goes into a
    // separate object, so the program in memory cannot stand in for what was read.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("edited.h53"));
    ASSERT_TRUE(model::SaveProgramFile(path));
    ProgramData loaded;
    ASSERT_TRUE(model::loadProgramFile(loaded, path));
    gridtest::expectSameContent(loaded, expected);
    // Checked on the program in memory, so a freed message has to drop its flag there as part of
    // the edit.
    EXPECT_EQ(program().TextMessageFlags, expected.TextMessageFlags);
}

// Row names become test names, so they have to be unique and may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(GridOperations, SavedEdit, testing::ValuesIn(editCases()),
                         [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------------------
// Refusals.

using GridRefusals = gridtest::GridEditing;

TEST_F(GridRefusals, NothingChangesWhileASimulationRuns) {
    struct Row {
        const char* name;
        std::function<void()> act;
    };
    // The lambdas capture nothing and can still call the fixture's helpers because those are
    // static. The last row moves the cursor itself, since the loop puts it on the contact.
    const Row rows[] = {
        {"DeleteElement", [] { editor::DeleteElement(); }},
        {"DeleteRung", [] { editor::DeleteRung(); }},
        {"InsertRung", [] { editor::InsertRung(); }},
        {"PlaceToolElement on a contact", [] { editor::PlaceToolElement(); }},
        {"PlaceToolElement on a coil",
         [] {
             cursorOnCoil(2);
             editor::PlaceToolElement();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The framework calls SetUp once per test, not once per row, so it is called again before
        // each row arranges its own state.
        SetUp();
        putContact(2, 0, 84, 212);
        putCoil(2, 84, 84, 212);
        program().TimerParams[2].fill(3);
        cursorOnContact(2, 0);
        chooseTool(1, 67, 213);
        const ProgramData before = program();
        runtime::runState().SimulationRunning = true;

        row.act();

        EXPECT_TRUE(program() == before);
        EXPECT_EQ(snapshots(), 0);
        EXPECT_FALSE(model::ProgramModified());
        EXPECT_EQ(windows.log, std::vector<std::string>{});
        EXPECT_EQ(model::paletteState().SelectedTool, 2) << "the tool stays chosen";
    }
}

// Line 249 is pushed off the end by an insert, so anything on it, its comment too, refuses the insert.
TEST_F(GridRefusals, InsertRungRefusesWhileTheLastLineHoldsAnything) {
    struct Row {
        const char* name;
        std::function<void()> arrange;
    };
    // A function code without its element, a link in a connection column and a comment over empty
    // cells each count as data, so checking the contacts alone would not be enough.
    const Row rows[] = {
        {"a contact", [] { putContact(249, 0, 73, 210); }},
        {"only a coil function", [] { cell(249, 9) = 148; }},
        {"a wire", [] { cell(249, 8) = 129; }},
        {"only its line comment", [] { program().LineComments[249] = QStringLiteral("keep me"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        putContact(3, 0, 74, 211);
        row.arrange();
        cursorOnContact(3, 0);
        const ProgramData before = program();
        testsupport::ScriptedBoxes boxes;
        // The answer is queued beforehand because the box comes up inside the call below.
        boxes.answer(platform::vbOK);

        EXPECT_EQ(editor::InsertRung(), 0);

        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt,
                  QStringLiteral("Maximum lines has been reached or Data is present at last line."));
        EXPECT_EQ(boxes.shown()[0].style, platform::vbOKOnly + platform::vbInformation);
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Quorvel Software"));
        EXPECT_TRUE(program() == before);
        EXPECT_EQ(snapshots(), 0);
        EXPECT_FALSE(model::ProgramModified());
        EXPECT_EQ(windows.log, std::vector<std::string>{});
    }
}

// A cursor or an operand that names nothing in its table (from a file, a paste or a stale cursor) leaves
// the grid alone or takes the freeing's error path; it never reaches past a table.
TEST_F(GridRefusals, NumbersOutsideTheirTablesAreNeverUsedAsIndexes) {
    const QString badIndex = QStringLiteral("Subscript out of range");
    struct Row {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> act;
        int boxes;     // "Subscript out of range" boxes
        int snapshots; // 0: nothing happened at all
    };
    // The grid has 3000 cells, so 2999 is the last index, and a contact or joining link there
    // would need cell 3000 for its second half. A line start has to be a multiple of 12 from 0 to
    // 2988, which 13, -12 and 3000 are not.
    const Row rows[] = {
        {"coil delete with the cursor on cell 0",
         [] {
             // A coil's cursor sits on the code cell in column 10, with the function cell just
             // before it; from cell 0 that would be index -1.
             editor::editorState().CurrentCellIndex = 0;
             editor::editorState().CellIsCoil = 1;
         },
         [] { editor::DeleteElement(); }, 0, 0},
        {"contact delete past the last cell", [] { editor::editorState().CurrentCellIndex = 2999; },
         [] { editor::DeleteElement(); }, 0, 0},
        {"delete of a timer numbered 41",
         [] {
             // 250 is 209 + 41, which gives table index 40. In this and the next two rows the edit
             // goes ahead and removes the element; only the freeing of its table entry fails,
             // hence one box and one snapshot.
             putContact(2, 0, 84, 250);
             cursorOnContact(2, 0);
         },
         [] { editor::DeleteElement(); }, 1, 1},
        {"delete of an input with a negative number",
         [] {
             putContact(2, 0, 73, -5);
             cursorOnContact(2, 0);
         },
         [] { editor::DeleteElement(); }, 1, 1},
        {"delete of the coil of text message 91",
         [] {
             putCoil(2, 148, 88, 300);
             cursorOnCoil(2);
         },
         [] { editor::DeleteElement(); }, 1, 1},
        {"line delete at a cursor past the grid", [] { editor::editorState().CurrentLineStart = 3000; },
         [] { editor::DeleteRung(); }, 0, 0},
        {"line delete inside a line", [] { editor::editorState().CurrentLineStart = 13; },
         [] { editor::DeleteRung(); }, 0, 0},
        {"line insert at a negative line", [] { editor::editorState().CurrentLineStart = -12; },
         [] { editor::InsertRung(); }, 0, 0},
        {"toggle past the grid", [] { editor::editorState().CurrentCellIndex = 3000; },
         [] { editor::SetNormallyClosed(); }, 0, 0},
        {"joining link on the last cell", [] { editor::editorState().CurrentCellIndex = 2999; },
         [] { editor::SetJoiningLink(); }, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        // These marks in two tables make a stray write into either entry show up in the comparison
        // below.
        program().TextMessageData[0].fill('Z');
        program().TimerParams[15].fill(4);
        row.arrange();
        const ProgramData before = program();
        testsupport::ScriptedBoxes boxes;
        for (int i = 0; i < row.boxes; ++i)
            boxes.answer(platform::vbOK);

        row.act();

        ASSERT_EQ(int(boxes.shown().size()), row.boxes);
        for (const platform::MsgBoxRequest& box : boxes.shown()) {
            EXPECT_EQ(box.prompt, badIndex);
            EXPECT_EQ(box.style, platform::vbOKOnly);
            EXPECT_EQ(box.title, QStringLiteral("Quorvel Software"));
        }
        EXPECT_EQ(snapshots(), row.snapshots);
        // Every table but the grid is as it was; the element itself is gone when the edit went ahead.
        ProgramData expected = before;
        expected.LadderGrid = program().LadderGrid;
        EXPECT_TRUE(program() == expected);
        // Without a snapshot the grid must match cell for cell. With one, the deleted element was
        // all the grid held, so no used line may remain.
        if (row.snapshots == 0)
            EXPECT_EQ(gridtest::gridDifferences(program().LadderGrid, before.LadderGrid), "");
        else
            EXPECT_EQ(editor::LastUsedRung(), 0);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The line cut's half of a line delete, and the end of the used ladder.

TEST_F(GridRefusals, RemoveRungLeavesTheSnapshotAndTheRedrawToItsCaller) {
    putContact(6, 0, 84, 212);
    putCoil(6, 84, 84, 212);
    putContact(7, 2, 73, 210);
    cursorOnContact(6, 1);

    // A DeleteRung that goes through records one snapshot and redraws once; this call does
    // neither, so its caller has to take the snapshot before calling and redraw afterwards.
    editor::RemoveRung();

    EXPECT_EQ(snapshots(), 0);
    EXPECT_EQ(windows.log, std::vector<std::string>{});
    EXPECT_EQ(editor::editorState().CurrentCellIndex, 6 * 12 + 10) << "the cursor stays on the coil cell";
    EXPECT_EQ(cell(6, 6), 73);
    EXPECT_EQ(cell(7, 6), 128);
    EXPECT_EQ(program().TimerParams[2], (std::array<uint8_t, 11>{})) << "T3 had no other use";
}

TEST(LastUsedRung, CountsTheLinesUpToTheLastOneThatHoldsAnything) {
    struct Row {
        const char* name;
        std::vector<std::pair<int, int16_t>> cells; // grid index, value
        int16_t expected;
    };
    const Row rows[] = {
        {"an empty ladder", {}, 0},
        {"a contact on line 0", {{0, 73}}, 1},
        {"a coil function alone on line 7", {{7 * 12 + 9, 148}}, 8},
        {"a wire on the last line", {{2999 - 3, 129}}, 250},
        {"an operand cell of 0 counts", {{40 * 12 + 1, 0}}, 41},
        {"the lowest of several lines", {{5, 133}, {100 * 12 + 11, 210}, {30, 73}}, 101},
    };
    for (const Row& row : rows) {
        // There is no fixture here, so each row replaces the whole shared program; cells left by
        // the row before could otherwise raise the count.
        program() = testsupport::clearedProgram();
        for (const auto& [index, value] : row.cells)
            program().LadderGrid[index] = value;
        EXPECT_EQ(editor::LastUsedRung(), row.expected) << row.name;
    }
}

} // namespace
