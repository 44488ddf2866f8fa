#pragma once
// Which elements and blocks the ladder uses, and the rewrite of the older operand numbering.
#include "model/program_model.h"

#include <cstdint>

namespace model {

// A coil uses a block only through the block inputs of timers, counters and hour meters, in either form.
constexpr bool isBlockInputCoil(int16_t code) {
    switch (code) {
    case kCounterC:
    case kCounterCClosed:
    case kHourMeterH:
    case kHourMeterHClosed:
    case kTimerT:
    case kTimerTClosed:
        return true;
    default:
        return false;
    }
}

// Whether any contact or coil holds element `number` (0-based) under either code.
bool IsElementUsed(int16_t elementCode, int16_t closedCode, uint8_t number);
// Recomputes the used bit of every block and the used flags of the text messages from the ladder.
void MarkUsedBlocks();
// The same for a program that is not the one being edited.
void MarkUsedBlocks(ProgramData& p);
// Rewrites the older operand values of the whole grid (49..64 and 10..24).
void ConvertOldElementNumbers();

} // namespace model
