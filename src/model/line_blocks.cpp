/*
 * Cuts the ladder grid into blocks in one pass from the top line down and stores the result in the
 * open-file state. The grid is a flat array with kCellsPerLine cells to a line, and link bits in
 * three cells of each line decide whether a block goes on. splitIntoLineBlocks works on its
 * argument alone, while FindNumBlocksUsed feeds it the current program and copies the extents
 * over.
 */
#include "model/line_blocks.h"

#include "model/open_file_state.h"
#include "model/program_model.h"
#include "model/window_links.h"

#include <algorithm>
#include <array>

namespace {

using model::kCellsPerLine;

// Positions within a line of the cells whose bits are tested for vertical links.
constexpr std::array kConnectionCells = {2, 5, 8};
constexpr int16_t kLinkUp = 2;
constexpr int16_t kLinkDown = 8;

bool lineIsEmpty(const int16_t* cells) {
    return std::all_of(cells, cells + kCellsPerLine, [](int16_t cell) { return cell == model::kEmptyCell; });
}

bool anyConnectionHas(const int16_t* cells, int16_t bit) {
    return std::any_of(kConnectionCells.begin(), kConnectionCells.end(),
                       [&](int cell) { return (cells[cell] & bit) != 0; });
}

} // namespace

namespace model {

LineBlocks splitIntoLineBlocks(const std::array<int16_t, kLadderCells>& grid) {
    LineBlocks blocks;
    bool blockOpen = false;
    for (int line = 0; line < kLadderLines; ++line) {
        const int16_t* cells = grid.data() + line * kCellsPerLine;
        // Empty lines are skipped even inside an open block, so they neither close it nor become
        // its end.
        if (lineIsEmpty(cells))
            continue;
        if (!blockOpen) {
            // A line that links upwards while no block is open hangs from nothing and starts no block.
            if (anyConnectionHas(cells, kLinkUp))
                continue;
            // Each closed block has used up at least one line, so count is below kLadderLines here
            // and the index stays in range.
            blocks.startLine[blocks.count] = int16_t(line);
            blockOpen = true;
        }
        if (anyConnectionHas(cells, kLinkDown))
            continue;
        blocks.endLine[blocks.count] = int16_t(line);
        ++blocks.count;
        blockOpen = false;
    }
    blocks.lastBlockOpen = blockOpen;
    return blocks;
}

bool FindNumBlocksUsed() {
    model::OpenFileState& s = model::openFileState();
    const model::LineBlocks blocks = model::splitIntoLineBlocks(model::program().LadderGrid);
    // Entries from ModelBlockCount on are not blocks: they hold 0, or the start of a block left
    // open.
    s.ModelBlockCount = blocks.count;
    s.ModelBlockStartLine = blocks.startLine;
    s.ModelBlockEndLine = blocks.endLine;
    if (s.ModelBlockCount > 0)
        return true;
    model::callIfConnected(model::windowLinks().WriteCompileDump);
    return false;
}

} // namespace model
