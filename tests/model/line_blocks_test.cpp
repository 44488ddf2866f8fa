/*
 * Checks how the lines of a ladder are grouped into blocks by the vertical links in their
 * connection cells. The tests write cells into the shared program's grid, call FindNumBlocksUsed
 * and read the block count and the start and end lines from the shared open file state. The
 * compile dump link is replaced by a counter, as a dump is expected just when no block is found.
 */
#include "model/line_blocks.h"
#include "model/window_links.h"

#include "model/open_file_state.h"
#include "model/program_model.h"
#include "support/shared_state.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using model::openFileState;
using model::program;

// Connection cells of a line: after contact 1, 2 and 3.
constexpr int kConnection1 = 2;
// The up and down links are separate bits, 2 and 8, so a cell can hold both; a horizontal link has
// neither.
constexpr int16_t kDown = 128 + 8;
constexpr int16_t kUp = 128 + 2;
constexpr int16_t kUpAndDown = 128 + 2 + 8;
constexpr int16_t kHorizontal = 128 + 1 + 4;

struct LineSetup {
    int line;
    int16_t connection; // value of the line's first connection cell
};

struct Row {
    const char* name;
    std::vector<LineSetup> lines;
    std::vector<std::pair<int, int>> blocks; // start and end line of each block
};

class LineBlocks : public testing::Test {
  protected:
    // A table's rows call SetUp again, so each row starts from the shared state at rest as a test does.
    void SetUp() override {
        testsupport::ResetSharedState();
        program().LadderGrid.fill(model::kEmptyCell);
        compileDumps = 0;
        model::windowLinks().WriteCompileDump = [this] { ++compileDumps; };
    }
    void TearDown() override { model::openFileHooks() = model::OpenFileHooks{}; }

    // Fills the first contact and the connection cell after it. The grid is one flat array, so a
    // line's cells start at the line number times kCellsPerLine.
    static void setLine(const LineSetup& setup) {
        int16_t* cells = program().LadderGrid.data() + setup.line * model::kCellsPerLine;
        cells[0] = model::kInputI;
        cells[1] = model::kOperandBase;
        cells[kConnection1] = setup.connection;
    }

    int compileDumps = 0;
};

TEST_F(LineBlocks, AnEmptyLadderHasNoBlockAndWritesTheCompileDump) {
    // A leftover count, to show that the search resets it even when it finds nothing.
    openFileState().ModelBlockCount = 7;
    EXPECT_FALSE(model::FindNumBlocksUsed());
    EXPECT_EQ(openFileState().ModelBlockCount, 0);
    EXPECT_EQ(compileDumps, 1);
}

TEST_F(LineBlocks, BlocksFollowTheVerticalLinks) {
    const std::vector<Row> rows = {
        {"one line", {{0, kHorizontal}}, {{0, 0}}},
        {"two unlinked lines", {{0, kHorizontal}, {1, kHorizontal}}, {{0, 0}, {1, 1}}},
        {"a down link joins the next line", {{3, kDown}, {4, kUp}}, {{3, 4}}},
        {"a chain of three lines", {{0, kDown}, {1, kUpAndDown}, {2, kUp}}, {{0, 2}}},
        {"an empty line inside a block keeps it open", {{0, kDown}, {2, kHorizontal}}, {{0, 2}}},
        {"an up link with no open block starts none", {{5, kUp}, {6, kHorizontal}}, {{6, 6}}},
        {"an up and down link with no open block starts none", {{0, kUpAndDown}, {1, kUp}}, {}},
        {"a block still open at the last line is not counted",
         {{248, kHorizontal}, {249, kDown}},
         {{248, 248}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        for (const LineSetup& line : row.lines)
            setLine(line);

        EXPECT_EQ(model::FindNumBlocksUsed(), !row.blocks.empty());

        const model::OpenFileState& s = openFileState();
        // ASSERT, because the loop below reads as many extents as the row expects.
        ASSERT_EQ(s.ModelBlockCount, int16_t(row.blocks.size()));
        for (size_t b = 0; b < row.blocks.size(); ++b) {
            EXPECT_EQ(s.ModelBlockStartLine[b], row.blocks[b].first) << "block " << b;
            EXPECT_EQ(s.ModelBlockEndLine[b], row.blocks[b].second) << "block " << b;
        }
        EXPECT_EQ(compileDumps, row.blocks.empty() ? 1 : 0);
    }
}

TEST_F(LineBlocks, EveryConnectionCellOfALineCounts) {
    for (int cell : {2, 5, 8}) {
        SCOPED_TRACE(cell);
        SetUp();
        setLine({0, kHorizontal});
        setLine({1, kHorizontal});
        program().LadderGrid[cell] = kDown;
        ASSERT_TRUE(model::FindNumBlocksUsed());
        EXPECT_EQ(openFileState().ModelBlockCount, 1);
        EXPECT_EQ(openFileState().ModelBlockEndLine[0], 1);
    }
}

// Unlinked lines give one block each, the most a ladder can have, so the last extent is at index
// 249.
TEST_F(LineBlocks, ALadderFullOfSingleLinesFillsAllExtents) {
    for (int line = 0; line < model::kLadderLines; ++line)
        setLine({line, kHorizontal});
    ASSERT_TRUE(model::FindNumBlocksUsed());
    EXPECT_EQ(openFileState().ModelBlockCount, model::kLadderLines);
    EXPECT_EQ(openFileState().ModelBlockStartLine[249], 249);
    EXPECT_EQ(openFileState().ModelBlockEndLine[249], 249);
}

} // namespace
