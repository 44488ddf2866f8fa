/*
 * Compares block settings with their highest allowed values and collects one sentence for each
 * that is too high. BlockFieldFaults goes through the tables one after another, with a Fault that
 * ties the shared list to the name of the block at hand. Nothing is corrected and the program is
 * only read; an empty list means that no checked setting was out of range.
 */
#include "model/block_ranges.h"

namespace model {
namespace {

// Holds a reference to the caller's list, so it must not outlive that list; check() can be const
// because only the referenced list changes.
struct Fault {
    std::vector<QString>& list;
    QString block;

    // Only the upper end is tested: the callers pass byte fields or bits cut from them, which
    // cannot fall below 0.
    void check(const char* what, int value, int highest) const {
        if (value > highest)
            list.push_back(OutsideRangeText(QLatin1String(what) + block, value, 0, highest));
    }
};

// Indexes count from 0 and shown names from 1: index 0 of "counter C" becomes "counter C1".
QString numbered(const char* family, int index) {
    return QLatin1String(family) + QString::number(index + 1);
}

// Relies on the bit that MarkUsedBlocks sets, so that pass must have run since the ladder last
// changed.
bool used(const auto& fields) {
    return (fields[0] & kBlockUsedBit) != 0;
}

} // namespace

QString OutsideRangeText(const QString& what, qint64 value, qint64 lowest, qint64 highest) {
    return QStringLiteral("%1 is %2, outside %3 to %4.").arg(what).arg(value).arg(lowest).arg(highest);
}

std::vector<QString> BlockFieldFaults(const ProgramData& p) {
    std::vector<QString> faults;
    for (int i = 0; i < kTimeSwitches; ++i) {
        using namespace TimeSwitchField;
        const auto& f = p.TimeSwitchParams[std::size_t(i)];
        const Fault fault{faults, numbered("time switch ", i)};
        fault.check("The switch-on day of ", f[OnDays], kHighestDayField);
        fault.check("The switch-off day of ", f[OffDays], kHighestDayField);
        fault.check("The switch-on hour of ", f[OnHour], kHighestHour);
        fault.check("The switch-on minute of ", f[OnMinute], kHighestMinute);
        fault.check("The switch-off hour of ", f[OffHour], kHighestHour);
        fault.check("The switch-off minute of ", f[OffMinute], kHighestMinute);
    }
    // The other blocks are held only while the ladder uses them: a free block keeps the filler it was
    // cleared with. A compare block's operator is not held at all: the scan runs a code past the six as a
    // comparison that never holds, as the controller does, and a block never set carries 8.
    for (int i = 0; i < kCounters; ++i) {
        if (!used(p.CounterParams[std::size_t(i)]))
            continue;
        const Fault fault{faults, numbered("counter C", i)};
        // Three bits can hold 0 to 7, so 5 to 7 are reported: flags of 0xB0 give 5.
        fault.check("The decimal point of ", p.CounterParams[std::size_t(i)][CounterField::Flags] >> 5,
                    kHighestDecimalPoint);
    }
    for (int i = 0; i < kAnalogBlocks; ++i) {
        using namespace AnalogField;
        const auto& f = p.AnalogParams[std::size_t(i)];
        if (!used(f))
            continue;
        const Fault fault{faults, numbered("analog block A", i)};
        fault.check("The decimal point of ", f[Flags] >> 5, kHighestDecimalPoint);
        fault.check("The second operand's code of ", f[Inputs] >> 4, kVrefCode);
        fault.check("The operator of ", f[Operator], kHighestOperator);
    }
    for (int i = 0; i < kHourMeters; ++i) {
        if (!used(p.HourMeterParams[std::size_t(i)]))
            continue;
        const Fault fault{faults, numbered("hour meter H", i)};
        // Two bits hold 0 to 3, so 3 is the one value reported, as with flags of 0x0C.
        fault.check("The unit of ", (p.HourMeterParams[std::size_t(i)][HourMeterField::Flags] >> 2) & 0x03,
                    kHighestHourMeterUnit);
    }
    // Field 0 is the decimal point here and has no used bit, so each input is checked, and with
    // the whole byte.
    for (int i = 0; i < kAnalogInputs; ++i) {
        const Fault fault{faults, numbered("analog input V", i)};
        fault.check("The decimal point of ",
                    p.AnalogScalingParams[std::size_t(i)][AnalogScalingField::DecimalPoint],
                    kHighestDecimalPoint);
    }
    return faults;
}

} // namespace model
