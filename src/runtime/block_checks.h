#pragma once
// The function blocks of the program: every timer, counter and hour meter that the ladder reads has its
// main input coil and no input coil twice; the presets that a run needs are non-zero; used time switches
// have both days; compare blocks compare two different counters that the ladder drives; an analog function
// block does not compare an input with itself.
namespace runtime {

void CheckTimers();
void CheckCounters();
void CheckHourMeters();
void CheckClockDays();
void CheckCompareCounters();
void CheckAnalogBlocks();

} // namespace runtime
