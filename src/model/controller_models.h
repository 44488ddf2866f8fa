#pragma once
// What a controller model code (0 to 15) says about the unit: its supply and its display. The AC models
// read no analog values; the LED-only models have no LCD, no OK key and no Z keys, and they are the ones
// whose communication parameters are set from the PC. A code outside 0 to 15 is none of them.
#include <cstdint>

namespace model {

bool isAcModel(int16_t modelCode);
bool isDcModel(int16_t modelCode);
bool isLedOnlyModel(int16_t modelCode);

} // namespace model
