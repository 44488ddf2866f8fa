/*
 * Turns stored digits into box texts, brings typed texts within their limits, and writes box texts
 * back as digits into an eleven-byte timer record. Texts should pass through NormaliseSetPoint
 * before StoreSetPoints, because DigitsOfBoxes picks characters by position and relies on the zero
 * padding. The functions keep no state between calls; the only thing they alter is the fields
 * array handed to a store.
 */
#include "blocks/timer_store.h"

#include "model/block_fields.h"
#include "model/number_text.h"
#include "model/program_model.h"

#include <algorithm>
#include <cmath>

namespace blocks {
namespace {

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

int roundedHalfUp(double value) {
    return int(std::floor(value + 0.5));
}

std::optional<double> valueOf(const QString& text, QChar separator) {
    return model::ParseNumber(text, separator);
}

} // namespace

QString SecondsText(double seconds, QChar separator) {
    // Rounding to whole tenths before splitting lets a carry reach the seconds: 9.96 gives 100
    // tenths and so "010.0".
    const int tenths = roundedHalfUp(seconds * 10.0);
    return QStringLiteral("%1%2%3").arg(tenths / 10, 3, 10, QLatin1Char('0')).arg(separator).arg(tenths % 10);
}

SetPointBoxes SetPointTexts(uint8_t unit, const SetPointDigits& d, QChar separator) {
    if (unit == kMmSs || unit == kHhMm)
        return {twoDigits(d[0] * 10 + d[1]), twoDigits(d[2] * 10 + d[3])};
    return {SecondsText(d[0] * 100 + d[1] * 10 + d[2] + d[3] / 10.0, separator), QString()};
}

std::optional<SetPointBoxes> NormaliseSetPoint(uint8_t unit, const SetPointBoxes& boxes, QChar separator) {
    const QString first = boxes.first.isEmpty() ? QStringLiteral("0") : boxes.first;
    const std::optional<double> a = valueOf(first, separator);
    if (!a)
        return std::nullopt;
    if (unit != kMmSs && unit != kHhMm) {
        // An entry of 0 becomes 0.1 and shows as "000.1"; the unused second box is handed back
        // unchanged.
        const double seconds = std::clamp(*a, 0.1, 999.9);
        return SetPointBoxes{SecondsText(seconds, separator), boxes.second};
    }
    const QString second = boxes.second.isEmpty() ? QStringLiteral("0") : boxes.second;
    const std::optional<double> b = valueOf(second, separator);
    if (!b)
        return std::nullopt;
    double high = std::min(*a, 99.0);
    double low = std::min(*b, 59.0);
    // Both parts are tested before rounding, so 0 and 0 become 00:01, while 120 and 75 have
    // already been cut to 99:59.
    if (high < 1 && low < 1) {
        high = 0;
        low = 1;
    }
    return SetPointBoxes{twoDigits(roundedHalfUp(high)), twoDigits(roundedHalfUp(low))};
}

std::optional<SetPointDigits> DigitsOfBoxes(uint8_t unit, const SetPointBoxes& boxes) {
    QString chars;
    if (unit == kMmSs || unit == kHhMm) {
        if (boxes.first.size() < 2 || boxes.second.size() < 2)
            return std::nullopt;
        chars = boxes.first.left(2) + boxes.second.left(2);
    } else {
        // "ddd.d": the separator is the fourth character.
        if (boxes.first.size() < 5)
            return std::nullopt;
        // "012.5" yields "0125", hence the digits 0, 1, 2, 5, whichever character separates the
        // tenths.
        chars = boxes.first.left(3) + boxes.first.mid(4, 1);
    }
    SetPointDigits digits{};
    for (int i = 0; i < 4; ++i) {
        // isDigit also accepts digits of other scripts; the comparison with '9' leaves only 0 to
        // 9, so the subtraction below fits a decimal digit.
        if (!chars[i].isDigit() || chars[i].unicode() > '9')
            return std::nullopt;
        digits[std::size_t(i)] = uint8_t(chars[i].unicode() - '0');
    }
    return digits;
}

namespace {

// Writes four digits from `first` on; true when any of them differs from what was stored.
bool writeDigits(std::array<uint8_t, 11>& fields, int first, const SetPointDigits& digits) {
    bool changed = false;
    for (int i = 0; i < 4; ++i) {
        // The comparison has to come before the assignment that overwrites the old digit.
        changed = changed || fields[std::size_t(first + i)] != digits[std::size_t(i)];
        fields[std::size_t(first + i)] = digits[std::size_t(i)];
    }
    return changed;
}

} // namespace

StoreOutcome StoreSetPoints(const TimerEntry& entry, std::array<uint8_t, 11>& fields) {
    using namespace model::TimerField;
    StoreOutcome outcome;
    // SP1's unit takes the low four bits and SP2's the high four: MM:SS with HH:MM gives 1 + 16 *
    // 2 = 33.
    const uint8_t unitByte =
        HasTwoSetPoints(entry.mode) ? uint8_t(entry.unit1 + 16 * entry.unit2) : entry.unit1;
    outcome.unitChanged = fields[Units] != unitByte;
    fields[Units] = unitByte;
    const std::optional<SetPointDigits> sp1 = DigitsOfBoxes(entry.unit1, entry.setPoint1);
    if (!sp1)
        return outcome;
    outcome.presetChanged = writeDigits(fields, SetPoint1, *sp1);
    const std::optional<SetPointDigits> sp2 = DigitsOfBoxes(entry.unit2, entry.setPoint2);
    if (!sp2)
        return outcome;
    // writeDigits stands left of the || so that SP2's digits are written even when SP1 has already
    // reported a change.
    outcome.presetChanged = writeDigits(fields, SetPoint2, *sp2) || outcome.presetChanged;
    return outcome;
}

StoreOutcome StoreTimerEntry(const TimerEntry& entry, std::array<uint8_t, 11>& fields) {
    using namespace model::TimerField;
    if (entry.locked)
        fields[Flags] |= model::kBlockLockedBit;
    else
        fields[Flags] &= uint8_t(~model::kBlockLockedBit);
    const StoreOutcome outcome = StoreSetPoints(entry, fields);
    fields[Mode] = uint8_t(entry.mode);
    return outcome;
}

} // namespace blocks
