#pragma once
// The check marks of the function selector palette: a row of the palette shows one when its element occurs
// anywhere in the ladder, as a normally open or normally closed contact or as a coil. The marks are kept
// here, so that they follow every program check whether or not the palette window is there; the palette
// shows them in its CheckMark pictures.
#include "model/palette_state.h"

#include <array>
#include <cstdint>

namespace runtime {

constexpr int kPaletteRows = 16;
constexpr int16_t kAuxRelayFamily = model::kAuxRelaysFamily;

struct PaletteCheckMarks {
    // CheckMark(0..15): true while the row shows the "Check" picture.
    std::array<bool, kPaletteRows> CheckMark{};
};

PaletteCheckMarks& paletteCheckMarks();

// The element codes and the number of elements of a palette family; for the inputs (family 0) and the
// relay outputs (3) the module (0 base unit, 1 to 3 expansion modules A to C) picks the letter. Family 6
// and numbers outside the table have no elements.
struct PaletteFamilyCodes {
    int16_t openCode = 0;
    int16_t closedCode = 0;
    int16_t count = 0;
};
PaletteFamilyCodes paletteFamilyCodes(int16_t family, int16_t module);

// Sets the 16 check marks for the palette's shown family (PaletteFamily, PaletteModule; for the auxiliary
// relays the page p of the palette's VScroll1, whose rows list M16p+1 to M16p+16) and lets the palette
// show them.
void RefreshPaletteCheckMarks();

} // namespace runtime
