#pragma once
// What the analog dialog's controls mean in AnalogParams: a comparator of an input (F1) with another input
// or a signed reference (F2), the reference stored as sign and magnitude with its own decimal point; and
// the texts the dialog shows for references, hysteresis and live values.
#include <QString>

#include <array>
#include <cstdint>

namespace blocks {

constexpr int kAnalogChannels = 8;
constexpr int kVref = 8;
constexpr int kLargestReference = 32767, kSmallestReference = -32768;

// The list texts: F1 position c is channel c; F2 position 0 is VREF, position n channel n - 1.
QString AnalogInputName(int channel);

// The number of a text: after any blanks, an optional "-" and the digits that follow, up to the first
// other character; 0 without digits ("12-3" is 12, " 5" is 5, "-" is 0).
long NumberOfText(const QString& text);
// The text stands for a signed number: digits with at most one "-", in front or behind.
bool IsSignedNumberText(const QString& text);
// Rounded to a whole number (halves away from zero), at least five digits, "-" in front when negative;
// a text that is no number stays as it is.
QString FiveDigitForm(const QString& text);
// The reference box shown with decimal point d ("012.34" for 1234 with d = 2, "-0000.5" for -5 with d = 1).
// A text that is no number shows as blank with `blankWhenNoNumber`, else unchanged.
QString DisplayValueText(const QString& box, int d, bool blankWhenNoNumber);
// A number as the box holds it after OK: its digits, a blank in front from 0 up, "-" in front below.
QString CanonicalReferenceText(long number);
// The box kept within -32768 to 32767; nothing when it already is.
QString LimitedReferenceText(const QString& box);

// The hysteresis as a label shows a single-precision number: up to seven significant digits, a blank in
// front from 0 up, no zero before the point (" .05").
QString HysteresisText(float value);
// A live input value: cut down to d decimals, in five-digit form with "." before its last d characters
// (523.77 with d = 2 shows 005.24).
QString LiveInputText(float value, int d);
// "Vref = -012.34": the stored reference with its decimal point.
QString VrefText(const std::array<uint8_t, 6>& fields);

struct AnalogEntry {
    bool locked = false;
    int decimalPoint = 0;
    QString reference;
    int f1 = 0; // F1 list position
    int f2 = 0; // F2 list position
    int operatorCode = 0;
    bool operator==(const AnalogEntry&) const = default;
};

// A block's bytes as the dialog shows them; codes outside their lists (from a damaged file) show as the
// first entry.
AnalogEntry ShownAnalogEntry(const std::array<uint8_t, 6>& fields);
// The F2 input is the F1 input.
bool ComparesInputWithItself(const AnalogEntry& entry);
// Writes the flags (locked bit and decimal point; bits 0 and 2 to 4 stay), the reference within its
// limits as sign and magnitude, the inputs and the operator.
void StoreAnalogEntry(const AnalogEntry& entry, std::array<uint8_t, 6>& fields);

// The warning shown when the two sides of the comparison are scaled differently.
QString ScalingWarningText(const QString& f1Name, const QString& f2Name);

} // namespace blocks
