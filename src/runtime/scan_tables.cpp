#include "runtime/scan_tables.h"

#include "model/block_fields.h"
#include "model/run_time_error.h"
#include "runtime/analog_compare_eval.h"
#include "runtime/analog_scaling.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace runtime {
namespace {

// The F2 code of an analog block that names the fixed reference instead of a channel.
constexpr int kReferenceCode = 8;

// The table's values, decoded afresh when the stored bytes are no longer the ones they came from.
template <typename Source, typename Decoded, typename Decode>
const Decoded& current(ScanTables::Table<Source, Decoded>& table, const Source& stored, Decode decode) {
    static_assert(std::is_trivially_copyable_v<Source>);
    if (!table.decoded || std::memcmp(&table.source, &stored, sizeof(Source)) != 0) {
        table.source = stored;
        for (std::size_t i = 0; i < table.values.size(); ++i)
            table.values[i] = decode(int(i));
        table.decoded = true;
    }
    return table.values;
}

ChannelScaling decodeScaling(int channel) {
    ChannelScaling c;
    const uint8_t p =
        model::program().AnalogScalingParams[std::size_t(channel)][model::AnalogScalingField::DecimalPoint];
    // A decimal point beyond the four digits the scaling dialog offers is read as four.
    c.decimalPoint = p > 4 ? 4 : p;
    c.scale = std::pow(10.0, c.decimalPoint);
    try {
        const ScalingLimits limits = ScalingLimitsOf(channel);
        c.minimum = float(limits.minimum);
        c.step = float(int32_t(limits.maximum) - int32_t(limits.minimum)) / 1000.0f;
    } catch (const model::RunTimeError&) {
        // A run mends such records when it starts, so the scan never stops for one.
    }
    c.hysteresis = float(c.step * 5.0f / float(c.scale));
    return c;
}

CounterScaling decodeCounter(int counter) {
    const auto& params = model::program().CounterParams[std::size_t(counter)];
    const int pulses = model::FiveDigitNumber(&params[model::CounterField::Pulses]);
    const int units = model::FiveDigitNumber(&params[model::CounterField::DisplayUnits]);
    CounterScaling c;
    c.hasPulses = pulses != 0;
    if (c.hasPulses)
        c.unitsPerPulse = double(units) / double(pulses);
    c.powerOfTen = std::pow(10.0, params[model::CounterField::Flags] >> 5);
    // Compared in the value's own precision, so that a value showing exactly the limit lies within it.
    c.displayLimit = float(99999.0 / c.powerOfTen);
    return c;
}

AnalogBlockSetting decodeAnalogBlock(int block) {
    const auto& params = model::program().AnalogParams[std::size_t(block)];
    const uint8_t inputs = params[model::AnalogField::Inputs];
    AnalogBlockSetting a;
    a.used = (params[model::AnalogField::Flags] & 1) != 0;
    a.first = (inputs >> 1) & 7;
    a.second = inputs >> 4;
    a.againstReference = a.second >= kReferenceCode;
    a.reference = AnalogReference(block);
    a.op = params[model::AnalogField::Operator];
    return a;
}

CompareSetting decodeCompareBlock(int block) {
    const auto& params = model::program().CompareParams[std::size_t(block)];
    const uint8_t flags = params[model::CompareField::Flags];
    const uint8_t counters = params[model::CompareField::ComparedCounters];
    CompareSetting c;
    c.used = (flags & 1) != 0;
    c.first = counters & 0x0F;
    c.second = counters >> 4;
    c.againstReference = (flags & model::CompareField::ReferenceCountBit) != 0;
    c.reference = float(model::FiveDigitNumber(&params[model::CompareField::Reference]));
    // The controller takes the operator from bits 4 to 6 of the flags: a damaged file's bit 7 is read
    // past, and codes 6 and 7 keep the block off on both sides.
    c.op = (flags >> 4) & 7;
    return c;
}

SwitchIntervals decodeTimeSwitch(int i) {
    SwitchIntervals intervals;
    BuildSwitchIntervals(i, intervals);
    return intervals;
}

} // namespace

ScanTables& scanTables() {
    static ScanTables tables;
    return tables;
}

const ScalingTable& DecodedScaling() {
    return current(scanTables().scaling, model::program().AnalogScalingParams, decodeScaling);
}

const CounterTable& DecodedCounters() {
    return current(scanTables().counters, model::program().CounterParams, decodeCounter);
}

const AnalogBlockTable& DecodedAnalogBlocks() {
    return current(scanTables().analogBlocks, model::program().AnalogParams, decodeAnalogBlock);
}

const CompareTable& DecodedCompareBlocks() {
    return current(scanTables().compareBlocks, model::program().CompareParams, decodeCompareBlock);
}

const TimeSwitchTable& DecodedTimeSwitches() {
    return current(scanTables().timeSwitches, model::program().TimeSwitchParams, decodeTimeSwitch);
}

} // namespace runtime
