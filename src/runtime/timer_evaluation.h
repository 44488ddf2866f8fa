#pragma once
// The timer blocks during a run. Each of the 14 modes is a small state machine over the timer's trigger
// and reset signals of this scan; time is read from the run clock, a monotonic count of hundredths of a
// second, so a timer never runs backwards or jumps when the PC's clock is set.
#include <cstdint>

namespace runtime {

// The run clock: hundredths of a second on the platform's monotonic clock.
int64_t RunClockHundredths();

// Advances every used timer by one step of its mode; a mode above 13 leaves the timer as it is.
void EvaluateTimers();

// The On-Delay mode's elapsed-time step for timer i (0-based).
void TimerElapsedTime(int i);

} // namespace runtime
