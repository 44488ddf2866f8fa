/*
 * Translates between a time switch's seven bytes and the dialog's entry, and turns the text of a
 * time box into a number. ShownTimeSwitchEntry and StoreTimeSwitchEntry are counterparts and must
 * agree on the form, since the same two day bytes hold either day numbers or weekday masks.
 */
#include "blocks/time_switch_store.h"

#include "blocks/dialog_controls.h"
#include "model/block_fields.h"
#include "model/number_text.h"
#include "model/program_model.h"
#include "runtime/time_switch_eval.h"

#include <algorithm>
#include <cmath>

namespace blocks {
namespace {

using namespace model::TimeSwitchField;

constexpr int kFromMissingId = 4242;
constexpr int kToMissingId = 4243;

bool anyTicked(const std::array<bool, 7>& days) {
    return std::find(days.begin(), days.end(), true) != days.end();
}

double leadingValue(const QString& box) {
    return std::floor(model::LeadingNumber(box));
}

} // namespace

bool UsesWeekdayMasks(int16_t controllerModel) {
    return controllerModel >= 8 && controllerModel <= 15;
}

// Prepending puts Monday at the right end, in the lowest bit: Monday and Wednesday give 0000101,
// binary for 5.
uint8_t MaskOfDays(const std::array<bool, 7>& days) {
    QString bits;
    for (bool ticked : days)
        bits.prepend(ticked ? QLatin1Char('1') : QLatin1Char('0'));
    return runtime::BinaryToDec(bits);
}

TimeSwitchEntry ShownTimeSwitchEntry(const std::array<uint8_t, 7>& fields, bool weekdayMasks) {
    TimeSwitchEntry entry;
    entry.locked = (fields[Flags] & model::kBlockLockedBit) != 0;
    entry.weekdayMasks = weekdayMasks;
    // The form decides what a day byte means: 5 is Friday as a day number, but Monday and
    // Wednesday as a mask.
    if (weekdayMasks) {
        for (int i = 0; i < 7; ++i) {
            entry.onDays[std::size_t(i)] = (fields[OnDays] >> i) & 1;
            entry.offDays[std::size_t(i)] = (fields[OffDays] >> i) & 1;
        }
    } else {
        const auto listIndex = [](uint8_t day) { return day >= 1 && day <= 7 ? day - 1 : -1; };
        entry.from = listIndex(fields[OnDays]);
        entry.to = listIndex(fields[OffDays]);
    }
    const std::array<int, 4> timeFields = {OnHour, OnMinute, OffHour, OffMinute};
    for (std::size_t i = 0; i < 4; ++i)
        entry.times[i] =
            QStringLiteral("%1").arg(fields[std::size_t(timeFields[i])], 2, 10, QLatin1Char('0'));
    return entry;
}

uint8_t TimeOfBox(const QString& box) {
    // The clamp comes before the cast because converting a double outside the range of uint8_t is
    // undefined. It bounds the byte, not the hour or minute.
    return uint8_t(std::clamp(leadingValue(box), 0.0, 255.0));
}

std::optional<QString> LimitedWhileTyping(const QString& box, int limit) {
    // Returning nothing leaves the text as typed, so an empty or one-digit box is not rewritten
    // during typing.
    if (leadingValue(box) > limit)
        return QString::number(limit);
    return std::nullopt;
}

QString NormaliseTimeBox(const QString& box, int limit) {
    // With a limit of 59, 7 becomes 07 and 88 becomes 59.
    const int value = int(std::min(leadingValue(box), double(limit)));
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

void StoreTimeSwitchEntry(const TimeSwitchEntry& entry, std::array<uint8_t, 7>& fields) {
    if (entry.locked)
        fields[Flags] |= model::kBlockLockedBit;
    else
        fields[Flags] &= uint8_t(~model::kBlockLockedBit);
    if (entry.weekdayMasks) {
        fields[OnDays] = MaskOfDays(entry.onDays);
        fields[OffDays] = MaskOfDays(entry.offDays);
    } else {
        // A list without a choice holds -1 and is stored as 0, which ShownTimeSwitchEntry turns
        // back into -1.
        fields[OnDays] = uint8_t(entry.from + 1);
        fields[OffDays] = uint8_t(entry.to + 1);
    }
    const std::array<int, 4> timeFields = {OnHour, OnMinute, OffHour, OffMinute};
    for (std::size_t i = 0; i < 4; ++i)
        fields[std::size_t(timeFields[i])] = TimeOfBox(entry.times[i]);
}

std::optional<QString> MissingDayMessage(const TimeSwitchEntry& entry) {
    // The start is checked before the end, so with both missing the message is about the start.
    if (entry.weekdayMasks) {
        if (!anyTicked(entry.onDays))
            return QStringLiteral("Select Proper Start Day.");
        if (!anyTicked(entry.offDays))
            return QStringLiteral("Select Proper End Day.");
        return std::nullopt;
    }
    if (entry.from < 0)
        return text(kFromMissingId);
    if (entry.to < 0)
        return text(kToMissingId);
    return std::nullopt;
}

} // namespace blocks
