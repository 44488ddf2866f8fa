/*
 * Derives from the ladder grid which blocks are in use. MarkUsedBlocks clears the old marks, then
 * markFromLadder reads contacts, coils and text-message coils in three passes and hands each code
 * and operand to the marker of its table. IsElementUsed searches the grid itself and does not
 * depend on those marks. ConvertOldElementNumbers changes the operands that the others read, so an
 * older program needs it before it is marked.
 */
#include "model/block_usage.h"

#include "model/program_model.h"

namespace {

using model::ProgramData;

// The grid is one flat array, line after line; neither index is checked, so the caller keeps both
// in range.
int cellAt(const ProgramData& p, int line, int cell) {
    return p.LadderGrid[line * model::kCellsPerLine + cell];
}

bool isEither(int value, int code, int closedCode) {
    return value == code || value == closedCode;
}

// Sets the used bit of block n; false when n lies outside the table, which ends the marking pass.
template <typename Table> bool markUsed(Table& table, int n) {
    if (n < 0 || n >= int(table.size()))
        return false;
    table[n][0] |= model::kBlockUsedBit;
    return true;
}

bool markTextMessage(ProgramData& p, int n) {
    if (n < 0 || n >= model::kTextMessages)
        return false;
    p.TextMessageFlags[n] = 1;
    return true;
}

// A compare block also uses the counters it compares: the first always, the second only while bit 3 of
// its flags is clear.
bool markCompareBlock(ProgramData& p, int n) {
    if (!markUsed(p.CompareParams, n))
        return false;
    // One byte names both counters by 0-based index: 0x21 marks index 1 (C2) as the first and
    // index 2 (C3) as the second. The results of markUsed are ignored because a nibble cannot
    // exceed 15 and the counter table has 16 blocks.
    const uint8_t counters = p.CompareParams[n][6];
    markUsed(p.CounterParams, counters & 0x0F);
    if (!(p.CompareParams[n][0] & 0x08))
        markUsed(p.CounterParams, counters >> 4);
    return true;
}

bool markContact(ProgramData& p, int code, int n) {
    switch (code) {
    case model::kAnalogA:
    case model::kAnalogAClosed:
        return markUsed(p.AnalogParams, n);
    case model::kCounterC:
    case model::kCounterCClosed:
        return markUsed(p.CounterParams, n);
    case model::kHourMeterH:
    case model::kHourMeterHClosed:
        return markUsed(p.HourMeterParams, n);
    case model::kTimerT:
    case model::kTimerTClosed:
        return markUsed(p.TimerParams, n);
    case model::kTimeSwitch:
    case model::kTimeSwitchClosed:
        return markUsed(p.TimeSwitchParams, n);
    case model::kTextMessageX:
        return markTextMessage(p, n);
    case model::kCompareP:
    case model::kComparePClosed:
        return markCompareBlock(p, n);
    // A code without a block counts as success, since false would end the whole pass.
    default:
        return true;
    }
}

// Coils of other kinds are accepted unmarked; text-message coils are among them and get their own
// pass in markFromLadder.
bool markCoil(ProgramData& p, int code, int n) {
    return !model::isBlockInputCoil(int16_t(code)) || markContact(p, code, n);
}

// Only the used bit is cleared, because the same byte also holds settings of the block, such as a
// counter's decimal position.
template <typename Table> void clearUsedBits(Table& table) {
    for (auto& block : table)
        block[0] &= uint8_t(~model::kBlockUsedBit);
}

// Contact k has its code in cell 3k and its operand in the next: cells 0 and 1, 3 and 4, 6 and 7.
// All contacts are read before any coil, so a bad contact number even on the last line leaves the
// coils unmarked.
bool markFromLadder(ProgramData& p) {
    for (int line = 0; line < model::kLadderLines; ++line)
        for (int k = 0; k < 3; ++k)
            if (!markContact(p, cellAt(p, line, 3 * k), model::operandNumber(cellAt(p, line, 3 * k + 1))))
                return false;
    for (int line = 0; line < model::kLadderLines; ++line)
        if (!markCoil(p, cellAt(p, line, model::kCoilCodeCell),
                      model::operandNumber(cellAt(p, line, model::kCoilOperandCell))))
            return false;
    for (int line = 0; line < model::kLadderLines; ++line)
        if (cellAt(p, line, model::kCoilCodeCell) == model::kTextMessageX &&
            !markTextMessage(p, model::operandNumber(cellAt(p, line, model::kCoilOperandCell))))
            return false;
    return true;
}

} // namespace

namespace model {

bool IsElementUsed(int16_t elementCode, int16_t closedCode, uint8_t number) {
    const ProgramData& p = model::program();
    for (int line = 0; line < model::kLadderLines; ++line)
        for (int k = 0; k < 3; ++k)
            if (isEither(cellAt(p, line, 3 * k), elementCode, closedCode) &&
                model::operandNumber(cellAt(p, line, 3 * k + 1)) == number)
                return true;
    for (int line = 0; line < model::kLadderLines; ++line)
        if (isEither(cellAt(p, line, model::kCoilCodeCell), elementCode, closedCode) &&
            model::operandNumber(cellAt(p, line, model::kCoilOperandCell)) == number)
            return true;
    return false;
}

void MarkUsedBlocks() {
    MarkUsedBlocks(model::program());
}

void MarkUsedBlocks(ProgramData& p) {
    // Clearing comes first so that a block whose last contact or coil was removed loses its mark.
    clearUsedBits(p.TimerParams);
    clearUsedBits(p.CounterParams);
    clearUsedBits(p.AnalogParams);
    clearUsedBits(p.CompareParams);
    clearUsedBits(p.HourMeterParams);
    clearUsedBits(p.TimeSwitchParams);
    p.TextMessageFlags.fill(0);
    // A number outside its table ends the pass where it stands; what was marked before stays marked.
    markFromLadder(p);
}

void ConvertOldElementNumbers() {
    for (int16_t& cell : model::program().LadderGrid) {
        // 49 to 64 become 210 to 225, and 10 to 24 become 170 to 184. The results lie outside both
        // old ranges, so a second run changes nothing.
        if (cell >= 49 && cell <= 64)
            cell = int16_t(cell + 161);
        else if (cell >= 10 && cell <= 24)
            cell = int16_t(cell + 160);
    }
}

} // namespace model
