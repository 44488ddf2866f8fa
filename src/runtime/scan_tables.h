#pragma once
// The block settings as the scan reads them: numbers decoded from the program's block tables. A table is
// decoded when it is first read and again only when the bytes it was decoded from have changed, so the
// first scan of a run decodes what the run starts with, and a block dialog's Update, the scaling dialog or
// any other writer reaches the next scan without having to tell anyone. A scan that finds its tables
// current compares a few hundred bytes and does arithmetic on numbers: no digits read, no record spelled,
// no power of ten raised, nothing allocated.
#include "model/program_model.h"
#include "runtime/time_switches.h"

#include <array>
#include <cstdint>

namespace runtime {

// One analog input's scaling: Min + raw x step, shown with decimalPoint digits. A record that cannot be
// read scales every reading to 0.
struct ChannelScaling {
    float minimum = 0;
    float step = 0; // (Max - Min) / 1000
    int decimalPoint = 0;
    double scale = 1;     // 10 to the decimal point
    float hysteresis = 0; // the analog blocks' band: five steps in display units

    // A raw reading of 0 to 1000 on the channel's line, every step in single precision.
    float scaled(int16_t raw) const {
        const float product = float(raw) * step;
        return minimum + product;
    }
};
using ScalingTable = std::array<ChannelScaling, model::kAnalogInputs>;

// A counter's pulses as display units. Without pulses per unit the counter cannot be scaled at all.
struct CounterScaling {
    bool hasPulses = false;
    double unitsPerPulse = 0;
    double powerOfTen = 1; // 10 to the decimal position
    float displayLimit = 0;
};
using CounterTable = std::array<CounterScaling, model::kCounters>;

// An analog block: channel `first` against channel `second` or against the fixed reference.
struct AnalogBlockSetting {
    bool used = false;
    int first = 0;
    int second = 0;
    bool againstReference = false;
    double reference = 0;
    int op = 0;
};
using AnalogBlockTable = std::array<AnalogBlockSetting, model::kAnalogBlocks>;

// A compare block: counter `first` against counter `second` or against the fixed count.
struct CompareSetting {
    bool used = false;
    int first = 0;
    int second = 0;
    bool againstReference = false;
    float reference = 0;
    int op = 0;
};
using CompareTable = std::array<CompareSetting, model::kCompareBlocks>;

// The day-range form of every time switch as intervals of the week.
using TimeSwitchTable = std::array<SwitchIntervals, model::kTimeSwitches>;

const ScalingTable& DecodedScaling();
const CounterTable& DecodedCounters();
const AnalogBlockTable& DecodedAnalogBlocks();
const CompareTable& DecodedCompareBlocks();
const TimeSwitchTable& DecodedTimeSwitches();

// The decoded tables with the bytes each was decoded from; an empty one decodes at its first reading.
struct ScanTables {
    template <typename Source, typename Decoded> struct Table {
        bool decoded = false;
        Source source{};
        Decoded values{};
    };
    Table<model::BlockTable<model::kAnalogInputs, model::kAnalogScalingFields>, ScalingTable> scaling;
    Table<model::BlockTable<model::kCounters, model::kCounterFields>, CounterTable> counters;
    Table<model::BlockTable<model::kAnalogBlocks, model::kAnalogFields>, AnalogBlockTable> analogBlocks;
    Table<model::BlockTable<model::kCompareBlocks, model::kCompareFields>, CompareTable> compareBlocks;
    Table<model::BlockTable<model::kTimeSwitches, model::kTimeSwitchFields>, TimeSwitchTable> timeSwitches;
};

ScanTables& scanTables();

} // namespace runtime
