#pragma once
// Line blocks: runs of ladder lines joined by vertical links, which the compiler and the simulator treat
// as one unit each.
#include "model/program_model.h"

#include <array>
#include <cstdint>

namespace model {

struct LineBlocks {
    int16_t count = 0;
    std::array<int16_t, kLadderLines> startLine{};
    std::array<int16_t, kLadderLines> endLine{};
    // A block was still open after the last line: it is not counted, but its start is startLine[count].
    bool lastBlockOpen = false;
};

// The line blocks of a grid. A block opens on a non-empty line that hangs from nothing above and closes
// on the first non-empty line that links nothing below; a block still open after the last line is not
// counted.
LineBlocks splitIntoLineBlocks(const std::array<int16_t, kLadderCells>& grid);

// Finds the extents of every line block into ModelBlockCount, ModelBlockStartLine and ModelBlockEndLine.
// True when there is at least one; with none, the compile dump is written for the empty program.
bool FindNumBlocksUsed();

} // namespace model
