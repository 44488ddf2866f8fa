/*
 * Turns the texts of the counter boxes into digit bytes and flag bits and back. Box texts are read
 * as numbers, limited and padded to a fixed width before they are written, so the dialog's
 * normalising and the store share the same limits. The preset is handled as one five-digit number,
 * and the decimal position only decides where it is split.
 */
#include "blocks/counter_store.h"

#include "model/block_fields.h"
#include "model/number_text.h"
#include "model/program_model.h"

#include <algorithm>
#include <cmath>

namespace blocks {
namespace {

constexpr double kLargestPreset = 99999;
constexpr double kLargestScaling = 65535;
constexpr uint8_t kDecimalBits = 0xE0;

// The width is a minimum and cuts nothing: 12 with three digits gives 012, but 1234 stays 1234.
QString withDigits(double value, int digits) {
    return QStringLiteral("%1").arg(qlonglong(value), std::max(digits, 0), 10, QLatin1Char('0'));
}

// Reads five characters without checking, so callers must pass at least five decimal digits;
// withDigits supplies them.
void writeDigits(std::array<uint8_t, 16>& fields, int first, const QString& fiveDigits) {
    for (int i = 0; i < kPresetDigits; ++i)
        fields[std::size_t(first + i)] = uint8_t(fiveDigits[i].unicode() - '0');
}

// The lower bound turns an empty box or 0 into 00001; 70000 becomes 65535.
QString scalingDigits(const QString& text) {
    return withDigits(std::clamp(ValueOfDigits(text), 1.0, kLargestScaling), kPresetDigits);
}

} // namespace

double ValueOfDigits(const QString& text) {
    return std::floor(model::LeadingNumber(text));
}

PresetBoxes SplitPresetDigits(const QString& fiveDigits, int n) {
    if (n <= 0)
        return {fiveDigits, QString()};
    return {fiveDigits.left(kPresetDigits - n), fiveDigits.right(n)};
}

PresetBoxes ArrangePreset(const PresetBoxes& boxes, int n) {
    return SplitPresetDigits(PresetDigitsOfBoxes(boxes), n);
}

QString NormaliseWholeBox(const QString& text, int n) {
    return withDigits(std::min(ValueOfDigits(text), kLargestPreset), kPresetDigits - n);
}

QString NormaliseFractionBox(const QString& text, int n) {
    if (ValueOfDigits(text) == 0)
        return QString(std::max(n, 0), QLatin1Char('0'));
    // Padding on the right keeps the place value: 5 at n = 2 means five tenths and becomes 50. A
    // longer text is not cut.
    return text.leftJustified(n, QLatin1Char('0'));
}

QString NormaliseScalingBox(const QString& text) {
    return scalingDigits(text);
}

bool PassesPulseLimit(int decimalPosition, const QString& units, const QString& pulses) {
    if (decimalPosition < 0 || units.isEmpty())
        return true;
    return !(decimalPosition == 0 && ValueOfDigits(units) == 1 && ValueOfDigits(pulses) > kPulseLimit);
}

QString PresetDigitsOfBoxes(const PresetBoxes& boxes) {
    const double whole = std::min(ValueOfDigits(boxes.whole), kLargestPreset);
    // Joined as text, not added: 012 and 34 give 1234, and the last step restores the leading zero
    // as 01234.
    const QString digits = withDigits(whole, 0) + boxes.fraction;
    return withDigits(std::min(ValueOfDigits(digits), kLargestPreset), kPresetDigits);
}

bool StoreCounterFlags(const CounterEntry& entry, std::array<uint8_t, 16>& fields) {
    using namespace model::CounterField;
    uint8_t& flags = fields[Flags];
    // Compared before the flags are rewritten, because the old retentive bit is lost below.
    const bool retentiveChanged = ((flags & RetentiveBit) != 0) != entry.retentive;
    if (entry.locked)
        flags |= model::kBlockLockedBit;
    else
        flags &= uint8_t(~model::kBlockLockedBit);
    // The position fills the top three bits: 3 gives 0x60, which DecimalPositionOf shifts back to
    // 3.
    flags = uint8_t((flags & ~kDecimalBits) | ((entry.decimalPosition & 7) << 5));
    if (entry.retentive)
        flags |= RetentiveBit;
    else
        flags &= uint8_t(~RetentiveBit);
    return retentiveChanged;
}

void StorePresetDigits(const PresetBoxes& boxes, std::array<uint8_t, 16>& fields) {
    writeDigits(fields, model::CounterField::Preset, PresetDigitsOfBoxes(boxes));
}

void StoreScalingDigits(const QString& box, std::array<uint8_t, 16>& fields, int first) {
    writeDigits(fields, first, scalingDigits(box));
}

bool StoreCounterEntry(const CounterEntry& entry, std::array<uint8_t, 16>& fields) {
    const bool retentiveChanged = StoreCounterFlags(entry, fields);
    StorePresetDigits(entry.preset, fields);
    StoreScalingDigits(entry.pulses, fields, model::CounterField::Pulses);
    StoreScalingDigits(entry.units, fields, model::CounterField::DisplayUnits);
    return retentiveChanged;
}

int DecimalPositionOf(uint8_t flags) {
    const int n = flags >> 5;
    return n < kCounterDecimalPositions ? n : 0;
}

QString DigitsText(const std::array<uint8_t, 16>& fields, int first) {
    QString text;
    for (int i = 0; i < kPresetDigits; ++i) {
        const uint8_t digit = fields[std::size_t(first + i)];
        text += QChar('0' + (digit <= 9 ? digit : 0));
    }
    return text;
}

} // namespace blocks
