/*
 * Tests the weekly time switches: whether the output is on at a given moment, the helpers that
 * shift day masks and turn them into text and back, and the conversion of day ranges into masks.
 * The conversion works in place on the shared model::program(), so those tests replace the whole
 * program before they fill in a switch. The last test joins the two halves by feeding converted
 * fields to CompareSwitchPoints.
 */
#include "runtime/time_switch_eval.h"

#include "model/program_model.h"
#include "model/run_time_error.h"

#include <gtest/gtest.h>

namespace {

using runtime::CompareSwitchPoints;
using runtime::SwitchPoint;

// Switch points hold days as bits, moments as numbers from 1 to 7; day d has the bit 1 << (d - 1),
// so Wednesday is day 3 and mask 4.
constexpr uint8_t Mon = 1, Tue = 2, Wed = 4, Sun = 64;
enum Day : uint8_t { Monday = 1, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday };

// The end of a day may be given as 24:00, which must read the same as 0:00 of the next day.
struct Moment {
    uint8_t day, hour, minute;
    bool on;
};

struct SwitchCase {
    const char* name;
    SwitchPoint on;
    SwitchPoint off;
    std::vector<Moment> moments;
};

// The last switch point at or before the moment decides, looking back past the week's end if need
// be. With on at Wednesday 10:00 and off at 9:00, Wednesday 8:00 is still on from the week before.
TEST(TimeSwitchEvaluation, MomentsOfTheWeekAgainstTheOutput) {
    const SwitchCase cases[] = {
        {"same day",
         {Mon, 8, 0},
         {Mon, 17, 0},
         {{Monday, 8, 0, true},
          {Monday, 16, 59, true},
          {Monday, 7, 59, false},
          {Monday, 17, 0, false},
          {Tuesday, 10, 0, false},
          {Sunday, 12, 0, false}}},
        {"overnight into the next day",
         {Mon, 22, 0},
         {Tue, 6, 0},
         {{Monday, 23, 59, true},
          {Monday, 24, 0, true},
          {Tuesday, 5, 59, true},
          {Tuesday, 6, 0, false},
          {Monday, 21, 59, false},
          {Wednesday, 3, 0, false}}},
        {"off wins a tie",
         {Mon, 12, 0},
         {Mon, 12, 0},
         {{Monday, 12, 0, false}, {Monday, 13, 0, false}, {Thursday, 0, 0, false}}},
        {"on later than off on the same day",
         {Wed, 10, 0},
         {Wed, 9, 0},
         {{Wednesday, 9, 30, false},
          {Wednesday, 8, 0, true},
          {Wednesday, 10, 0, true},
          {Friday, 0, 0, true}}},
        {"across the week's end",
         {Sun, 20, 0},
         {Mon, 4, 0},
         {{Sunday, 19, 59, false},
          {Sunday, 20, 0, true},
          {Sunday, 24, 0, true},
          {Monday, 0, 0, true},
          {Monday, 3, 59, true},
          {Monday, 4, 0, false},
          {Saturday, 23, 0, false}}},
        {"several days in the masks",
         {Mon | Wed, 8, 0},
         {Tue | Sun, 8, 0},
         {{Monday, 9, 0, true},
          {Tuesday, 7, 59, true},
          {Tuesday, 8, 0, false},
          {Wednesday, 8, 0, true},
          {Saturday, 23, 59, true},
          {Sunday, 8, 0, false},
          {Sunday, 7, 0, true}}},
    };
    for (const SwitchCase& c : cases) {
        for (const Moment& m : c.moments) {
            // The uint8_t members are cast to int because a stream would print them as characters.
            SCOPED_TRACE(testing::Message()
                         << c.name << " at day " << int(m.day) << " " << int(m.hour) << ":" << int(m.minute));
            EXPECT_EQ(CompareSwitchPoints({m.day, m.hour, m.minute}, c.on, c.off), m.on);
        }
    }
}

// With both masks 0 the weekday has no effect. On at 18:00 and off at 6:00 is on at 3:00, on at
// 6:00 and off at 18:00 is off at 20:00, and equal times leave the output off.
TEST(TimeSwitchEvaluation, WithoutDaysTheOrderOfTheTimesDecides) {
    for (uint8_t day = Monday; day <= Sunday; ++day) {
        EXPECT_TRUE(CompareSwitchPoints({day, 3, 0}, {0, 18, 0}, {0, 6, 0}));
        EXPECT_FALSE(CompareSwitchPoints({day, 20, 0}, {0, 6, 0}, {0, 18, 0}));
        EXPECT_FALSE(CompareSwitchPoints({day, 12, 0}, {0, 7, 0}, {0, 7, 0}));
    }
}

TEST(TimeSwitchEvaluation, ShiftDayMaskDoublesHalvesOrRefuses) {
    struct Row {
        uint8_t value;
        int count, direction;
        uint8_t result, after;
    };
    // Direction 1 doubles and 2 halves, count times over: 1 doubled six times is 64, and 5 halved
    // drops its lowest bit to give 2. A count of 0 or less changes nothing. Any other direction
    // returns 0 and leaves the value as it was.
    const Row rows[] = {
        {1, 6, 1, 64, 64}, {64, 1, 2, 32, 32}, {5, 1, 2, 2, 2}, {1, 0, 1, 1, 1},
        {8, -3, 2, 8, 8},  {8, 1, 3, 0, 8},    {8, 1, 0, 0, 8},
    };
    for (const Row& row : rows) {
        // The function changes its argument, so it gets a copy that can be checked on its own
        // beside the returned mask.
        uint8_t value = row.value;
        EXPECT_EQ(runtime::ShiftDayMask(value, row.count, row.direction), row.result);
        EXPECT_EQ(value, row.after);
    }
    // Doubling 128 gives 256, which no longer fits into the byte, and this is reported as an error
    // instead of wrapping to 0.
    uint8_t big = 128;
    EXPECT_THROW(runtime::ShiftDayMask(big, 1, 1), model::RunTimeError);
}

TEST(TimeSwitchEvaluation, DayTextsReadSundayFirst) {
    // The first character is Sunday with 64 and the last is Monday with 1, so this text is 64 + 1.
    EXPECT_EQ(runtime::BinaryToDec(QStringLiteral("1000001")), 65);
    EXPECT_EQ(runtime::BinaryToDec(QStringLiteral("0000000")), 0);
    EXPECT_EQ(runtime::BinaryToDec(QStringLiteral("0010100")), 20);
    EXPECT_EQ(runtime::DecToBinary(65), QStringLiteral("1000001"));
    // Only the seven day bits reach the text; bit 7 is dropped.
    EXPECT_EQ(runtime::DecToBinary(0x80 | 3), QStringLiteral("0000011"));
    for (int value = 0; value < 128; ++value)
        EXPECT_EQ(runtime::BinaryToDec(runtime::DecToBinary(uint8_t(value))), value);
}

TEST(TimeSwitchEvaluation, DayRangesBecomeWeekdayMasks) {
    struct Row {
        const char* name;
        std::array<uint8_t, 7> before;
        uint8_t onMask, offMask;
    };
    // The fields are a first byte, from day, to day, on hour and minute, off hour and minute.
    // Friday to Tuesday is 16 + 32 + 64 + 1 + 2 = 115. When the off time is earlier than the on
    // time, the off days move on by one: Saturday and Sunday, 96, end on Sunday and Monday, 65.
    const Row rows[] = {
        {"same day, range over the week's end", {2, 5, 2, 8, 0, 12, 0}, 115, 115},
        {"same day, forward range", {0, 1, 3, 8, 0, 9, 0}, 7, 7},
        {"overnight to Sunday", {0, 6, 7, 22, 0, 6, 0}, 96, 65},
        {"overnight, forward range", {0, 2, 4, 22, 0, 6, 0}, 2 + 4 + 8, 4 + 8 + 16},
        {"overnight, range over the week's end", {0, 7, 1, 22, 0, 6, 0}, 64 + 1, 1 + 2},
        {"equal times", {0, 3, 3, 7, 0, 7, 0}, 4, 8},
        {"equal times ending on Sunday", {0, 1, 7, 7, 0, 7, 0}, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model::program() = model::ProgramData{};
        model::program().TimeSwitchParams[5] = row.before;
        runtime::UpdateTimeSwitchForNewCatID();
        // Comparing the whole array shows that only the two day fields change and that the first
        // byte and the times stay.
        std::array<uint8_t, 7> expected = row.before;
        expected[1] = row.onMask;
        expected[2] = row.offMask;
        EXPECT_EQ(model::program().TimeSwitchParams[5], expected);
    }
}

TEST(TimeSwitchEvaluation, ASwitchWithoutFromDayIsLeftAsItIs) {
    model::program() = model::ProgramData{};
    model::program().TimeSwitchParams[0] = {2, 0, 4, 8, 0, 9, 0};
    model::program().TimeSwitchParams[1] = {0, 1, 1, 8, 0, 9, 0};
    runtime::UpdateTimeSwitchForNewCatID();
    EXPECT_EQ(model::program().TimeSwitchParams[0], (std::array<uint8_t, 7>{2, 0, 4, 8, 0, 9, 0}));
    // Day 1 and Monday's mask are both 1, so the field keeps its number.
    EXPECT_EQ(model::program().TimeSwitchParams[1][1], 1);
}

// A converted day-range switch is on at the same moments as the range it came from.
TEST(TimeSwitchEvaluation, AConvertedRangeKeepsItsWeek) {
    model::program() = model::ProgramData{};
    model::program().TimeSwitchParams[0] = {0, 5, 2, 22, 0, 6, 0};
    runtime::UpdateTimeSwitchForNewCatID();
    const auto& f = model::program().TimeSwitchParams[0];
    // The days lie in fields 1 and 2, apart from their times in 3 to 6. For Friday to Tuesday
    // overnight the on mask is 115 and the off mask, one day later, is 103.
    const SwitchPoint on{f[1], f[3], f[4]}, off{f[2], f[5], f[6]};
    // Works out the same week from the day numbers alone, without masks. The hours before 6:00
    // belong to the evening before, so Wednesday 5:30 is on because Tuesday is in the range, and
    // Monday looks back to Sunday.
    const auto onInRange = [](int day, int minute) {
        const bool evening = minute >= 22 * 60 && (day >= 5 || day <= 2);
        const int previous = day == 1 ? 7 : day - 1;
        const bool morning = minute < 6 * 60 && (previous >= 5 || previous <= 2);
        return evening || morning;
    };
    for (uint8_t day = Monday; day <= Sunday; ++day) {
        // Steps of 30 minutes land exactly on 6:00 and 22:00, where the output has to change.
        for (int minute = 0; minute < 1440; minute += 30) {
            SCOPED_TRACE(testing::Message() << "day " << int(day) << " minute " << minute);
            EXPECT_EQ(CompareSwitchPoints({day, uint8_t(minute / 60), uint8_t(minute % 60)}, on, off),
                      onInRange(day, minute));
        }
    }
}

} // namespace
