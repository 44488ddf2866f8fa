/*
 * Checks how a compile fails and what a failure leaves behind. The tests draw a ladder, sometimes
 * overwrite single grid cells, run CompileProgram with the message boxes answered for them, and
 * compare the box shown with the expected text, style and title. They also check which shared
 * tables a failed compile has already replaced, and random ladders test the bounds of the tables.
 * The ladder, the compiled tables and the language offset are process-wide, so the fixture resets
 * them before each test, and the table-driven tests call SetUp again for every row.
 */
#include "runtime/compiler.h"

#include "model/app_identity.h"
#include "model/app_state.h"
#include "model/program_model.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "runtime/ladder_drawing.h"
#include "support/test_env.h"

#include <QFile>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace drawing;
using runtime::compiledProgram;
using runtime::CompiledProgram;

const QString kDefaultTitle = QStringLiteral("(the default title)");

QString dumpPath() {
    return model::ApplicationFolder() + QStringLiteral("/x.txt");
}

class CompilerErrors : public testing::Test {
  protected:
    // The dump is deleted as well, so a later check that it exists proves that the compile under
    // test wrote it. The compiled tables go back to their defaults, which keeps a row from passing
    // on what the row before it left.
    void SetUp() override {
        model::program() = model::ProgramData{};
        clearLadder();
        compiledProgram() = CompiledProgram{};
        model::appState().LanguageOffset = 0;
        platform::setDefaultMsgBoxTitle(kDefaultTitle);
        ASSERT_TRUE(platform::ensureFolder(model::ApplicationFolder()));
        QFile::remove(dumpPath());
    }
    // Other tests compare English texts, so the Spanish offset must not outlive its test.
    void TearDown() override { model::appState().LanguageOffset = 0; }
};

struct Cell {
    // Index into the flat grid of 12 cells per line. 5 * 12 + 8 is cell 8 of the sixth line, the
    // connection cell of position 3, since each position takes three cells and the connection is
    // the third.
    int index;
    int16_t value;
};

struct ErrorCase {
    const char* name;
    std::vector<std::pair<int, Line>> lines;
    // Written straight into the grid after the lines are drawn, so a value here replaces what the
    // drawing put in that cell.
    std::vector<Cell> cells;
    QString prompt;
};

const Coil Q1{model::kCoilStateChange, Q(1)};
const Coil Q2{model::kCoilStateChange, Q(2)};
// The coil makes the ladder non-empty, but without a contact or a link there is nothing for the
// network to start from, and no exit for a link on a neighbouring line to find.
const Line kCoilOnly{empty, no, empty, no, empty, no, {model::kCoilStateChange, Q(3)}};

// Each failing pass shows its numbered error once, titled with the program's name, and the dump is
// rewritten even though the compile failed.
TEST_F(CompilerErrors, AFailingPassShowsItsNumberedErrorAndWritesTheDump) {
    const std::vector<ErrorCase> cases = {
        {"a connection cell with only a right link fails before any other pass",
         {},
         {{5 * 12 + 8, 132}},
         QStringLiteral("Error no. : 99\r\nImproper connection in one of the column of line 6")},
        {"the first open link in grid order names its line, whatever the cell's role",
         {{0, rung(Q1)}},
         {{1 * 12 + 11, 136}, {7 * 12 + 5, 130}},
         QStringLiteral("Error no. : 99\r\nImproper connection in one of the column of line 2")},
        {"an open link on the last line",
         {},
         {{2999, 129}},
         QStringLiteral("Error no. : 99\r\nImproper connection in one of the column of line 250")},
        {"an empty ladder", {}, {}, QStringLiteral("Error no. : 50\r\nThere is no program to run.")},
        {"a line with only a coil has no OR1 group",
         {{0, kCoilOnly}},
         {},
         QStringLiteral("Error no. : 51\r\nThere are insufficient contacts in column 1.")},
        {"a column-2 contact behind a left-down link",
         {{0, {I(1), ld, I(2), lr, wire, lr, Q1}}, {1, {I(3), lu, empty, no, empty, no}}},
         {},
         QStringLiteral(
             "Error no. : 1\r\n Left-down, left-up, up-down, or left-up-down  connection is at line 1")},
        {"an up-right link with no exit above it in its block",
         {{0, rung(Q1)}, {1, {empty, rd, empty, no, empty, no}}, {2, {empty, ur, I(3), lr, wire, lr, Q2}}},
         {},
         QStringLiteral("Error no. : 1\r\n Up-right or left-up-right  connection is missing at line 3")},
        {"a down-right link with no exit below it in its block",
         {{0, rung(Q1)}, {1, {I(2), lrd, I(3), lr, wire, lr, Q2}}, {2, kCoilOnly}},
         {},
         QStringLiteral("Error no. : 1\r\n Down-right or left-down-right  connection is missing at line 2")},
        {"an up-down-right link that finds no exit up its links nor below",
         {{0, rung(Q1)},
          {1, {I(2), lrd, empty, no, empty, no}},
          {2, {empty, urd, I(3), lr, wire, lr, Q2}},
          {3, kCoilOnly}},
         {},
         QStringLiteral(
             "Error no. : 1\r\n Up-down-right or left-up-down-right  connection is missing at line 3")},
        {"a contact in position 1 and nothing after it",
         {{0, {I(1), lr, empty, no, empty, no}}},
         {},
         QStringLiteral("Error no. : 52\r\nError in AND operations. ")},
        {"no OR2 group",
         {{0, {I(1), lr, I(2), no, empty, no}}},
         {},
         QStringLiteral("Error no. : 51\r\nThere are insufficient contacts in column 2.")},
        {"a column-3 contact behind a left-down link",
         {{0, {I(1), lr, I(2), ld, I(3), lr, Q1}}, {1, {empty, no, empty, lu, empty, no}}},
         {},
         QStringLiteral("Error no. : 10\r\n Left-down, left-up, up-down, or left-up-down connection is there "
                        "at line 1")},
        {"a down-right link in column 2 with no exit below it",
         {{0, rung(Q1)}, {1, {I(2), lr, I(3), lrd, I(4), lr, Q2}}, {2, kCoilOnly}},
         {},
         QStringLiteral("Error no. : 1\r\n Down-right or left-down-right  connection is missing at line 2")},
        {"nothing in position 3",
         {{0, {I(1), lr, I(2), lr, empty, no}}},
         {},
         QStringLiteral("Error no. : 54\r\nError in AND operations. ")},
        {"no OR3 group",
         {{0, {I(1), lr, I(2), lr, I(3), no, Q1}}},
         {},
         QStringLiteral("Error no. : 55\r\nThere are insufficient contacts in column 2.")},
    };
    for (const ErrorCase& row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        for (const auto& [line, drawing] : row.lines)
            draw(line, drawing);
        for (const Cell& cell : row.cells)
            model::program().LadderGrid[cell.index] = cell.value;
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);

        EXPECT_FALSE(runtime::CompileProgram());

        // The first failing pass must end the compile, as a second error would make the size 2.
        // The assertion also guards the indexing below.
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, row.prompt);
        // The exclamation style and the program's own title tell a numbered compile error from a
        // runtime error, which comes with the critical style and the default title.
        EXPECT_EQ(boxes.shown()[0].style, platform::vbOKOnly + platform::vbExclamation);
        EXPECT_EQ(boxes.shown()[0].title, model::AppTitle);
        EXPECT_TRUE(QFile::exists(dumpPath()));
    }
}

TEST_F(CompilerErrors, TheErrorIsShownInTheCurrentLanguage) {
    // This offset selects the Spanish texts. The ladder is empty, so error 50 is the one to
    // translate.
    model::appState().LanguageOffset = 2700;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    EXPECT_FALSE(runtime::CompileProgram());
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{QStringLiteral(
                                   "Error n.º : 50\r\nNo hay ningún programa para ejecutar.")});
}

struct TrapCase {
    const char* name;
    Line line;
};

// An element number outside its table stops the compile with the runtime's own error, in a critical box
// without a title of its own.
TEST_F(CompilerErrors, AnElementNumberOutsideItsTableStopsTheCompile) {
    using namespace model;
    // Each element in the current numbering is the first one past its table: inputs stop at I8,
    // timers at T16, relays at M64, outputs at Q4, H at 4, C and X at 16. In the old numbering the
    // index is the operand minus kOldOperandBase, so base + 4 is index 4, one past the last Z key
    // at index 3, while 48 falls below index 0. Contacts are tried in all three positions and
    // coils through several functions.
    const std::vector<TrapCase> cases = {
        {"input I9 in position 1", rung(Q1, I(9))},
        {"timer T17 in position 2", {I(1), lr, T(17), lr, wire, lr, Q1}},
        {"relay M65 in position 3", {I(1), lr, wire, lr, M(65), lr, Q1}},
        {"an old-numbering operand below the first element", rung(Q1, {kInputI, 48})},
        {"an old-numbering operand past the last Z key", rung(Q1, {kZKey, int16_t(kOldOperandBase + 4)})},
        {"a negative operand", rung(Q1, {kTimeSwitch, -1})},
        {"coil Q5", rung({kCoilStateChange, Q(5)})},
        {"retentive set on M65", rung({kCoilSetRetentive, M(65)})},
        {"trigger of T17", rung({kCoilTrigger, T(17)})},
        {"direction of C17", rung({kCoilDirection, C(17)})},
        {"reset-all of H5", rung({kCoilResetAll, H(5)})},
        {"text message X17", rung({kCoilStateChange, X(17)})},
        {"an old-numbering coil operand below the first element",
         rung({kCoilResetNonRetentive, {kOutputW, 48}})},
    };
    for (const TrapCase& row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        draw(0, row.line);
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);

        EXPECT_FALSE(runtime::CompileProgram());

        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("Subscript out of range"));
        EXPECT_EQ(boxes.shown()[0].style, platform::vbOKOnly + platform::vbCritical);
        EXPECT_EQ(boxes.shown()[0].title, kDefaultTitle);
        EXPECT_TRUE(QFile::exists(dumpPath()));
    }
}

TEST_F(CompilerErrors, AnOperandOutsideItsTableThatNeverEntersTheNetworkIsNotRead) {
    // This rung gives the compile a network, so that it can succeed.
    draw(0, rung(Q1));
    // Three operands are out of range here, but no link joins their cells, so no pass looks them
    // up. A range check over every grid cell up front would turn this ladder into a failure.
    draw(1, {I(9), no, T(17), no, empty, no, {model::kCoilStateChange, Q(5)}});
    EXPECT_TRUE(runtime::CompileProgram());
}

// The tables of the passes before the failure are new, the failing pass's are partly built, and the
// later passes' still hold the compile before.
TEST_F(CompilerErrors, AFailedCompileLeavesTheLaterTablesOfTheCompileBefore) {
    draw(0, rung(Q1));
    draw(5, rung(Q2, I(2)));
    ASSERT_TRUE(runtime::CompileProgram());

    clearLadder();
    draw(0, {I(1), lr, I(2), lr, wire, lr, Q1});
    // I5 sits behind a left-down link, which has no right exit to feed it, so the AND2 pass stops
    // here with error 10. By then the OR1, AND1 and OR2 passes have finished, and OR3 and the coil
    // sources have not begun.
    draw(1, {I(3), lr, I(4), ld, I(5), lr, Q2});
    draw(2, {empty, no, empty, lu, empty, no});
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    ASSERT_FALSE(runtime::CompileProgram());
    ASSERT_EQ(boxes.prompts().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].startsWith(QStringLiteral("Error no. : 10\r\n")));

    const CompiledProgram& c = compiledProgram();
    EXPECT_EQ(c.Or1Count, 2);
    EXPECT_EQ(c.Or1OutputLine[1], 1);
    EXPECT_EQ(c.And1Count, 2);
    // Second half of the second term's pair: I4 is input slot 3.
    EXPECT_EQ(c.And1Pairs[3], 3);
    EXPECT_EQ(c.Or2Count, 2);
    EXPECT_EQ(c.Or2InputCount[1], 2);
    EXPECT_EQ(c.And2Count, 1);
    EXPECT_EQ(c.And2Line[0], 0);
    EXPECT_EQ(c.And2Pairs[1], 255);
    EXPECT_EQ(c.Or3Count, 2);
    EXPECT_EQ(c.Or3OutputLine[1], 5);
    EXPECT_EQ(c.CoilSourceQD[1], 1);
}

// The start of a block is stored when the block opens: one still open after the last line leaves its
// start behind the counted blocks, and with every block closed that entry keeps the last compile's value.
TEST_F(CompilerErrors, ABlockStillOpenAfterTheLastLineLeavesItsStart) {
    struct Case {
        const char* name;
        bool lastBlockOpen;
        int16_t expectedEntry;
    };
    for (const Case& c : {Case{"open", true, 7}, Case{"closed", false, 99}}) {
        SetUp();
        draw(0, rung(Q1));
        if (c.lastBlockOpen)
            draw(7, {I(2), ld, empty, no, empty, no, Q2}); // links down into nothing
        // Planted after SetUp, which clears the compiled tables, and just past the single finished
        // block, so a write to that entry shows.
        compiledProgram().ModelBlockStartLine[1] = 99;
        EXPECT_TRUE(runtime::CompileProgram()) << c.name;
        EXPECT_EQ(compiledProgram().ModelBlockCount, 1) << c.name;
        EXPECT_EQ(compiledProgram().ModelBlockStartLine[0], 0) << c.name;
        EXPECT_EQ(compiledProgram().ModelBlockStartLine[1], c.expectedEntry) << c.name;
    }
}

// Ladders of random cells, garbage included, compile or fail without reading or writing outside any
// table (the sanitizers watch), and a successful compile leaves tables whose entries name real groups,
// terms and slots.
TEST_F(CompilerErrors, RandomLaddersNeverLeaveTheirTables) {
    using namespace model;
    // Mostly left-right links, so that some ladders get through every pass.
    std::vector<int16_t> connections = {128, 131, 134, 135, 137, 138, 139,   140,
                                        141, 142, 143, 0,   -1,  210, -32768};
    // The 15 single values above are outweighed by 30 copies of 133, so two picks in three are a
    // plain left-right link.
    connections.insert(connections.end(), 30, 133);
    const std::vector<int16_t> codes = {73, 74,  75,  76,  90,  84,  67,  146, 81,  85,  86,
                                        87, 88,  72,  65,  80,  77,  99,  110, 156, 103, 114,
                                        91, 128, 128, 133, 133, 133, 148, 0,   -5,  300, 32767};
    const std::vector<int16_t> functions = {148, 149, 150, 83, 151, 82, 152, 84, 67, 68, 69, 65, 128, 0, 999};
    const std::vector<int16_t> elements = {81, 85, 86, 87, 77, 84, 67, 72, 88, 128, 73, -3};
    // The fixed seed makes a failing round repeatable with the same standard library. The
    // distributions may give other values under another one, so no expectation names a particular
    // ladder.
    std::mt19937 random(20240611);
    auto pick = [&random](const std::vector<int16_t>& values) {
        return values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(random)];
    };
    // One operand in 30 comes from the wide range of -40 to 400. The others stay within 210 to
    // 213, which keeps bad elements rare enough for some ladders to compile.
    auto operand = [&random]() {
        return int16_t(std::uniform_int_distribution<int>(0, 29)(random) == 0
                           ? std::uniform_int_distribution<int>(-40, 400)(random)
                           : 210 + std::uniform_int_distribution<int>(0, 3)(random));
    };
    int compiled = 0;
    for (int round = 0; round < 400; ++round) {
        clearLadder();
        // Even rounds stay at 8 lines at most, where a bad cell is less likely, and odd rounds may
        // fill all 250 to load the tables more heavily.
        const int lines = std::uniform_int_distribution<int>(1, round % 2 ? 250 : 8)(random);
        for (int line = 0; line < lines; ++line) {
            // About a quarter of the lines stay empty, which leaves gaps between the drawn ones.
            if (std::uniform_int_distribution<int>(0, 3)(random) == 0)
                continue;
            int16_t* cells = program().LadderGrid.data() + line * kCellsPerLine;
            for (int position = 0; position < 3; ++position) {
                cells[3 * position] = pick(codes);
                cells[3 * position + 1] = operand();
                cells[3 * position + 2] = pick(connections);
            }
            cells[kCoilFunctionCell] = pick(functions);
            cells[kCoilCodeCell] = pick(elements);
            cells[kCoilOperandCell] = operand();
        }
        int boxes = 0;
        // Whether a random ladder brings a box isn't known in advance, so a counting handler
        // answers with OK instead of a script. It refers to a local of this round, so the previous
        // handler must be back before the round ends.
        const platform::MsgBoxHandler previous =
            platform::setMsgBoxHandler([&boxes](const platform::MsgBoxRequest&) {
                ++boxes;
                return int(platform::vbOK);
            });
        const bool ok = runtime::CompileProgram();
        platform::setMsgBoxHandler(previous);
        // A compile either succeeds without a box or fails with exactly one.
        EXPECT_EQ(boxes, ok ? 0 : 1) << "round " << round;
        if (!ok)
            continue;
        ++compiled;
        const CompiledProgram& c = compiledProgram();
        // Each term is a pair: the OR1 group feeding it, then an input slot, or 255 for a position
        // without a contact.
        for (int t = 0; t < c.And1Count; ++t) {
            EXPECT_LT(c.And1Pairs[2 * t], c.Or1Count);
            EXPECT_LE(c.And1Pairs[2 * t + 1], 500);
        }
        for (int t = 0; t < c.And2Count; ++t)
            EXPECT_LT(c.And2Pairs[2 * t], c.Or2Count);
        // The whole array is checked, not just the counted inputs, so anything left from an
        // earlier round must be a valid slot as well.
        for (int16_t slot : c.Or1Inputs)
            EXPECT_TRUE(slot >= 0 && slot <= 500);
        for (const auto& [name, table] : sourceTables(c))
            for (int16_t group : table)
                EXPECT_TRUE(group == runtime::kNotConnected || (group >= 0 && group < c.Or3Count)) << name;
    }
    EXPECT_GT(compiled, 0) << "no random ladder compiled, so the table checks never ran";
}

} // namespace
