#pragma once
// The function selector palette's choice: the element that a click on a cell places. It lives below the
// windows because the file commands reset it and the program check reads it, palette window or not.
#include <cstdint>

namespace model {

constexpr int16_t kNoTool = 100;

struct PaletteState {
    int16_t SelectedTool = kNoTool;
    int16_t ToolElementCode = 0;
    int16_t ToolOperand = 0;
    int16_t PaletteFamily = 0;
    int16_t PaletteModule = 0; // 0 base unit, 1 to 3 expansion modules A to C
};

PaletteState& paletteState();

} // namespace model
