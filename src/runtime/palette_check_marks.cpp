/*
 * Works out which of the 16 palette rows get a check mark by scanning the ladder.
 * RefreshPaletteCheckMarks turns the palette's family and module into element codes, gathers the
 * used element numbers in a bitset, and copies the 16 numbers now on show into the shared marks.
 * The window is told last, so it reads finished marks.
 */
#include "runtime/palette_check_marks.h"

#include "model/palette_state.h"
#include "model/program_model.h"
#include "model/window_links.h"

#include <bitset>

namespace {

using runtime::PaletteFamilyCodes;

// Must be at least the largest count paletteFamilyCodes returns, 64 for the auxiliary relays,
// because bitset set and test throw std::out_of_range beyond it.
constexpr int kMostElements = 64;

bool isFamilyCode(int16_t code, const PaletteFamilyCodes& family) {
    return code == family.openCode || code == family.closedCode;
}

// Which elements of the family the ladder uses, by 0-based element number.
std::bitset<kMostElements> usedElements(const PaletteFamilyCodes& family) {
    std::bitset<kMostElements> used;
    const model::ProgramData& p = model::program();
    // A family without elements has both codes 0, so a cell holding 0 would match it; the count of
    // 0 then rejects every number.
    auto mark = [&](int16_t code, int16_t operand) {
        const int number = model::operandNumber(operand);
        if (isFamilyCode(code, family) && number >= 0 && number < family.count)
            used.set(std::size_t(number));
    };
    for (int line = 0; line < model::kLadderLines; ++line) {
        const int16_t* cells = &p.LadderGrid[std::size_t(line * model::kCellsPerLine)];
        // Each contact takes three cells with code and operand in the first two, so the pairs read
        // are cells 0 and 1, 3 and 4, 6 and 7.
        for (int k = 0; k < 3; ++k)
            mark(cells[3 * k], cells[3 * k + 1]);
        mark(cells[model::kCoilCodeCell], cells[model::kCoilOperandCell]);
    }
    return used;
}

// Only the auxiliary relays have more elements than rows; the palette lists one page of them.
int relayPage() {
    // Without a connected palette window the first page is assumed, so the marks can still be
    // computed.
    const model::WindowLinks& links = model::windowLinks();
    return links.PaletteVScrollValue ? links.PaletteVScrollValue() : 0;
}

} // namespace

namespace runtime {

PaletteCheckMarks& paletteCheckMarks() {
    static PaletteCheckMarks marks;
    return marks;
}

PaletteFamilyCodes paletteFamilyCodes(int16_t family, int16_t module) {
    static constexpr int16_t kInputs[] = {model::kInputI, model::kInputJ, model::kInputK, model::kInputL};
    static constexpr int16_t kOutputs[] = {model::kOutputQ, model::kOutputU, model::kOutputV,
                                           model::kOutputW};
    auto letter = [](int16_t code, int16_t count) {
        return PaletteFamilyCodes{code, int16_t(code + model::kClosedOffset), count};
    };
    // Guards the index into the two letter tables; the other families ignore the module.
    const bool moduleInRange = module >= 0 && module <= 3;
    switch (family) {
    case model::kInputsFamily:
        return moduleInRange ? letter(kInputs[module], 8) : PaletteFamilyCodes{};
    case model::kTimersFamily:
        return letter(model::kTimerT, 16);
    case model::kCountersFamily:
        return letter(model::kCounterC, 16);
    case model::kOutputsFamily:
        return moduleInRange ? letter(kOutputs[module], 4) : PaletteFamilyCodes{};
    case model::kAnalogFamily:
        return letter(model::kAnalogA, 12);
    case model::kTimeSwitchesFamily:
        return {model::kTimeSwitch, model::kTimeSwitchClosed, 16};
    case kAuxRelayFamily:
        return letter(model::kAuxRelayM, 64);
    case model::kZKeysFamily:
        return letter(model::kZKey, 4);
    case model::kTextMessagesFamily:
        return letter(model::kTextMessageX, 16);
    case model::kCompareFamily:
        return letter(model::kCompareP, 16);
    case model::kHourMetersFamily:
        return letter(model::kHourMeterH, 4);
    default:
        return {};
    }
}

void RefreshPaletteCheckMarks() {
    const model::PaletteState& palette = model::paletteState();
    runtime::PaletteCheckMarks& marks = runtime::paletteCheckMarks();
    const PaletteFamilyCodes family =
        runtime::paletteFamilyCodes(palette.PaletteFamily, palette.PaletteModule);
    const std::bitset<kMostElements> used = usedElements(family);
    // On relay page 2 first is 32, so rows 0 to 15 stand for elements 32 to 47, labelled M33 to
    // M48.
    const int first = palette.PaletteFamily == runtime::kAuxRelayFamily ? 16 * relayPage() : 0;
    for (int row = 0; row < runtime::kPaletteRows; ++row) {
        // The range test must come before used.test, which throws past 63: page 4 would start at
        // 64, and its rows simply stay unmarked. Rows beyond a short family, such as 4 to 15 for
        // the Z keys, are cleared the same way.
        const int number = first + row;
        marks.CheckMark[std::size_t(row)] =
            number >= 0 && number < family.count && used.test(std::size_t(number));
    }
    model::callIfConnected(model::windowLinks().ShowPaletteCheckMarks);
}

} // namespace runtime
