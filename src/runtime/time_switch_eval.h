#pragma once
// Weekday-mask time switches evaluated at a moment of the week: the switch is in the state of its latest
// switch point at or before that moment, looked for over the moment's day and the six days before it.
// Days run 1 = Monday to 7 = Sunday; day d of a mask is bit d - 1.
#include <QString>

#include <cstdint>

namespace runtime {

// A switch point: a day mask (or, for the moment tested, the day number), an hour and a minute. The
// moment's hour may be 24 with minute 0, the end of its day.
struct SwitchPoint {
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
};

// Whether the switch with these on and off points is on at the moment.
bool CompareSwitchPoints(const SwitchPoint& moment, const SwitchPoint& onRecord,
                         const SwitchPoint& offRecord);

// Direction 1 doubles the value `count` times, direction 2 halves it; the value changes in place and is
// returned. Any other direction returns 0 and leaves the value; a count below 1 leaves it too. Doubling
// past 255 raises an overflow error.
uint8_t ShiftDayMask(uint8_t& value, int count, int direction);

// A day mask from a text of seven "0" and "1" characters, Sunday first and Monday last: character p
// (1 to 7) weighs 2 to the power 7 - p. DecToBinary is its inverse; bit 7 of the value is ignored.
uint8_t BinaryToDec(const QString& bits);
QString DecToBinary(uint8_t value);

// Converts the day fields of every time switch from a day range (From, To) to on and off weekday masks;
// a switch whose From day is 0 keeps its fields.
void UpdateTimeSwitchForNewCatID();

} // namespace runtime
