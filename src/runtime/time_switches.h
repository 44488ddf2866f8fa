#pragma once
// The time switches during a run, recomputed from the PC's local clock in every scan. Models 0 to 7 give
// a switch a range of days with a daily on and off time, turned here into intervals of the week (an
// off time before the on time runs over midnight into the next day); models 8 to 15 give it weekday masks
// of switch points, and the switch is in the state of the latest point at or before the moment.
#include "runtime/time_switch_eval.h"

#include <array>
#include <cstdint>

namespace runtime {

// Intervals of one switch, per weekday (index 0 Monday .. 6 Sunday): start minute inclusive, end minute
// exclusive, counted from midnight.
struct SwitchIntervals {
    std::array<int16_t, 7> SwitchIntervalCount{};
    std::array<std::array<int16_t, 8>, 7> SwitchOnMinutes{};
    std::array<std::array<int16_t, 8>, 7> SwitchOffMinutes{};
    // The weekdays from Day 1 to Day 2, 1 Monday .. 7 Sunday.
    std::array<int16_t, 8> WeekdaySequence{};
};

// Fills the intervals of switch i from its parameters. A day outside 1..7 stops the building; the
// switch keeps the intervals built so far.
void BuildSwitchIntervals(int i, SwitchIntervals& intervals);

// The time-switch step of the scan: every switch off, then each used one set from the local date and
// time by the model's form. The clock is read once, and only when a switch is used; the zone is asked
// again only when it may have changed (platform::localWallClock).
void EvaluateTimeSwitches();

} // namespace runtime
