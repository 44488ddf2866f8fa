#pragma once
// The hour meters H1..H4 during a run: while enabled they accumulate an operate time, which only the
// reset-all input clears, and a maintenance time, which the reset input clears too; the contact comes
// on when the maintenance time reaches the preset. Times are whole seconds on the monotonic clock and
// stop at 99999 display units. The times outlive a run: every resume rebases them on the clock.
#include <cstdint>

namespace runtime {

// Whole seconds on the monotonic clock.
double HourMeterClockSeconds();
// The largest time, in seconds, that the unit (bits 2 and 3 of the flags) can show; unit 3, which no
// dialog stores, is read as hours.
double HourMeterCap(int unit);

void EvaluateHourMeterBlock(int meter);
// Every used hour meter, in order.
void EvaluateHourMeters();

} // namespace runtime
