#pragma once
// What the counter dialog's boxes mean in CounterParams: the preset split into the digits before and after
// its decimal point, the normalisation of each box when the user leaves it, the pulse limit, and the store
// of flags, preset and scaling into a counter's sixteen bytes (one decimal digit per byte).
#include <QString>

#include <array>
#include <cstdint>

namespace blocks {

constexpr int kCounterDecimalPositions = 5;
constexpr int kPresetDigits = 5;
constexpr int kPulseLimit = 42950;

// The two preset boxes: the digits before the point and those after it.
struct PresetBoxes {
    QString whole;
    QString fraction;
    bool operator==(const PresetBoxes&) const = default;
};

// The value of a box of digits; an empty box is 0.
double ValueOfDigits(const QString& text);

// The five preset digits split for decimal position n: the first 5 - n digits and the last n.
PresetBoxes SplitPresetDigits(const QString& fiveDigits, int n);
// The boxes read as one number of five digits and split again for position n: the digits stay, the point
// moves.
PresetBoxes ArrangePreset(const PresetBoxes& boxes, int n);

// The box before the point when the user leaves it: at most 99999, written with 5 - n digits.
QString NormaliseWholeBox(const QString& text, int n);
// The fraction box when the user leaves it: empty or zero is n zeros, anything else is padded on the right
// to n digits.
QString NormaliseFractionBox(const QString& text, int n);
// A Number of Pulses or Desired Display Units box: 1 to 65535, written with five digits.
QString NormaliseScalingBox(const QString& text);

// False when decimal position 0 and one display unit meet more than 42950 pulses; the check passes when
// no position is chosen or the units box is empty.
bool PassesPulseLimit(int decimalPosition, const QString& units, const QString& pulses);

// Everything the dialog stores of one counter.
struct CounterEntry {
    bool locked = false;
    bool retentive = false;
    int decimalPosition = 0;
    PresetBoxes preset;
    QString pulses;
    QString units;
};

// The five digits the preset boxes give: at most 99999.
QString PresetDigitsOfBoxes(const PresetBoxes& boxes);

// The flags of the entry: the locked bit, the decimal position and the retentive bit (the used bit and bits
// 2 and 3 stay). True when the retentive bit changed.
bool StoreCounterFlags(const CounterEntry& entry, std::array<uint8_t, 16>& fields);
// The preset digits of the boxes into fields 1 to 5.
void StorePresetDigits(const PresetBoxes& boxes, std::array<uint8_t, 16>& fields);
// A scaling box into the five fields from `first`, kept within 1 to 65535.
void StoreScalingDigits(const QString& box, std::array<uint8_t, 16>& fields, int first);

// Writes the entry: the locked bit, the decimal position and the retentive bit of the flags (the used
// bit and bits 2 and 3 stay), the preset and both scaling numbers, each of the two kept within 1 to 65535
// so that no counter is stored with zero pulses. True when the retentive bit changed.
bool StoreCounterEntry(const CounterEntry& entry, std::array<uint8_t, 16>& fields);

// The decimal position of a counter's flags; a position past 4 (from a damaged file) shows as 0.
int DecimalPositionOf(uint8_t flags);
// The five digits of fields `first` to `first + 4` as a text; a byte past 9 shows as 0.
QString DigitsText(const std::array<uint8_t, 16>& fields, int first);

} // namespace blocks
