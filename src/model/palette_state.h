#pragma once
// The function selector palette's choice: the element that a click on a cell places. It lives below the
// windows because the file commands reset it and the program check reads it, palette window or not.
#include <cstdint>

namespace model {

constexpr int16_t kNoTool = 100;

// The element families the palette offers, by the number its family buttons and PaletteFamily carry.
enum PaletteFamily : int16_t {
    kInputsFamily = 0,
    kTimersFamily = 1,
    kCountersFamily = 2,
    kOutputsFamily = 3,
    kAnalogFamily = 4,
    kTimeSwitchesFamily = 5,
    kAuxRelaysFamily = 7,
    kZKeysFamily = 8,
    kTextMessagesFamily = 9,
    kCompareFamily = 10,
    kHourMetersFamily = 11,
};

struct PaletteState {
    int16_t SelectedTool = kNoTool;
    int16_t ToolElementCode = 0;
    int16_t ToolOperand = 0;
    int16_t PaletteFamily = 0;
    int16_t PaletteModule = 0; // 0 base unit, 1 to 3 expansion modules A to C
};

PaletteState& paletteState();

} // namespace model
