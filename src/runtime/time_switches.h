#pragma once
// The time switches during a run, recomputed from the PC's local clock in every scan. Models 0 to 7 give
// a switch a range of days with a daily on and off time, turned here into intervals of the week (an
// off time before the on time runs over midnight into the next day); models 8 to 15 give it weekday masks
// of switch points, and the switch is in the state of the latest point at or before the moment.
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

// A moment or a switch point: a day (the weekday 1..7 for a moment, a weekday mask for a point), an hour
// and a minute.
struct SwitchPoint {
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
};

// Fills the intervals of switch i from its parameters. A day outside 1..7 stops the building; the
// switch keeps the intervals built so far.
void BuildSwitchIntervals(int i, SwitchIntervals& intervals);

// True when a switch with these on and off points is on at the moment: the kind of the latest point at
// or before it within the week (at equal times the off point is the later); with no point in the week,
// on exactly when the on time is later than the off time.
bool CompareSwitchPoints(SwitchPoint moment, SwitchPoint on, SwitchPoint off);

// The time-switch step of the scan: every switch off, then each used one set from the local date and
// time by the model's form. The clock is read once, and only when a switch is used.
void EvaluateTimeSwitches();

} // namespace runtime
