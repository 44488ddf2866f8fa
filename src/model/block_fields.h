#pragma once
// Where each setting of a block lives in its parameter record. Every field is one byte; presets, counts,
// references and limits are one decimal digit per byte, most significant first.
#include <array>
#include <cstdint>

namespace model {

// The comparison operators of the analog and compare blocks, by their code 0 to 5.
constexpr std::array<const char*, 6> kComparisonOperators = {">", "<", ">=", "<=", "=", "<>"};

// TimerParams (16 x 11).
namespace TimerField {
constexpr int Flags = 0;
constexpr int Units = 1;     // low nibble unit of SP1, high nibble unit of SP2: 0 SEC, 1 MM:SS, 2 HH:MM
constexpr int Mode = 2;      // 0 to 13
constexpr int SetPoint1 = 3; // four digits, fields 3 to 6
constexpr int SetPoint2 = 7; // four digits, fields 7 to 10
} // namespace TimerField

// CounterParams (16 x 16).
namespace CounterField {
constexpr int Flags = 0;         // bit 4 retentive, bits 5 to 7 decimal position
constexpr int Preset = 1;        // five digits, fields 1 to 5
constexpr int Pulses = 6;        // five digits, fields 6 to 10 ("Number of Pulses")
constexpr int DisplayUnits = 11; // five digits, fields 11 to 15 ("Desired Display Units")
constexpr uint8_t RetentiveBit = 0x10;
} // namespace CounterField

// TimeSwitchParams (16 x 7).
namespace TimeSwitchField {
constexpr int Flags = 0;
constexpr int OnDays = 1; // from-day 1..7, or a weekday mask on the second generation
constexpr int OffDays = 2;
constexpr int OnHour = 3;
constexpr int OnMinute = 4;
constexpr int OffHour = 5;
constexpr int OffMinute = 6;
} // namespace TimeSwitchField

// AnalogParams (12 x 6).
namespace AnalogField {
constexpr int Flags = 0;         // bits 5 to 7 decimal point of the reference
constexpr int ReferenceHigh = 1; // |R| / 256
constexpr int ReferenceLow = 2;  // |R| mod 256
constexpr int Inputs = 3;        // bits 1 to 3 the F1 channel, bits 4 to 7 the F2 code (8 = VREF)
constexpr int Operator = 4;      // 0 to 5
constexpr int ReferenceSign = 5; // 45 ("-") when the reference is negative
} // namespace AnalogField

// CompareParams (16 x 7).
namespace CompareField {
constexpr int Flags = 0;            // bit 3: F2 is the reference count; bits 4 to 7 the operator code
constexpr int Reference = 1;        // five digits, fields 1 to 5
constexpr int ComparedCounters = 6; // low nibble F1's counter, high nibble F2's counter
constexpr uint8_t ReferenceCountBit = 0x08;
} // namespace CompareField

// HourMeterParams (4 x 6).
namespace HourMeterField {
constexpr int Flags = 0;    // bits 2 and 3 the unit: 0 = 36 s, 1 = 6 min, 2 = 1 h
constexpr int SetPoint = 1; // five digits, fields 1 to 5
} // namespace HourMeterField

// AnalogScalingParams (8 x 13); field 0 is no flags byte here.
namespace AnalogScalingField {
constexpr int DecimalPoint = 0;
constexpr int MaximumSign = 1; // 45 for a negative maximum, else its hundred-thousands digit
constexpr int Maximum = 2;     // five digits, fields 2 to 6
constexpr int MinimumSign = 7;
constexpr int Minimum = 8; // five digits, fields 8 to 12
} // namespace AnalogScalingField

// TextMessageData cells: 3 lines of 12 characters, one character byte each.
namespace TextCell {
constexpr uint8_t Cleared = 0; // read as a blank
constexpr uint8_t Blank = 32;
constexpr uint8_t FieldMarker = 96; // the first byte of an embedded live value
constexpr int Columns = 12;
constexpr int Rows = 3;
} // namespace TextCell

// Kinds of embedded field, the byte after the marker.
enum class EmbeddedFieldKind : uint8_t {
    Timer = 1,
    Counter = 2,
    AnalogInput = 4,
    DateTime = 7,
    HourMeter = 8
};

// The number held by five digit fields, most significant first.
inline int FiveDigitNumber(const uint8_t* digits) {
    return digits[0] * 10000 + digits[1] * 1000 + digits[2] * 100 + digits[3] * 10 + digits[4];
}

} // namespace model
