#pragma once
// What the timer dialog's boxes mean in TimerParams: the texts a set point shows for its digits, the
// normalisation that keeps a set point within its limits, and the store of mode, units and digits into
// a timer's eleven bytes. The boxes hold texts; the table holds one decimal digit per byte.
#include <QChar>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace blocks {

enum TimeUnit : uint8_t { kSec = 0, kMmSs = 1, kHhMm = 2 };
constexpr int kTimerModes = 14;

// Modes 3 to 7 (grid rows 4 to 8) time an ON and an OFF set point; every other mode one.
constexpr bool HasTwoSetPoints(int mode) {
    return mode >= 3 && mode <= 7;
}

// The two boxes of one set point: in SEC the first box holds "000.0" and the second is unused; in MM:SS
// and HH:MM each box holds two digits.
struct SetPointBoxes {
    QString first;
    QString second;
    bool operator==(const SetPointBoxes&) const = default;
};

using SetPointDigits = std::array<uint8_t, 4>;

// The texts of stored digits: SEC d1 d2 d3 . d4 as "000.0", else d1 d2 and d3 d4.
SetPointBoxes SetPointTexts(uint8_t unit, const SetPointDigits& digits, QChar separator);
// "000.0" with the separator for a value in seconds, rounded to tenths.
QString SecondsText(double seconds, QChar separator);

// Raises an empty or zero set point to its smallest value and lowers one above its limits (SEC 000.1 to
// 999.9; MM:SS and HH:MM 00:01 to 99:59); nothing when a box cannot be read as a number.
std::optional<SetPointBoxes> NormaliseSetPoint(uint8_t unit, const SetPointBoxes& boxes, QChar separator);

// The digits of normalised boxes; nothing when a box is too short for its unit or holds other than digits
// where digits belong.
std::optional<SetPointDigits> DigitsOfBoxes(uint8_t unit, const SetPointBoxes& boxes);

// Everything the dialog stores of one timer.
struct TimerEntry {
    bool locked = false;
    int mode = 0;
    uint8_t unit1 = kSec;
    uint8_t unit2 = kSec;
    SetPointBoxes setPoint1;
    SetPointBoxes setPoint2;
};

// What a store changed that a running timer must adapt to.
struct StoreOutcome {
    bool unitChanged = false;
    bool presetChanged = false;
};

// Writes the unit byte (the SP2 unit only for a two-set-point mode) and the digits of both set points
// (SP2's also for a one-set-point mode, from its boxes). Boxes that cannot be read stop it there; what was
// written stays.
StoreOutcome StoreSetPoints(const TimerEntry& entry, std::array<uint8_t, 11>& fields);

// Writes the entry into a timer's fields: the locked bit alone of field 0, the unit byte (the SP2 unit only
// for a two-set-point mode), both set points' digits (SP2's also for a one-set-point mode, from its
// boxes), and the mode. Boxes that cannot be read stop the set-point store there; what was written stays,
// and the mode is written all the same.
StoreOutcome StoreTimerEntry(const TimerEntry& entry, std::array<uint8_t, 11>& fields);

} // namespace blocks
