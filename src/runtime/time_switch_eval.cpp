/*
 * Decides whether a weekly time switch is on by walking back from the given moment to the latest
 * on or off point, and converts day ranges into the day masks this search uses. In a mask Monday
 * is 1 and each following day doubles it up to Sunday at 64, whereas ranges and the moment hold
 * day numbers 1 to 7. The conversion chooses the days of the off point by comparing the two times
 * of day.
 */
#include "runtime/time_switch_eval.h"

#include "model/block_fields.h"
#include "model/program_model.h"
#include "model/run_time_error.h"

#include <array>

namespace runtime {
namespace {

constexpr uint8_t kMonday = 1;
constexpr uint8_t kSunday = 64;
constexpr int kDoubling = 1;
constexpr int kHalving = 2;

// Strict, so with equal times neither is later; convertDayRange recognises its Equal case by this.
bool isLater(uint8_t hourA, uint8_t minuteA, uint8_t hourB, uint8_t minuteB) {
    return hourA > hourB || (hourA == hourB && minuteA > minuteB);
}

bool isLater(const SwitchPoint& a, const SwitchPoint& b) {
    return isLater(a.hour, a.minute, b.hour, b.minute);
}

// The day before Monday is Sunday.
void stepBackOneDay(SwitchPoint& cursor) {
    // Halving Monday's 1 would give 0, a mask that matches no day. The time becomes 23:59 so that
    // every point of the earlier day counts as passed.
    if (cursor.day == kMonday)
        cursor.day = kSunday;
    else
        ShiftDayMask(cursor.day, 1, kHalving);
    cursor.hour = 23;
    cursor.minute = 59;
}

} // namespace

// Changes value in place and also returns it. An unknown direction returns 0 and leaves value as
// it was.
uint8_t ShiftDayMask(uint8_t& value, int count, int direction) {
    if (direction != kDoubling && direction != kHalving)
        return 0;
    // Kept as an int so that the overflow can be seen: 128 doubled is 256 and throws, with value
    // still unchanged.
    int shifted = value;
    for (int i = 0; i < count; ++i) {
        shifted = direction == kDoubling ? shifted * 2 : shifted / 2;
        if (shifted > 255)
            throw model::RunTimeError(model::ErrorKind::Overflow);
    }
    value = uint8_t(shifted);
    return value;
}

// Each day looks first at the point later in that day, so the first point that matches is the latest one.
bool CompareSwitchPoints(const SwitchPoint& moment, const SwitchPoint& onRecord,
                         const SwitchPoint& offRecord) {
    // The moment's day is a number and becomes a mask here: Wednesday, 3, shifts 1 twice to 4.
    SwitchPoint cursor = moment;
    cursor.day = 1;
    ShiftDayMask(cursor.day, moment.day - 1, kDoubling);
    bool on = isLater(onRecord, offRecord);
    for (int day = 0; day < 7; ++day) {
        for (int look = 0; look < 2; ++look) {
            const SwitchPoint& record = on ? onRecord : offRecord;
            // A point at exactly the current minute counts as reached.
            if ((record.day & cursor.day) != 0 && !isLater(record, cursor))
                return on;
            on = !on;
        }
        stepBackOneDay(cursor);
    }
    // Two flips a day have restored the starting value, so without any match the result is whether
    // the on time is the later one.
    return on;
}

// The first character is Sunday's, worth 64, and the seventh Monday's, worth 1. Characters past
// the seventh are ignored, and a short text leaves the low days clear.
uint8_t BinaryToDec(const QString& bits) {
    uint8_t mask = 0;
    for (int p = 1; p <= 7 && p <= bits.size(); ++p) {
        if (bits[p - 1] == QLatin1Char('1'))
            mask |= uint8_t(1u << (7 - p));
    }
    return mask;
}

QString DecToBinary(uint8_t value) {
    QString bits(7, QLatin1Char('0'));
    for (int i = 0; i < 7; ++i) {
        if ((value >> i) & 1)
            bits[6 - i] = QLatin1Char('1');
    }
    return bits;
}

namespace {

enum class SwitchKind { SameDay, Overnight, Equal };

// A range may wrap round the week: 6 to 2 holds days 6, 7, 1 and 2.
bool inRange(int j, int from, int to) {
    return from <= to ? (from <= j && j <= to) : (j >= from || j <= to);
}

// Overnight switches go off on the day after each day of their range; Sunday is followed by Monday.
bool offDayOfOvernight(int j, int from, int to) {
    // Range 5 to 7 gives off days 6, 7 and 1; the wrapped range 6 to 2 gives 7, 1, 2 and 3.
    if (from <= to)
        return (from + 1 <= j && j <= to + 1) || (j == 1 && to == 7);
    return j >= from + 1 || j <= to + 1;
}

bool dayHoldsPoint(SwitchKind kind, bool onPoint, int j, int from, int to) {
    switch (kind) {
    case SwitchKind::SameDay:
        return inRange(j, from, to);
    case SwitchKind::Overnight:
        return onPoint ? inRange(j, from, to) : offDayOfOvernight(j, from, to);
    case SwitchKind::Equal:
        // Equal times make one unbroken period: range 2 to 4 goes on on day 2 and off on day 5.
        return onPoint ? j == from : j == (to == 7 ? 1 : to + 1);
    }
    return false;
}

// The mask as the dialog forms it: each day from Monday to Sunday put in front of the text so far.
uint8_t maskOfDays(SwitchKind kind, bool onPoint, int from, int to) {
    QString bits;
    for (int j = 1; j <= 7; ++j)
        bits.prepend(dayHoldsPoint(kind, onPoint, j, from, to) ? QLatin1Char('1') : QLatin1Char('0'));
    return BinaryToDec(bits);
}

void convertDayRange(std::array<uint8_t, model::kTimeSwitchFields>& fields) {
    using namespace model::TimeSwitchField;
    // Both days are read before either field is overwritten with its mask. A second conversion
    // would take the masks for day numbers. For example, on 22:00, off 06:00, days 1 to 5 is
    // Overnight and gives masks 31 and 62.
    const int from = fields[OnDays];
    const int to = fields[OffDays];
    const SwitchKind kind =
        isLater(fields[OnHour], fields[OnMinute], fields[OffHour], fields[OffMinute]) ? SwitchKind::Overnight
        : isLater(fields[OffHour], fields[OffMinute], fields[OnHour], fields[OnMinute]) ? SwitchKind::SameDay
                                                                                        : SwitchKind::Equal;
    fields[OnDays] = maskOfDays(kind, true, from, to);
    fields[OffDays] = maskOfDays(kind, false, from, to);
}

} // namespace

// A switch with 0 in OnDays has no range to convert and keeps all its fields.
void UpdateTimeSwitchForNewCatID() {
    for (auto& fields : model::program().TimeSwitchParams) {
        if (fields[model::TimeSwitchField::OnDays] != 0)
            convertDayRange(fields);
    }
}

} // namespace runtime
