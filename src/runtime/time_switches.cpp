/*
 * Works out whether each used time switch is on at the current local minute and writes the answer,
 * with its complement, into the element states. EvaluateTimeSwitches first sets every switch off,
 * then reads the clock once and picks one of two tests by controller model. Weekday masks go to
 * CompareSwitchPoints; day ranges are looked up in the intervals that DecodedTimeSwitches
 * supplies. BuildSwitchIntervals makes such intervals from the parameters of one switch.
 */
#include "runtime/time_switches.h"

#include "model/block_fields.h"
#include "model/program_model.h"
#include "platform/clock.h"
#include "runtime/run_state.h"
#include "runtime/scan_tables.h"

#include <QDateTime>

namespace runtime {
namespace {

constexpr int kSwitchStateFirst = 136;
constexpr int kSwitchInvertedFirst = 152;
constexpr int kMinutesPerDay = 1440;

using Params = std::array<uint8_t, model::kTimeSwitchFields>;

bool isValidWeekday(int d) {
    return d >= 1 && d <= 7;
}

int weekdayAfter(int d) {
    return d == 7 ? 1 : d + 1;
}

// False when the weekday has no table or its table is full.
bool appendInterval(SwitchIntervals& intervals, int weekday, int on, int off) {
    if (!isValidWeekday(weekday))
        return false;
    int16_t& count = intervals.SwitchIntervalCount[weekday - 1];
    if (count >= 8)
        return false;
    intervals.SwitchOnMinutes[weekday - 1][count] = int16_t(on);
    intervals.SwitchOffMinutes[weekday - 1][count] = int16_t(off);
    ++count;
    return true;
}

// The end is exclusive, so an interval up to 1440 still covers 23:59, minute 1439. The weekday
// must be 1 to 7, as it indexes the tables unchecked.
bool isOnInIntervals(const SwitchIntervals& intervals, int weekday, int minute) {
    const int d = weekday - 1;
    for (int k = 0; k < intervals.SwitchIntervalCount[d]; ++k)
        if (intervals.SwitchOnMinutes[d][k] <= minute && minute < intervals.SwitchOffMinutes[d][k])
            return true;
    return false;
}

void writeSwitch(int i, bool on) {
    auto& state = runState().ElementState;
    state[kSwitchStateFirst + i] = on ? 1 : 0;
    state[kSwitchInvertedFirst + i] = on ? 0 : 1;
}

bool isUsed(const Params& p) {
    return p[model::TimeSwitchField::Flags] & model::kBlockUsedBit;
}

bool usesWeekdayMasks(int16_t model) {
    return model >= 8 && model <= 15;
}

bool usesDayRanges(int16_t model) {
    return model >= 0 && model <= 7;
}

bool isOnByWeekdayMasks(const Params& p, SwitchPoint moment) {
    namespace F = model::TimeSwitchField;
    return CompareSwitchPoints(moment, {p[F::OnDays], p[F::OnHour], p[F::OnMinute]},
                               {p[F::OffDays], p[F::OffHour], p[F::OffMinute]});
}

} // namespace

void BuildSwitchIntervals(int i, SwitchIntervals& intervals) {
    namespace F = model::TimeSwitchField;
    const Params& p = model::program().TimeSwitchParams[i];
    intervals.SwitchIntervalCount.fill(0);
    int a = p[F::OnDays];
    int b = p[F::OffDays];
    // A day left at 0 takes the value of the other, so a single given day makes a range of one
    // day.
    if (b == 0)
        b = a;
    if (a == 0)
        a = b;
    // A range that runs past Sunday gets 7 added: 6 to 2 gives 2 - 6 + 1 + 7 = 4 days, namely 6,
    // 7, 1 and 2.
    int n = a == 0 && b == 0 ? 0 : b - a + 1 + (b < a ? 7 : 0);
    for (int k = 0, d = a; k < n; ++k, d = weekdayAfter(d)) {
        if (k >= int(intervals.WeekdaySequence.size()))
            return;
        intervals.WeekdaySequence[k] = int16_t(d);
    }
    const int on = p[F::OnHour] * 60 + p[F::OnMinute];
    const int off = p[F::OffHour] * 60 + p[F::OffMinute];
    for (int k = 0; k < n; ++k) {
        const int w = intervals.WeekdaySequence[k];
        // On at 22:00 and off at 06:00 for day 5 become 1320 to 1440 on day 5 and 0 to 360 on day
        // 6. Equal times also take the second path and cover 24 hours.
        if (on < off) {
            if (!appendInterval(intervals, w, on, off))
                return;
        } else if (!appendInterval(intervals, w, on, kMinutesPerDay) ||
                   !appendInterval(intervals, weekdayAfter(w), 0, off)) {
            return;
        }
    }
}

void EvaluateTimeSwitches() {
    bool anyUsed = false;
    for (int i = 0; i < model::kTimeSwitches; ++i) {
        // A used switch keeps this off state when the controller model lies outside 0 to 15.
        writeSwitch(i, false);
        anyUsed = anyUsed || isUsed(model::program().TimeSwitchParams[i]);
    }
    if (!anyUsed)
        return;
    runState().ClockRead = true;
    // One reading serves all switches, so they are judged at the same moment; seconds are dropped.
    const QDateTime now = platform::localWallClock();
    const int16_t controllerModel = model::program().ControllerModel;
    const int weekday = now.date().dayOfWeek();
    const int hour = now.time().hour();
    const int minute = now.time().minute();
    const auto& switches = model::program().TimeSwitchParams;
    const TimeSwitchTable& intervals = DecodedTimeSwitches();
    for (int i = 0; i < model::kTimeSwitches; ++i) {
        if (!isUsed(switches[i]))
            continue;
        if (usesWeekdayMasks(controllerModel))
            writeSwitch(i,
                        isOnByWeekdayMasks(switches[i], {uint8_t(weekday), uint8_t(hour), uint8_t(minute)}));
        else if (usesDayRanges(controllerModel))
            writeSwitch(i, isOnInIntervals(intervals[i], weekday, hour * 60 + minute));
    }
}

} // namespace runtime
