// The blocks that compare a measured quantity with a limit: the analog channels scaled from volts to
// display units, the twelve analog blocks with a hysteresis of half a percent of the channel's span, and
// the sixteen weekly time switches on the PC's clock.
#include "engine/engine_state.h"

namespace {

// Voltages in hundredths of a volt: an analog input reads OFF below 1.50 V and ON above 2.35 V, and keeps
// its state in between.
constexpr uint16_t kInputOffBelow = 150, kInputOnAbove = 235;

void UpdateInputFromVoltage(int module, int bit, uint16_t voltage) {
    uint8_t& input = Run.moduleInput[module];
    if (voltage < kInputOffBelow)
        input &= uint8_t(~(1u << bit));
    else if (voltage > kInputOnAbove)
        input |= uint8_t(1u << bit);
}

void ScaleChannel(int channel, uint16_t voltage) {
    const ChannelScale& scale = Run.scaling[channel];
    ChannelValue& value = Run.analog[channel];
    value.value = float(voltage) * scale.gain * 0.001f + float(scale.offset);
    value.integer = int16_t(int32_t(value.value));
}

// The remembered output of an analog block is bit 6 of its coil byte: analog blocks have no coils.
constexpr uint8_t kRemembered = 64;

bool NextAnalogOutput(uint8_t op, bool r, float a, float b, float c, float d, float h) {
    float diff = b > d ? b - d : d - b;
    const float e = kTolerance;
    switch (op) {
    case 0:
        return (a > c + e) ? true : (b <= d - h) ? false : r;
    case 1:
        return (a + e < c) ? true : (d <= b - h) ? false : r;
    case 2:
        return (b > d + e || diff <= e) ? true : (b < d - h) ? false : r;
    case 3:
        return (b + e < d || diff <= e) ? true : (d < b - h) ? false : r;
    case 4:
        return (diff <= e) ? true : (diff > h) ? false : r;
    case 5:
        return (diff > h) ? true : (diff <= e) ? false : r;
    default:
        return r;
    }
}

void RunAnalogBlock(int b) {
    const uint8_t* record = AnalogRecord(b);
    AnalogBlockRun& block = Run.analogBlocks[b];
    int c1 = ChannelOf(record[1]);
    block.value1 = Run.analog[c1].integer;
    float s1 = RealScale[ChannelDecimals(c1)];
    float a = float(Run.analog[c1].integer) * s1;
    float bValue = Run.analog[c1].value * s1;
    float c, d;
    if (record[0] & 8) {
        c = d = float(ReadI16(record + 4)) * RealScale[ClampDecimals(record[0] >> 4)];
    } else {
        int c2 = ChannelOf(record[2]);
        block.value2 = Run.analog[c2].integer;
        float s2 = RealScale[ChannelDecimals(c2)];
        c = float(Run.analog[c2].integer) * s2;
        d = Run.analog[c2].value * s2;
    }
    int index = kAnalogIndex + b;
    bool r =
        NextAnalogOutput(record[3], (Run.coil[index] & kRemembered) != 0, a, bValue, c, d, block.hysteresis);
    Run.coil[index] = r ? uint8_t(Run.coil[index] | kRemembered) : uint8_t(Run.coil[index] & ~kRemembered);
    SetOn(index, r);
}

uint8_t NextDay(uint8_t day) {
    return day == 7 ? 1 : uint8_t(day + 1);
}

} // namespace

void ComputeAnalogScaling(int first, int count) {
    for (int c = first; c < first + count && c < kChannels; ++c) {
        const uint8_t* record = ScalingRecord(c);
        int16_t maximum = ReadI16(record + 1), minimum = ReadI16(record + 3);
        Run.scaling[c].gain = float(maximum - minimum) * 1000.0f * 0.001f;
        Run.scaling[c].offset = minimum;
    }
    ComputeAnalogHysteresis(0, kAnalogBlocks);
}

void ComputeAnalogHysteresis(int first, int count) {
    for (int b = first; b < first + count && b < kAnalogBlocks; ++b) {
        int c = ChannelOf(AnalogRecord(b)[1]);
        Run.analogBlocks[b].hysteresis = Run.scaling[c].gain * 5.0f * RealScale[ChannelDecimals(c)] * 0.001f;
    }
}

void UpdateChannelVoltages(int module, uint16_t first, uint16_t second) {
    ScaleChannel(2 * module, first);
    ScaleChannel(2 * module + 1, second);
    UpdateInputFromVoltage(module, 6, first);
    UpdateInputFromVoltage(module, 7, second);
}

void RunAnalogBlocks() {
    for (int b = 0; b < kAnalogBlocks; ++b)
        if (AnalogRecord(b)[0] & 1)
            RunAnalogBlock(b);
}

// Day-range form: on every day from the on day to the off day, between the on and off times; a window
// whose off time is not after its on time runs across midnight into the day after.
bool TimeSwitchOnByDays(uint8_t onDay, uint8_t offDay, uint16_t onTime, uint16_t offTime, uint8_t weekday,
                        uint16_t now) {
    if (onTime >= offTime) {
        uint8_t dayAfter = NextDay(offDay);
        if (weekday == onDay)
            return now >= onTime || (onDay == dayAfter && now < offTime);
        if (weekday == dayAfter)
            return now < offTime;
    }
    bool inDays =
        onDay <= offDay ? (weekday >= onDay && weekday <= offDay) : (weekday >= onDay || weekday <= offDay);
    if (!inDays)
        return false;
    return onTime < offTime ? (now >= onTime && now < offTime) : (now >= onTime || now < offTime);
}

// Weekday-mask form: each ticked day of a mask carries one switch point, and the switch follows the
// latest point at or before the moment, looking back at most a week; at equal times the off point is
// the later one.
bool TimeSwitchOnByMasks(uint8_t onMask, uint8_t offMask, uint16_t onTime, uint16_t offTime, uint8_t weekday,
                         uint16_t now) {
    uint8_t day = weekday >= 1 && weekday <= 7 ? uint8_t(1u << (weekday - 1)) : 1;
    uint16_t time = now;
    bool state = onTime > offTime;
    for (int back = 0; back < 7; ++back) {
        for (int point = 0; point < 2; ++point) {
            uint8_t mask = state ? onMask : offMask;
            uint16_t at = state ? onTime : offTime;
            if ((mask & day) && at <= time)
                return state;
            state = !state;
        }
        day = day == 1 ? 64 : uint8_t(day >> 1);
        time = 23 * 256 + 59;
    }
    return state;
}

void RunTimeSwitches() {
    ReadClock();
    uint16_t now = uint16_t(Run.clock.hour * 256 + Run.clock.minute);
    uint8_t weekday = Run.clock.weekday;
    for (int s = 0; s < kTimeSwitches; ++s) {
        const uint8_t* record = TimeSwitchRecord(s);
        if (!(record[0] & 1))
            continue;
        uint16_t onTime = ReadU16(record + 3), offTime = ReadU16(record + 5);
        bool on = kNewGeneration ? TimeSwitchOnByMasks(record[1], record[2], onTime, offTime, weekday, now)
                                 : TimeSwitchOnByDays(record[1], record[2], onTime, offTime, weekday, now);
        SetOn(kTimeSwitchIndex + s, on);
    }
}
