/*
 * Scans the whole ladder grid of the program model for one block, noting whether a contact or coil
 * names it and which functions its coils have; each call scans afresh.
 */
#include "blocks/ladder_use.h"

#include "model/program_model.h"

#include <algorithm>

namespace blocks {

int LadderUse::coils(int16_t function) const {
    return int(std::count(coilFunctions.begin(), coilFunctions.end(), function));
}

LadderUse LadderUseOf(int16_t openCode, int16_t closedCode, int block) {
    const auto& grid = model::program().LadderGrid;
    const auto operand = int16_t(model::kOperandBase + block);
    LadderUse use;
    for (int line = 0; line < model::kLadderLines; ++line) {
        const std::size_t start = std::size_t(line * model::kCellsPerLine);
        // A line's contacts begin at cells 0, 3 and 6, each with its code followed by its operand.
        for (std::size_t contact : {0u, 3u, 6u}) {
            const int16_t code = grid[start + contact];
            if ((code == openCode || code == closedCode) && grid[start + contact + 1] == operand)
                use.used = true;
        }
        if (grid[start + model::kCoilCodeCell] != openCode ||
            grid[start + model::kCoilOperandCell] != operand)
            continue;
        use.used = true;
        // One entry per coil, duplicates kept, so coils() can count them.
        use.coilFunctions.push_back(grid[start + model::kCoilFunctionCell]);
    }
    return use;
}

} // namespace blocks
