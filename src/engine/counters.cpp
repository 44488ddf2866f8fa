// The counting blocks of every scan: sixteen counters that count pulses and show them scaled to display
// units, sixteen compare blocks over counter values, and four hour meters that add up RUN time in
// seconds and show it in hundredths, tenths or whole hours. Counters and hour meters keep their values
// in the retentive file whenever a scan changes them.
#include "engine/engine_state.h"

#include <stdint.h>

const uint16_t DecimalScale[5] = {1, 10, 100, 1000, 10000};
const float RealScale[5] = {1.0f, 0.1f, 0.01f, 0.001f, 0.0001f};

namespace {

constexpr int32_t kWidestLimit = 99999;

// Counter state byte: bit 0 count rung, bit 1 direction rung, bit 2 reset rung.
constexpr uint8_t kCount = 1, kDown = 2, kClear = 4;
// Hour-meter state byte: bits 0-2 the rungs, 3 counting total, 4 counting trip, 5 reset held.
constexpr uint8_t kEnable = 1, kTripReset = 2, kResetAll = 4, kTotalOn = 8, kTripOn = 16, kResetHeld = 32;

// A float far outside the 32-bit range (a count restored from a damaged file) has no integer value;
// it saturates instead.
uint32_t TruncatedValue(float value) {
    if (!(value > -2147483648.0f))
        return uint32_t(INT32_MIN);
    if (value >= 4294967296.0f)
        return UINT32_MAX;
    return value < 0 ? uint32_t(int32_t(value)) : uint32_t(value);
}

int32_t LimitOf(float factor, int dp) {
    if (factor == 0.0f)
        return kWidestLimit;
    float limit = 99999000.0f / (factor * float(DecimalScale[dp]));
    if (!(limit < 2147483520.0f))
        return INT32_MAX;
    return limit > 0 ? int32_t(limit) : 0;
}

int CounterOf(uint8_t oneBased) {
    return oneBased < 1 ? 0 : oneBased > kCounters ? kCounters - 1 : oneBased - 1;
}

void ZeroCounter(CounterRun& counter) {
    counter.count = 0;
    counter.value = 0;
    counter.valueReal = 0;
}

bool CountOnePulse(int c) {
    CounterRun& counter = Run.counters[c];
    uint8_t& coil = Run.coil[kCounterIndex + c];
    uint8_t drive = Run.state[kCounterIndex + c];
    if (!(drive & kCount)) {
        coil |= kEdgeLatch;
        return false;
    }
    if (!(coil & kEdgeLatch))
        return false;
    coil &= uint8_t(~kEdgeLatch);
    int32_t before = counter.count;
    if (drive & kDown) {
        if (counter.count > 0)
            --counter.count;
    } else if (counter.count < counter.limit) {
        ++counter.count;
    }
    return counter.count != before;
}

// Returns whether the counter's count changed.
bool RunCounter(int c) {
    const uint8_t* record = CounterRecord(c);
    CounterRun& counter = Run.counters[c];
    int index = kCounterIndex + c;
    uint8_t coil = Run.coil[index];
    if ((coil & kClear) && (Run.state[index] & kClear)) {
        bool changed = counter.count != 0 || counter.value != 0;
        ZeroCounter(counter);
        SetOn(index, false);
        Run.coil[index] &= uint8_t(~kEdgeLatch);
        return changed;
    }
    if (!(coil & kCount))
        return false;
    bool changed = CountOnePulse(c);
    ScaleCounter(c, CounterDecimals(c));
    SetOn(index, counter.value >= uint32_t(ReadI32(record + 1)));
    return changed;
}

bool Compare(uint8_t op, float v1, float v2) {
    float d = v1 > v2 ? v1 - v2 : v2 - v1;
    switch (op) {
    case 0:
        return v1 > v2 + kTolerance;
    case 1:
        return v1 + kTolerance < v2;
    case 2:
        return v1 > v2 + kTolerance || d <= kTolerance;
    case 3:
        return v1 + kTolerance < v2 || d <= kTolerance;
    case 4:
        return d <= kTolerance;
    case 5:
        return d > kTolerance;
    default:
        return false;
    }
}

float ShownCounterValue(int c) {
    return RealScale[CounterDecimals(c)] * Run.counters[c].valueReal;
}

// One span of an hour meter: how far `now` has moved since `start`, added to `seconds` up to `limit`.
uint32_t AdvanceSpan(uint32_t now, uint32_t start, uint32_t& previous, uint32_t& current, uint32_t& seconds,
                     uint32_t limit) {
    uint32_t span = now - start;
    previous = current;
    current = span;
    uint32_t increment = current - previous;
    seconds = seconds < limit ? seconds + increment : limit;
    return increment;
}

void StartTrip(HourMeterRun& meter, uint32_t now) {
    meter.tripSpan = 0;
    meter.tripStart = now;
}

// Returns whether the meter's time changed or a reset acted.
bool RunHourMeter(int h, uint32_t now) {
    const uint8_t* record = HourMeterRecord(h);
    HourMeterRun& meter = Run.meters[h];
    int index = kHourMeterIndex + h;
    uint8_t& s = Run.state[index];
    uint8_t coil = Run.coil[index];
    uint16_t bit = uint16_t(1u << h);
    bool changed = false;

    if ((coil & kResetAll) && (s & kResetAll)) {
        if (!(Run.resetAllMemory & bit)) {
            Run.resetAllMemory |= bit;
            SetOn(index, false);
            meter = HourMeterRun{};
            s &= uint8_t(~(kTotalOn | kTripOn | kResetHeld));
            changed = true;
        }
        return changed;
    }
    Run.resetAllMemory &= uint16_t(~bit);

    if ((coil & kTripReset) && (s & kTripReset)) {
        if (!(s & kResetHeld)) {
            SetOn(index, false);
            s |= kResetHeld;
            s &= uint8_t(~kTripOn);
            meter.tripValue = 0;
            meter.tripSeconds = 0;
            changed = true;
        }
    } else if (!(s & kTripOn) && (coil & kEnable) && (s & kEnable)) {
        s &= uint8_t(~kResetHeld);
        s |= kTripOn;
        StartTrip(meter, now);
    }

    if (coil & kEnable) {
        if ((s & kEnable) && !(s & kTotalOn)) {
            s &= uint8_t(~kResetHeld);
            s |= kTotalOn | kTripOn;
            StartTrip(meter, now);
            meter.totalSpan = 0;
            meter.totalStart = now;
        } else if (!(s & kEnable)) {
            s &= uint8_t(~(kTotalOn | kTripOn));
        }
    }

    // A unit of no length (code 3) counts nothing and never reaches a preset.
    uint32_t unit = HourMeterUnitSeconds(h);
    if (unit == 0) {
        meter.tripValue = meter.totalValue = 0;
        SetOn(index, false);
        return changed;
    }

    if (s & kTotalOn) {
        uint32_t limit = 99999u * unit;
        uint32_t increment = AdvanceSpan(now, meter.totalStart, meter.totalPreviousSpan, meter.totalSpan,
                                         meter.totalSeconds, limit);
        if (s & kTripOn)
            increment |= AdvanceSpan(now, meter.tripStart, meter.tripPreviousSpan, meter.tripSpan,
                                     meter.tripSeconds, limit);
        changed |= increment != 0;
    }
    meter.tripValue = meter.tripSeconds / unit;
    meter.totalValue = meter.totalSeconds / unit;
    SetOn(index, int64_t(meter.tripValue) >= int64_t(ReadI32(record + 1)));
    return changed;
}

} // namespace

void ComputeCounterFactors(int first, int count) {
    for (int c = first; c < first + count && c < kCounters; ++c) {
        const uint8_t* record = CounterRecord(c);
        uint16_t pulses = ReadU16(record + 5);
        uint16_t units = ReadU16(record + 7);
        CounterRun& counter = Run.counters[c];
        counter.factor = pulses == 0 ? 0.0f : float(units) * 1000.0f / float(pulses);
        counter.limit = LimitOf(counter.factor, CounterDecimals(c));
    }
}

void ScaleCounter(int c, int dp) {
    CounterRun& counter = Run.counters[c];
    counter.valueReal =
        float(DecimalScale[ClampDecimals(dp)]) * float(counter.count) * counter.factor * 0.001f;
    counter.value = TruncatedValue(counter.valueReal);
}

void ClearNonRetentiveCounters() {
    for (int c = 0; c < kCounters; ++c)
        if (!(CounterRecord(c)[0] & 4))
            ZeroCounter(Run.counters[c]);
}

void RunCounters() {
    bool changed = false;
    int retentiveUsed = 0;
    for (int c = 0; c < kCounters; ++c) {
        const uint8_t flags = CounterRecord(c)[0];
        if (!(flags & 1))
            continue;
        changed |= RunCounter(c);
        retentiveUsed += (flags & 4) != 0;
    }
    if (retentiveUsed > 0 && changed)
        SaveRetentiveCounters();
}

void RunCompareBlocks() {
    for (int p = 0; p < kCompareBlocks; ++p) {
        const uint8_t* record = CompareRecord(p);
        if (!(record[0] & 1))
            continue;
        float v1 = ShownCounterValue(CounterOf(record[1]));
        float v2 =
            (record[0] & 8) ? float(uint32_t(ReadI32(record + 3))) : ShownCounterValue(CounterOf(record[2]));
        SetOn(kCompareIndex + p, Compare(uint8_t((record[0] >> 4) & 7), v1, v2));
    }
}

uint32_t HourMeterUnitSeconds(int h) {
    static const uint32_t unitSeconds[4] = {36, 360, 3600, 0};
    return unitSeconds[(HourMeterRecord(h)[0] >> 2) & 3];
}

void RunHourMeters() {
    uint32_t now = Run.runSeconds;
    bool changed = false;
    for (int h = 0; h < kHourMeters; ++h)
        if (HourMeterRecord(h)[0] & 1)
            changed |= RunHourMeter(h, now);
    if (changed)
        SaveHourMeters();
}
