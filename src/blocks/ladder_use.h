#pragma once
// Where a block stands in the ladder, as its dialog shows it: in use when any contact or coil names it,
// and the coil functions with which its coils drive it (the dialog's input-status boxes).
#include <cstdint>
#include <vector>

namespace blocks {

struct LadderUse {
    bool used = false;
    std::vector<int16_t> coilFunctions;

    int coils(int16_t function) const;
};

// The use of block `block` (0-based) of the family whose contacts carry `openCode` or `closedCode` and
// whose coils carry `openCode`.
LadderUse LadderUseOf(int16_t openCode, int16_t closedCode, int block);

} // namespace blocks
