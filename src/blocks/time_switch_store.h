#pragma once
// What the time-switch dialog's controls mean in TimeSwitchParams: the days as a From/To range (list
// indexes) or as two weekday masks (a row of "On" and a row of "OFF" boxes), and four times of day, in a
// block's seven bytes; the limits of the time boxes and the check that the days are chosen.
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace blocks {

constexpr int kLargestHour = 23, kLargestMinute = 59;

struct TimeSwitchEntry {
    bool locked = false;
    bool weekdayMasks = false;
    // Day-range form: list indexes 0 (Monday) to 6 (Sunday), -1 when the list has no choice.
    int from = -1;
    int to = -1;
    // Weekday-mask form: element i is day i + 1 (Monday first).
    std::array<bool, 7> onDays{};
    std::array<bool, 7> offDays{};
    // The texts of the on hour, on minute, off hour and off minute boxes.
    std::array<QString, 4> times;
    bool operator==(const TimeSwitchEntry&) const = default;
};

// The programs of models 8 to 15 hold weekday masks; every other model day ranges.
bool UsesWeekdayMasks(int16_t controllerModel);

// The mask of the ticked boxes, formed as a text of "1" and "0" read Sunday first.
uint8_t MaskOfDays(const std::array<bool, 7>& days);

// A block's bytes as the dialog shows them in the given form. A day past 7 in the day-range form (from a
// damaged file) shows as no choice.
TimeSwitchEntry ShownTimeSwitchEntry(const std::array<uint8_t, 7>& fields, bool weekdayMasks);

// The time written in a box: its leading number, 0 when it starts with no digit.
uint8_t TimeOfBox(const QString& box);
// The box as typing leaves it: a number above the limit becomes the limit at once.
std::optional<QString> LimitedWhileTyping(const QString& box, int limit);
// The box as leaving it leaves it: at most the limit, written with two digits.
QString NormaliseTimeBox(const QString& box, int limit);

// Writes the locked bit (the others stay), the two day fields and the four times.
void StoreTimeSwitchEntry(const TimeSwitchEntry& entry, std::array<uint8_t, 7>& fields);

// The message of a day choice that is not complete, or nothing when the days are chosen.
std::optional<QString> MissingDayMessage(const TimeSwitchEntry& entry);

} // namespace blocks
