/*
 * Translates between the six bytes of an analog block and the values and texts shown for it.
 * ShownAnalogEntry unpacks the bytes into list positions and a reference text, and
 * StoreAnalogEntry packs such an entry back. Two helpers serve several of the texts: one rounds
 * and pads to five digits, the other places the point by counting characters from the right. The
 * decimal point affects display alone: the reference is stored as a whole number, so 1234 with 2
 * decimals shows as 012.34.
 */
#include "blocks/analog_store.h"

#include "model/block_fields.h"
#include "model/program_model.h"
#include "model/run_time_error.h"

#include <algorithm>
#include <cmath>

namespace blocks {
namespace {

using namespace model::AnalogField;

constexpr uint8_t kMinusSign = 45;
constexpr uint8_t kDecimalBits = 0xE0;

// The sign is decided after rounding, so -0.4 becomes 00000 without a minus, while -0.5 becomes
// -00001.
QString fiveDigits(double value) {
    const double rounded = std::round(value);
    const QString digits = QString::number(std::fabs(rounded), 'f', 0).rightJustified(5, QLatin1Char('0'));
    return rounded < 0 ? QLatin1Char('-') + digits : digits;
}

// "." before the last d characters; a point before the text's start (a decimal point past 4 from a damaged
// file) is an invalid call.
QString withPoint(const QString& digits, int d) {
    if (d <= 0)
        return digits;
    // Five digits with d = 5 still fit and give .01234; d = 6 throws.
    if (d > digits.size())
        throw model::RunTimeError(model::ErrorKind::InvalidCall);
    return digits.left(digits.size() - d) + QLatin1Char('.') + digits.right(d);
}

} // namespace

QString AnalogInputName(int channel) {
    static const std::array<const char*, kAnalogChannels> names = {
        "V1 Base", "V2 Base", "V3  Ext.A", "V4  Ext.A", "V5  Ext.B", "V6  Ext.B", "V7  Ext.C", "V8  Ext.C"};
    return QString::fromLatin1(names[std::size_t(channel)]);
}

long NumberOfText(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    const bool negative = i < text.size() && text[i] == QLatin1Char('-');
    if (negative)
        ++i;
    long value = 0;
    // The cap keeps a long run of digits from overflowing, yet lies far beyond the reference
    // limits, so such a number still counts as too large.
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        value = std::min(value * 10 + (text[i].unicode() - '0'), 9999999L);
    return negative ? -value : value;
}

bool IsSignedNumberText(const QString& text) {
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('-')))
        digits.remove(0, 1);
    else if (digits.endsWith(QLatin1Char('-')))
        digits.chop(1);
    // One sign at most has been taken off, so "-5-" fails on the minus left over. The empty test
    // is needed for "-" alone, because all_of is true for no characters.
    return !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

QString FiveDigitForm(const QString& text) {
    if (!IsSignedNumberText(text))
        return text;
    const QString trimmed = text.trimmed();
    const bool negative = trimmed.contains(QLatin1Char('-'));
    const double value = QString(trimmed).remove(QLatin1Char('-')).toDouble();
    return fiveDigits(negative ? -value : value);
}

QString DisplayValueText(const QString& box, int d, bool blankWhenNoNumber) {
    if (!IsSignedNumberText(box))
        return blankWhenNoNumber ? QString() : box;
    if (d <= 0)
        return FiveDigitForm(box);
    // The minus is set aside and put back, so it follows the text and not the rounded number: "-0"
    // with d = 1 shows -0000.0.
    QString unsignedText = box;
    const bool negative = unsignedText.contains(QLatin1Char('-'));
    unsignedText.remove(QLatin1Char('-'));
    const QString shown = withPoint(FiveDigitForm(unsignedText), d);
    return negative ? QLatin1Char('-') + shown : shown;
}

QString CanonicalReferenceText(long number) {
    return number < 0 ? QString::number(number) : QLatin1Char(' ') + QString::number(number);
}

// An empty result means that no change is needed, so a caller must test for it before writing to
// the box.
QString LimitedReferenceText(const QString& box) {
    const long number = NumberOfText(box);
    if (number > kLargestReference)
        return QString::number(kLargestReference);
    if (number < kSmallestReference)
        return QString::number(kSmallestReference);
    return QString();
}

QString HysteresisText(float value) {
    QString text = QString::number(double(value), 'g', 7).toUpper();
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return value >= 0 ? QLatin1Char(' ') + text : text;
}

QString LiveInputText(float value, int d) {
    const double scale = std::pow(10.0, d);
    // The cut comes before the rounding in fiveDigits: with d = 0, 7.9 is cut to 7 and shows
    // 00007, where rounding alone would give 00008.
    const double cut = std::floor(double(value) * scale) / scale;
    return withPoint(fiveDigits(cut), d);
}

QString VrefText(const std::array<uint8_t, 6>& fields) {
    // The decimal point is used as stored, without the fallback to 0 in ShownAnalogEntry, so 6 or
    // 7 makes withPoint throw.
    const int d = fields[Flags] >> 5;
    const QString magnitude = withPoint(fiveDigits(fields[ReferenceHigh] * 256 + fields[ReferenceLow]), d);
    return QStringLiteral("Vref = ") +
           (fields[ReferenceSign] == kMinusSign ? QStringLiteral("-") : QString()) + magnitude;
}

AnalogEntry ShownAnalogEntry(const std::array<uint8_t, 6>& fields) {
    AnalogEntry entry;
    entry.locked = (fields[Flags] & model::kBlockLockedBit) != 0;
    const int d = fields[Flags] >> 5;
    entry.decimalPoint = d <= 4 ? d : 0;
    const long magnitude = fields[ReferenceHigh] * 256L + fields[ReferenceLow];
    entry.reference = QString::number(fields[ReferenceSign] == kMinusSign ? -magnitude : magnitude);
    // Bits 1 to 3 hold the F1 channel and the upper four bits the F2 code: 82 gives F1 position 1
    // and code 5, which is F2 position 6.
    entry.f1 = (fields[Inputs] >> 1) & 7;
    const int c2 = fields[Inputs] >> 4;
    entry.f2 = c2 == kVref ? 0 : c2 < kAnalogChannels ? c2 + 1 : 0;
    entry.operatorCode = fields[Operator] <= 5 ? fields[Operator] : 0;
    return entry;
}

// VREF takes F2 position 0 and shifts the channels up by one, so it can never match an F1
// position.
bool ComparesInputWithItself(const AnalogEntry& entry) {
    return entry.f2 == entry.f1 + 1;
}

void StoreAnalogEntry(const AnalogEntry& entry, std::array<uint8_t, 6>& fields) {
    uint8_t& flags = fields[Flags];
    if (entry.locked)
        flags |= model::kBlockLockedBit;
    else
        flags &= uint8_t(~model::kBlockLockedBit);
    flags = uint8_t((flags & ~kDecimalBits) | ((entry.decimalPoint & 7) << 5));
    // Limiting first makes the magnitude fit two bytes; the largest, 32768 for the lowest
    // reference, is stored as 128 and 0.
    const long r =
        std::clamp(NumberOfText(entry.reference), long(kSmallestReference), long(kLargestReference));
    const long magnitude = r < 0 ? -r : r;
    fields[ReferenceSign] = r < 0 ? kMinusSign : 0;
    fields[ReferenceHigh] = uint8_t(magnitude / 256);
    fields[ReferenceLow] = uint8_t(magnitude % 256);
    const int c2 = entry.f2 == 0 ? kVref : entry.f2 - 1;
    // Reverses the unpacking: F1 position 1 and F2 position 6 give 2 + 5 * 16 = 82. f1 must be 0
    // to 7, as more would spill into the F2 bits.
    fields[Inputs] = uint8_t(entry.f1 * 2 + c2 * 16);
    fields[Operator] = uint8_t(entry.operatorCode);
}

QString ScalingWarningText(const QString& f1Name, const QString& f2Name) {
    return QStringLiteral("Analog Scaling Values for Channel '") + f1Name + QStringLiteral("' and '") +
           f2Name +
           QStringLiteral("' are not same.\r\nDo u want to Continue ?\r\n\r\nSee help for more detail.");
}

} // namespace blocks
