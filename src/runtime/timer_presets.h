#pragma once
// The timers' set points in seconds, as the run times them: the digits of TimerParams read in the unit
// of each set point.
#include <array>
#include <cstdint>

namespace runtime {

// Seconds of four set-point digits d1 d2 d3 d4 in a unit (0 SEC d1d2d3.d4, 1 MM:SS, 2 HH:MM); nothing
// for an unknown unit.
float SetPointSeconds(uint8_t unit, const std::array<uint8_t, 4>& digits, float unknownUnit);

// Recomputes TimerPreset1 and TimerPreset2 of all 16 timers from TimerParams.
void LoadTimerPresets();

} // namespace runtime
