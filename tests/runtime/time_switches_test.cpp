// Time switches during a run, read from a fake local clock: the day-range form of models 0 to 7 and
// the weekday masks of models 8 to 15, across midnight and the week.
#include "runtime/time_switches.h"

#include "platform/clock.h"
#include "runtime/run_state.h"
#include "runtime/scan_runner.h"
#include "support/ladder_drawing.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cstdlib>
#include <string>

namespace {

// 2027-01-04 is a Monday.
QDateTime at(int weekday, int hour, int minute) {
    // Weekday 1 gives 4 January and weekday 7 gives Sunday 10 January, so a case stays inside one
    // Monday-to-Sunday week. No time spec is given, so the moment is local time.
    return QDateTime(QDate(2027, 1, 3 + weekday), QTime(hour, minute));
}

// One moment in a week and the state expected then. The rows fill it by position, so the member
// order is part of the table's format.
struct SwitchCase {
    const char* name;
    int16_t controllerModel;
    // In the mask rows the second and third bytes are weekday bit masks for the on point and the
    // off point instead of days: Monday is 1, Tuesday 2 and Sunday 64.
    std::array<uint8_t, 7> params; // flags, on day, off day, on hour, on minute, off hour, off minute
    int weekday, hour, minute;
    // Kept as 0 or 1, so that 1 - on is the opposite state.
    int on;
};

// The fake clock is process-wide state, so TearDown puts the real one back before another test
// reads the time.
class TimeSwitches : public testing::TestWithParam<SwitchCase> {
  protected:
    void SetUp() override { scanning::prepareFreshProgram(); }
    void TearDown() override { platform::useRealClock(); }
};

TEST_P(TimeSwitches, StateAtTheMoment) {
    const SwitchCase& c = GetParam();
    model::program().ControllerModel = c.controllerModel;
    // The third switch is used instead of the first, so an evaluation that ignored the switch
    // index would miss the slots checked below.
    model::program().TimeSwitchParams[2] = c.params;
    platform::setFakeClock(at(c.weekday, c.hour, c.minute));
    // The slot starts with the opposite of the expected state; an evaluation that writes nothing
    // fails in both directions.
    runtime::runState().ElementState[136 + 2] = 1 - c.on;
    runtime::EvaluateTimeSwitches();
    EXPECT_EQ(runtime::runState().ElementState[136 + 2], c.on);
    // The slots from 152 mirror those from 136 with the inverse state, and both must be written by
    // the same call.
    EXPECT_EQ(runtime::runState().ElementState[152 + 2], 1 - c.on);
}

// The numbers follow Qt's day of the week, Monday 1 to Sunday 7. Wednesday has no name here, so
// the last mask row writes it as 3.
constexpr int Mon = 1, Tue = 2, Fri = 5, Sat = 6, Sun = 7;

// On minutes count as on and off minutes as off: with 8:00 to 17:00, 16:59 gives 1 and 17:00 gives
// 0. An overnight interval belongs to the day it starts on, so Monday to Friday 22:00 to 6:00 is
// on at Saturday 5:59 but off at Monday 5:00. Equal times last a full day in the day-range form,
// while in the mask form the off point wins. With both masks empty, the last row is on at 3:00
// because its on time, 18:00, is later than its off time, 6:00.
const SwitchCase kSwitchCases[] = {
    {"WorkdaysOnAtTheOnMinute", 0, {1, Mon, Fri, 8, 0, 17, 0}, Mon, 8, 0, 1},
    {"WorkdaysOnUpToTheMinuteBeforeOff", 0, {1, Mon, Fri, 8, 0, 17, 0}, Fri, 16, 59, 1},
    {"WorkdaysOffAtTheOffMinute", 0, {1, Mon, Fri, 8, 0, 17, 0}, Fri, 17, 0, 0},
    {"WorkdaysOffBeforeTheOnMinute", 0, {1, Mon, Fri, 8, 0, 17, 0}, Tue, 7, 59, 0},
    {"WorkdaysOffAtTheWeekend", 0, {1, Mon, Fri, 8, 0, 17, 0}, Sat, 10, 0, 0},
    {"OvernightRunsIntoTheDayAfterTheRange", 0, {1, Mon, Fri, 22, 0, 6, 0}, Sat, 5, 59, 1},
    {"OvernightNotIntoTheFirstDayOfTheRange", 0, {1, Mon, Fri, 22, 0, 6, 0}, Mon, 5, 0, 0},
    {"OvernightOnBeforeMidnight", 0, {1, Mon, Fri, 22, 0, 6, 0}, Fri, 23, 59, 1},
    {"SundayOvernightContinuesIntoMonday", 0, {1, Sun, Sun, 22, 0, 6, 0}, Mon, 5, 59, 1},
    {"ARangeThatWrapsCoversTheWeekend", 0, {1, Sat, Tue, 8, 0, 17, 0}, Sun, 12, 0, 1},
    {"ARangeThatWrapsEndsOnItsLastDay", 0, {1, Sat, Tue, 8, 0, 17, 0}, Fri, 12, 0, 0},
    {"OnlyDay1WorksOnThatDay", 0, {1, Tue, 0, 8, 0, 17, 0}, Tue, 9, 0, 1},
    {"OnlyDay1NotOnOthers", 0, {1, Tue, 0, 8, 0, 17, 0}, Mon, 9, 0, 0},
    {"NoDayNeverOn", 0, {1, 0, 0, 8, 0, 17, 0}, Mon, 9, 0, 0},
    {"EqualTimesAreOnForADay", 0, {1, Mon, Mon, 12, 0, 12, 0}, Tue, 11, 59, 1},
    {"EqualTimesEndAtTheOnTimeNextDay", 0, {1, Mon, Mon, 12, 0, 12, 0}, Tue, 12, 0, 0},
    {"ADayOutsideTheWeekBuildsNothing", 0, {1, 9, 9, 0, 0, 23, 59}, Mon, 12, 0, 0},
    {"AnUnusedSwitchStaysOff", 0, {0, Mon, Sun, 0, 0, 23, 59}, Mon, 12, 0, 0},
    {"AModelOutsideBothFormsLeavesItOff", 16, {1, Mon, Sun, 0, 0, 23, 59}, Mon, 12, 0, 0},
    {"MaskOnAtTheOnPoint", 8, {1, 1, 1, 8, 0, 17, 0}, Mon, 8, 0, 1},
    {"MaskOnBeforeTheOffPoint", 8, {1, 1, 1, 8, 0, 17, 0}, Mon, 16, 59, 1},
    {"MaskOffBeforeTheOnPoint", 8, {1, 1, 1, 8, 0, 17, 0}, Mon, 7, 59, 0},
    {"MaskOffAtTheOffPoint", 8, {1, 1, 1, 8, 0, 17, 0}, Mon, 17, 0, 0},
    {"MaskOffOnAnotherDay", 8, {1, 1, 1, 8, 0, 17, 0}, Tue, 10, 0, 0},
    {"MaskOvernightOnAfterMidnight", 9, {1, 1, 2, 22, 0, 6, 0}, Tue, 5, 59, 1},
    {"MaskOvernightOffAtItsOffPoint", 9, {1, 1, 2, 22, 0, 6, 0}, Tue, 6, 0, 0},
    {"MaskOvernightOnBeforeMidnight", 9, {1, 1, 2, 22, 0, 6, 0}, Mon, 23, 59, 1},
    {"MaskSundayOnRunsIntoMonday", 15, {1, 64, 1, 20, 0, 7, 0}, Mon, 6, 59, 1},
    {"MaskOffPointWinsATie", 8, {1, 1, 1, 12, 0, 12, 0}, Mon, 12, 0, 0},
    {"NoMaskOnWhenTheOnTimeIsLater", 8, {1, 0, 0, 18, 0, 6, 0}, 3, 3, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Moments, TimeSwitches, testing::ValuesIn(kSwitchCases),
                         [](const testing::TestParamInfo<SwitchCase>& info) {
                             // The case name becomes the test name's suffix, so it has to be
                             // unique in the table and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

// Friday to Sunday, 22:30 to 6:15, is cut at midnight, since an interval is stored under one
// weekday. The second piece goes to the next day, and Sunday's goes round to Monday.
TEST(SwitchIntervals, AnOvernightRangeAddsTheMorningToTheFollowingDays) {
    scanning::prepareFreshProgram();
    model::program().TimeSwitchParams[0] = {1, Fri, Sun, 22, 30, 6, 15};
    runtime::SwitchIntervals intervals;
    runtime::BuildSwitchIntervals(0, intervals);
    // Index 0 is Monday. Friday has its evening alone, Saturday and Sunday have a morning and an
    // evening, and Monday has the morning left over from Sunday: 1, 0, 0, 0, 1, 2, 2.
    EXPECT_EQ(intervals.SwitchIntervalCount, (std::array<int16_t, 7>{1, 0, 0, 0, 1, 2, 2}));
    EXPECT_EQ(intervals.SwitchOnMinutes[0][0], 0);
    EXPECT_EQ(intervals.SwitchOffMinutes[0][0], 6 * 60 + 15);
    EXPECT_EQ(intervals.SwitchOnMinutes[4][0], 22 * 60 + 30);
    // 1440 is the end of the day in minutes. As the off minute is exclusive, 23:59 still falls
    // inside the evening piece.
    EXPECT_EQ(intervals.SwitchOffMinutes[4][0], 1440);
    // The days of the range in order, in the 1 to 7 numbering, unlike the zero-based day index of
    // the interval arrays.
    EXPECT_EQ((std::array<int16_t, 3>{intervals.WeekdaySequence[0], intervals.WeekdaySequence[1],
                                      intervals.WeekdaySequence[2]}),
              (std::array<int16_t, 3>{Fri, Sat, Sun}));
}

// The two-minute interval from Sunday 23:59 to Monday 0:01 lies half in each day, so both halves
// and the join at midnight are sampled.
TEST(SwitchesInAScan, TheSwitchFollowsTheClockAcrossMidnight) {
    scanning::prepareFreshProgram();
    model::program().TimeSwitchParams[0] = {1, Sun, Sun, 23, 59, 0, 1};
    // The runner supplies the starting moment; it is not started, and the loop calls the
    // evaluation itself.
    scanning::ScanRunner runner(at(Sun, 23, 58));
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        runtime::EvaluateTimeSwitches();
        seen.push_back(runtime::runState().ElementState[136]);
        // The clock moves after the sample is taken, so the four samples are at 23:58, 23:59, 0:00
        // and 0:01, which gives 0, 1, 1, 0.
        platform::advanceFakeClock(60 * 1000);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 0}));
}

// A run whose zone or clock changes while it goes on: S1 drives Q1, and the run scans every 50 ms from a
// moment given in UTC under the real zone reading (TZ as the case sets it). At `eventMs` of run time the
// clock is set by `clockSetMs` or TZ becomes `tzAfter`; the switch and Q1 must change at the first scan
// at or after `flipMs`, and at no other.
struct ZoneChangeCase {
    const char* name;
    const char* tz;
    QDateTime startUtc;
    std::array<uint8_t, 7> params;
    // -1 means no event: the first scan's window begins above 0, so the value matches no scan.
    int64_t eventMs = -1;
    // A signed offset in milliseconds for the fake clock; negative values set it back. Rows that
    // change TZ leave it at 0.
    int64_t clockSetMs = 0;
    // Null leaves TZ alone, so a row can change the clock without changing the zone.
    const char* tzAfter = nullptr;
    int64_t flipMs = 0;
    // The state up to the flip. The state afterwards is its opposite, so a row describes exactly
    // one change.
    int before = 0;
};

// GoogleTest finds this by argument-dependent lookup and names the row in a failure instead of
// dumping the bytes of the struct.
void PrintTo(const ZoneChangeCase& c, std::ostream* out) {
    *out << c.name;
}

// POSIX rule, where the sign is reversed: CET-1 is one hour ahead of UTC. Summer time runs from
// the last Sunday of March at 2:00, the default hour, to the last Sunday of October at 3:00 local
// time.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// The spec is UTC explicitly, so the start moment does not shift with the TZ a case sets.
QDateTime utc(int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(2027, month, day), QTime(hour, minute, second), Qt::UTC);
}

// The test environment puts TZ back before the next test.
class TimeSwitchesInARun : public testing::TestWithParam<ZoneChangeCase> {
  protected:
    void SetUp() override { scanning::prepareFreshProgram(); }
};

TEST_P(TimeSwitchesInARun, SwitchOnTheMinuteOfTheNewZoneOrClock) {
    const ZoneChangeCase& c = GetParam();
    // Set before the runner is built and started, so that the run begins in the case's zone.
    setenv("TZ", c.tz, 1);
    // Switch 1 is the only contact on the rung, so Q1 shows whether the ladder sees the new state
    // in the same scan as the switch.
    drawing::draw(
        0, drawing::rung({model::kCoilStateChange, drawing::Q(1)}, drawing::element(model::kTimeSwitch, 1)));
    model::program().TimeSwitchParams[0] = c.params;
    scanning::ScanRunner runner(c.startUtc);
    ASSERT_TRUE(runner.start());
    // 30 seconds at 50 ms are 600 scans, long enough after the latest flip, at 20 s, to catch a
    // switch that changes back.
    constexpr int64_t kStepMs = 50, kRunMs = 30 * 1000;
    for (int64_t t = kStepMs; t <= kRunMs; t += kStepMs) {
        SCOPED_TRACE(testing::Message() << "run time " << t << " ms");
        // The window is open below and closed above, so an event time matches one scan: 20000
        // matches t = 20000 but not t = 20050.
        const bool event = c.eventMs > t - kStepMs && c.eventMs <= t;
        // The change is made from inside the scan through its callback, and that same scan must
        // already show it, as rows with equal event and flip times demand.
        const scanning::ScanRecord r = runner.scan({kStepMs, 0, [&] {
                                                        if (event && c.tzAfter)
                                                            setenv("TZ", c.tzAfter, 1);
                                                        // Runs for TZ events too, where it sets an offset of
                                                        // 0.
                                                        if (event)
                                                            platform::setFakeClockAhead(c.clockSetMs);
                                                    }});
        const int expected = t >= c.flipMs ? 1 - c.before : c.before;
        // A fatal assertion ends the run at the first wrong scan; otherwise one late flip could
        // report hundreds of failures.
        ASSERT_EQ(r.timeSwitch(1), expected);
        ASSERT_EQ(r.Q(1), expected);
    }
}

// In March 00:59:50 UTC is 1:59:50 local, and ten seconds later the clock jumps to 3:00, the on
// time. In October 2:59:50 falls back to 2:00 after ten seconds. For the TZ rows 12:00 UTC is
// 13:00 in winter Central Europe. 182 days are 26 whole weeks, so 4 January becomes 5 July, still
// a Monday, and 11:00 UTC moves from 12:00 to 13:00 local. Setting ahead 40 s at 12:59:25 gives
// 13:00:05; setting back 120 s at 13:00:15 gives 12:58:15, which stays off until the run ends.
const ZoneChangeCase kZoneChanges[] = {
    // 2027-03-28 and 2027-10-31 are the last Sundays of March and October.
    {"DaylightSavingStartsAtThreeOClock",
     kCentralEurope,
     utc(3, 28, 0, 59, 50),
     {1, Sun, Sun, 3, 0, 3, 30},
     -1,
     0,
     nullptr,
     10000,
     0},
    {"DaylightSavingEndsAtThreeOClock",
     kCentralEurope,
     utc(10, 31, 0, 59, 50),
     {1, Sun, Sun, 2, 0, 2, 30},
     -1,
     0,
     nullptr,
     10000,
     0},
    {"TzChangesInTheMiddleOfAMinute",
     "UTC0",
     utc(1, 4, 12, 0, 10),
     {1, Mon, Mon, 13, 0, 14, 0},
     20000,
     0,
     kCentralEurope,
     20000,
     0},
    {"TzChangesBack",
     kCentralEurope,
     utc(1, 4, 12, 0, 10),
     {1, Mon, Mon, 13, 0, 14, 0},
     20000,
     0,
     "UTC0",
     20000,
     1},
    {"TheClockIsSetIntoSummerTime",
     kCentralEurope,
     utc(1, 4, 11, 0, 10),
     {1, Mon, Mon, 13, 0, 14, 0},
     5000,
     int64_t(182) * 24 * 3600 * 1000,
     nullptr,
     5000,
     0},
    {"TheClockIsSetBackIntoWinterTime",
     kCentralEurope,
     utc(7, 5, 11, 0, 10),
     {1, Mon, Mon, 13, 0, 14, 0},
     5000,
     -int64_t(182) * 24 * 3600 * 1000,
     nullptr,
     5000,
     1},
    {"TheClockIsSetBackMinutes",
     kCentralEurope,
     utc(1, 4, 12, 0, 10),
     {1, Mon, Mon, 13, 0, 14, 0},
     5000,
     -120 * 1000,
     nullptr,
     5000,
     1},
    {"TheClockIsSetAheadSeconds",
     kCentralEurope,
     utc(1, 4, 11, 59, 20),
     {1, Mon, Mon, 13, 0, 14, 0},
     5000,
     40 * 1000,
     nullptr,
     5000,
     0},
};

INSTANTIATE_TEST_SUITE_P(ZoneAndClock, TimeSwitchesInARun, testing::ValuesIn(kZoneChanges),
                         [](const testing::TestParamInfo<ZoneChangeCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
