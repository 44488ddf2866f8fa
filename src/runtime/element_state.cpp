/*
 * Translates contact codes and element numbers into slots of the state image by searching
 * kElementFamilies. ElementStateIndex takes its code and operand from the grid and goes through
 * contactSlot, while GetElementState takes a 0-based number and returns the stored value.
 */
#include "runtime/element_state.h"

#include "model/program_model.h"
#include "runtime/run_state.h"

namespace runtime {

// The build stops if family M, last in the table, leaves the auxiliary relay constants: normal
// slots from 312, inverted from 312 + 64 = 376.
static_assert(kElementFamilies.back().normalBase == kAuxRelayStateFirst);
static_assert(kElementFamilies.back().invertedBase() == kAuxRelayInvertedFirst);

const ElementFamily* familyOfCode(int16_t code) {
    for (const ElementFamily& family : kElementFamilies)
        if (family.openCode == code || family.closedCode == code)
            return &family;
    return nullptr;
}

ContactSlot contactSlot(int16_t code, int16_t operand) {
    if (code == model::kJoiningLink)
        return {kJoiningLinkSlot, true};
    const ElementFamily* family = familyOfCode(code);
    if (!family)
        return {0, true};
    const int number = model::operandNumber(operand);
    if (number < 0 || number >= family->count)
        return {0, false};
    const int16_t base = code == family->openCode ? family->normalBase : family->invertedBase();
    return {int16_t(base + number), true};
}

int16_t ElementStateIndex(int16_t gridIndex) {
    // The operand is read from the next cell, so the grid's last cell is refused too.
    if (gridIndex < 0 || gridIndex + 1 >= model::kLadderCells)
        return 0;
    const auto& grid = model::program().LadderGrid;
    return runtime::contactSlot(grid[gridIndex], grid[gridIndex + 1]).slot;
}

int16_t GetElementState(int16_t code, int16_t number) {
    const runtime::ElementFamily* family = runtime::familyOfCode(code);
    if (!family || number < 0 || number >= family->count)
        return 0;
    const int base = code == family->openCode ? family->normalBase : family->invertedBase();
    return runtime::runState().ElementState[base + number];
}

} // namespace runtime
