// Where the fields of the six function-block screens find their values: the block's record in the
// program image, its run-time record and its state byte. The field tables themselves are constant data
// (screen_tables.cpp); this file points each field at the block selected by family and number.
#include "engine/ui_state.h"

namespace {

constexpr uint8_t kUnitSlot = 0, kCurrentUnitSlot = 1;

uint8_t* StateOf(int firstIndex, int n) {
    return &Run.state[firstIndex + n];
}

void PointSelector() {
    Ui.fieldValue[0] = &Ui.blockFamily;
    Ui.fieldValue[1] = &Ui.blockNumber;
}

void FollowLockedBit(const uint8_t* flags) {
    if (flags[0] & 2)
        Run.runFlags |= 2;
    else
        Run.runFlags &= uint8_t(~2);
}

bool UsesTwoPresets(uint8_t mode) {
    return mode >= 3 && mode <= 7;
}

// The preset shown is preset 2 while a two-preset timer works on its second phase. A confirmed unit
// replaces the preset's unit nibble and starts the preset again from its least time.
void SetUpTimer(int t) {
    uint8_t* record = TimerRecord(t);
    TimerRun& run = Run.timers[t];
    if (Ui.runParamFlags & 2)
        run.phase = uint8_t((run.phase & ~1) | (Ui.messagePreset == 2 ? 1 : 0));
    bool second = UsesTwoPresets(record[2]) && (run.phase & 1);
    uint8_t* preset = record + (second ? 5 : 3);
    uint8_t& unitSlot = Ui.scratch[kUnitSlot][0];
    uint8_t nibble = second ? record[1] >> 4 : record[1] & 0x0F;
    if (Ui.fieldIndex == 3 && (Ui.screenFlags & kScreenChanged)) {
        uint8_t unit = unitSlot > 2 ? 2 : unitSlot;
        record[1] = second ? uint8_t((record[1] & 0x0F) | (unit << 4)) : uint8_t((record[1] & 0xF0) | unit);
        WriteU16(preset, 1);
        nibble = unit;
    }
    unitSlot = nibble;
    Ui.scratch[kCurrentUnitSlot][0] = nibble;
    auto* elapsed = reinterpret_cast<uint8_t*>(&run.elapsed);
    uint8_t* fields[kMaxFields] = {nullptr,
                                   nullptr,
                                   record + 2,
                                   &unitSlot,
                                   &Ui.scratch[kCurrentUnitSlot][0],
                                   preset,
                                   preset + 1,
                                   preset,
                                   preset + 1,
                                   preset,
                                   &run.phase,
                                   elapsed,
                                   elapsed + 1,
                                   elapsed,
                                   elapsed + 1,
                                   elapsed,
                                   StateOf(kTimerIndex, t),
                                   StateOf(kTimerIndex, t),
                                   &run.phase,
                                   record,
                                   StateOf(kTimerIndex, t)};
    for (int i = 2; i < kMaxFields; ++i)
        Ui.fieldValue[i] = fields[i];
    FollowLockedBit(record);
}

void SetUpCounter(int c) {
    uint8_t* record = CounterRecord(c);
    auto* value = reinterpret_cast<uint8_t*>(&Run.counters[c].value);
    uint8_t* state = StateOf(kCounterIndex, c);
    uint8_t* fields[10] = {nullptr, nullptr, record + 1, record, value, state, state, state, record, state};
    for (int i = 2; i < 10; ++i) {
        Ui.fieldValue[i] = fields[i];
        Ui.fieldAux[i] = uint8_t(c);
    }
    FollowLockedBit(record);
}

void SetUpTimeSwitch(int s) {
    uint8_t* record = TimeSwitchRecord(s);
    uint8_t* state = StateOf(kTimeSwitchIndex, s);
    uint8_t* fields[12] = {nullptr,    nullptr,    record + 1,      record + 2,        record + 4, record + 3,
                           record + 6, record + 5, &Run.clock.hour, &Run.clock.minute, record,     state};
    for (int i = 2; i < 12; ++i)
        Ui.fieldValue[i] = fields[i];
    FollowLockedBit(record);
}

void SetUpAnalog(int a) {
    uint8_t* record = AnalogRecord(a);
    AnalogBlockRun& run = Run.analogBlocks[a];
    auto* v1 = reinterpret_cast<uint8_t*>(&run.value1);
    auto* v2 = reinterpret_cast<uint8_t*>(&run.value2);
    uint8_t* state = StateOf(kAnalogIndex, a);
    uint8_t* fields[16] = {nullptr,    nullptr, record + 1, record + 3, record, record + 2,
                           record + 2, v1,      v2,         record + 4, record, state,
                           v1,         v2,      record + 4, record};
    for (int i = 2; i < 16; ++i)
        Ui.fieldValue[i] = fields[i];
    Ui.fieldAux[7] = uint8_t(ChannelOf(record[1]));
    Ui.fieldAux[8] = uint8_t(ChannelOf(record[2]));
    Ui.fieldAux[9] = uint8_t(record[0] >> 4);
    FollowLockedBit(record);
}

uint8_t CounterOf(uint8_t oneBased) {
    return uint8_t(oneBased < 1 ? 0 : oneBased > kCounters ? kCounters - 1 : oneBased - 1);
}

void SetUpCompare(int p) {
    uint8_t* record = CompareRecord(p);
    uint8_t first = CounterOf(record[1]), second = CounterOf(record[2]);
    uint8_t* state = StateOf(kCompareIndex, p);
    uint8_t* fields[12] = {nullptr,
                           nullptr,
                           record + 1,
                           record,
                           record,
                           record + 2,
                           record + 2,
                           reinterpret_cast<uint8_t*>(&Run.counters[first].value),
                           reinterpret_cast<uint8_t*>(&Run.counters[second].value),
                           record + 3,
                           record,
                           state};
    for (int i = 2; i < 12; ++i)
        Ui.fieldValue[i] = fields[i];
    Ui.fieldAux[7] = first;
    Ui.fieldAux[8] = second;
    FollowLockedBit(record);
}

void SetUpHourMeter(int h) {
    uint8_t* record = HourMeterRecord(h);
    HourMeterRun& meter = Run.meters[h];
    auto* trip = reinterpret_cast<uint8_t*>(&meter.tripValue);
    auto* total = reinterpret_cast<uint8_t*>(&meter.totalValue);
    uint8_t* state = StateOf(kHourMeterIndex, h);
    uint8_t* fields[17] = {nullptr, nullptr, record, record + 1, record + 1, record + 1, trip,   trip, trip,
                           total,   total,   total,  state,      state,      state,      record, state};
    for (int i = 2; i < 17; ++i)
        Ui.fieldValue[i] = fields[i];
    FollowLockedBit(record);
}

} // namespace

uint8_t ScreenTypeOfFamily(uint8_t family) {
    return family < kElementCodes ? ElementTypeTable[family].blockClass : uint8_t(kScreenTimer);
}

void SetUpBlockFields() {
    PointSelector();
    uint8_t family = Ui.blockFamily < kElementCodes ? Ui.blockFamily : uint8_t(kCodeTimer);
    int count = ElementTypeTable[family].count;
    int n = Ui.blockNumber >= 1 && Ui.blockNumber <= count ? Ui.blockNumber - 1 : 0;
    switch (Ui.screenType) {
    case kScreenTimer:
        SetUpTimer(n % kTimers);
        break;
    case kScreenCounter:
        SetUpCounter(n % kCounters);
        break;
    case kScreenTimeSwitch:
        SetUpTimeSwitch(n % kTimeSwitches);
        break;
    case kScreenAnalog:
        SetUpAnalog(n % kAnalogBlocks);
        break;
    case kScreenCompare:
        SetUpCompare(n % kCompareBlocks);
        break;
    case kScreenHourMeter:
        SetUpHourMeter(n % kHourMeters);
        break;
    default:
        break;
    }
}
