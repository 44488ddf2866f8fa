#include "model/line_blocks.h"

#include "model/open_file_state.h"
#include "model/program_model.h"
#include "shell/window_links.h"

#include <algorithm>
#include <array>

namespace {

using model::kCellsPerLine;

constexpr std::array kConnectionCells = {2, 5, 8};
constexpr int16_t kLinkUp = 2;
constexpr int16_t kLinkDown = 8;

const int16_t* lineCells(int line) {
    return model::program().LadderGrid.data() + line * kCellsPerLine;
}

bool lineIsEmpty(int line) {
    const int16_t* cells = lineCells(line);
    return std::all_of(cells, cells + kCellsPerLine, [](int16_t cell) { return cell == model::kEmptyCell; });
}

bool anyConnectionHas(int line, int16_t bit) {
    const int16_t* cells = lineCells(line);
    return std::any_of(kConnectionCells.begin(), kConnectionCells.end(),
                       [&](int cell) { return (cells[cell] & bit) != 0; });
}

} // namespace

namespace MainFrame {

// A line that links upwards while no block is open hangs from nothing above it and starts no block; an
// empty line neither starts nor ends one.
bool FindNumBlocksUsed() {
    model::OpenFileState& s = model::openFileState();
    s.ModelBlockCount = 0;
    bool blockOpen = false;
    for (int line = 0; line < model::kLadderLines; ++line) {
        if (lineIsEmpty(line))
            continue;
        if (!blockOpen) {
            if (anyConnectionHas(line, kLinkUp))
                continue;
            s.ModelBlockStartLine[s.ModelBlockCount] = int16_t(line);
            blockOpen = true;
        }
        if (anyConnectionHas(line, kLinkDown))
            continue;
        s.ModelBlockEndLine[s.ModelBlockCount] = int16_t(line);
        ++s.ModelBlockCount;
        blockOpen = false;
    }
    if (s.ModelBlockCount > 0)
        return true;
    shell::callIfConnected(shell::windowLinks().WriteCompileDump);
    return false;
}

} // namespace MainFrame
