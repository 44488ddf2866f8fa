/*
 * Converts between the text of the set point box and the digit bytes of an hour meter record, and
 * formats live seconds in the same form. In each case the value is a count of units padded to five
 * digits, and the separator is put in only for display. The functions keep no state.
 * StoreHourMeterSetPoint neither rounds nor pads, so its text must have gone through
 * NormaliseSetPoint.
 */
#include "blocks/hour_meter_store.h"

#include "model/block_fields.h"

#include <cmath>

namespace blocks {
namespace {

// Bits 2 and 3 of the flags byte, the same two that HourMeterUnitOf shifts down: 0x04 is 6 min,
// 0x08 is 1 h.
constexpr uint8_t kUnitBits = 0x0C;
constexpr int kDigits = 5;

double unitSeconds(int unit) {
    return unit == Unit36Seconds ? 36 : unit == Unit6Minutes ? 360 : 3600;
}

// Five digits with the separator placed so that `decimals` digits follow it.
QString withSeparator(const QString& fiveDigits, int decimals, QChar separator) {
    // 12345 becomes 123.45 with two decimals. A sixth digit would be lost from the middle (123456
    // would give 123.56), so callers that have decimals limit the count to 99999 first.
    if (decimals == 0)
        return fiveDigits;
    return fiveDigits.left(kDigits - decimals) + separator + fiveDigits.right(decimals);
}

QString fiveDigitsOf(long long count) {
    return QStringLiteral("%1").arg(count, kDigits, 10, QLatin1Char('0'));
}

} // namespace

int HourMeterUnitOf(uint8_t flags) {
    const int code = (flags >> 2) & 3;
    return code == 3 ? Unit1Hour : code;
}

double HourMeterLargest(int unit) {
    return unit == Unit36Seconds ? 999.99 : unit == Unit6Minutes ? 9999.9 : 99999;
}

double HourMeterStep(int unit) {
    return unit == Unit36Seconds ? 0.01 : unit == Unit6Minutes ? 0.1 : 1;
}

int HourMeterDecimals(int unit) {
    return unit == Unit36Seconds ? 2 : unit == Unit6Minutes ? 1 : 0;
}

QString SetPointText(const std::array<uint8_t, 6>& fields, int unit, QChar separator) {
    QString digits;
    for (int i = 0; i < kDigits; ++i)
        digits += QChar(u'0' + (fields[std::size_t(model::HourMeterField::SetPoint + i)] % 10));
    return withSeparator(digits, HourMeterDecimals(unit), separator);
}

std::optional<double> SetPointValue(const QString& text, QChar separator) {
    if (text.isEmpty() || text == QString(separator))
        return 0.0;
    int separators = 0;
    for (QChar c : text) {
        if (c == separator)
            ++separators;
        else if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    }
    if (separators > 1)
        return std::nullopt;
    QString plain = text;
    plain.replace(separator, QLatin1Char('.'));
    if (plain.startsWith(QLatin1Char('.')))
        plain.prepend(QLatin1Char('0'));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<QString> NormaliseSetPoint(const QString& text, int unit, QChar separator) {
    const std::optional<double> value = SetPointValue(text, separator);
    if (!value)
        return std::nullopt;
    const double limited = std::min(*value, HourMeterLargest(unit));
    // Rounds instead of truncating because the product can fall just short: 0.29 * 100 is slightly
    // below 29 in binary.
    const long long count = std::llround(limited * std::pow(10.0, HourMeterDecimals(unit)));
    return withSeparator(fiveDigitsOf(std::min(count, 99999LL)), HourMeterDecimals(unit), separator);
}

QString ConvertSetPointUnit(const QString& text, int unit, QChar separator) {
    QString digits = text;
    digits.remove(separator);
    // An empty box becomes 00000 in hours but stays empty in the other units.
    if (unit == Unit1Hour)
        return fiveDigitsOf(digits.toLongLong());
    if (digits.isEmpty())
        return digits;
    const int wholeDigits = unit == Unit36Seconds ? 3 : 4;
    return digits.left(wholeDigits) + separator + digits.mid(wholeDigits);
}

bool StoreHourMeterSetPoint(const QString& normalisedText, int unit, std::array<uint8_t, 6>& fields) {
    QString digits = normalisedText;
    const int decimals = HourMeterDecimals(unit);
    // Removes the separator by its position, index 3 for 36 s and 4 for 6 min: 0015.0 becomes
    // 00150. Both checks that follow come before the first write, so a refused text leaves the
    // record as it was.
    if (decimals > 0 && digits.size() == kDigits + 1)
        digits.remove(kDigits - decimals, 1);
    if (digits.size() != kDigits)
        return false;
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return false;
    auto& flags = fields[model::HourMeterField::Flags];
    flags = uint8_t((flags & ~kUnitBits) | (unit << 2));
    for (int i = 0; i < kDigits; ++i)
        fields[std::size_t(model::HourMeterField::SetPoint + i)] = uint8_t(digits[i].unicode() - u'0');
    return true;
}

QString LiveHourMeterTime(double seconds, int unit, QChar separator) {
    // Rounding to whole seconds comes before the floor: 71.6 s counts as 72 and gives two 36 s
    // units, not one.
    const double whole = std::nearbyint(seconds);
    long long units = (long long)(std::floor(whole / unitSeconds(unit)));
    if (unit != Unit1Hour)
        units = std::min(units, 99999LL);
    return withSeparator(fiveDigitsOf(units), HourMeterDecimals(unit), separator);
}

} // namespace blocks
