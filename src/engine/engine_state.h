// The engine's whole state and the routines its files share. Everything lives in static storage: the
// run-time area is one struct cleared at start-up, the program image one buffer read from the image file,
// and no routine that a scan runs allocates or waits.
#pragma once

#include "engine/simbrix.h"

#include <stdint.h>

#include <string>

// The build decides the generation: the second one has an 11-byte configuration block, the program image
// at file offset 22 and weekday masks in its time switches.
#ifdef SIMBRIX_NEW_TIMESWITCH
constexpr bool kNewGeneration = true;
#else
constexpr bool kNewGeneration = false;
#endif

// ---- Program image layout -------------------------------------------------------------------------
constexpr int kImageSize = 4190;
// The record areas follow one another without a gap up to the hour meters: 250 rungs of 12 bytes
// end at 3000, where the timers start, and 16 timers of 7 bytes end at 3112, where the counters
// start. The bases are plain numbers, so a changed count or record size means moving every base
// behind it by hand.
constexpr int kRungCount = 250;
constexpr int kRungBytes = 12;
constexpr int kLadderBytes = kRungCount * kRungBytes;

constexpr int kTimerBase = 3000, kTimerBytes = 7, kTimers = 16;
constexpr int kCounterBase = 3112, kCounterBytes = 9, kCounters = 16;
constexpr int kTimeSwitchBase = 3256, kTimeSwitchBytes = 7, kTimeSwitches = 16;
constexpr int kAnalogBase = 3368, kAnalogBytes = 6, kAnalogBlocks = 12;
constexpr int kCompareBase = 3440, kCompareBytes = 7, kCompareBlocks = 16;
constexpr int kHourMeterBase = 3552, kHourMeterBytes = 5, kHourMeters = 4;
// Eight records of 5 bytes end at 4188, within the 4190 bytes of the image.
constexpr int kScalingBase = 4148, kScalingBytes = 5, kChannels = 8;

// files.cpp places the program behind two configuration areas, so this size also fixes the
// program's file offset: 2 * 8 = 16 or 2 * 11 = 22.
constexpr int kConfigBytes = kNewGeneration ? 11 : 8;
// Bytes 12 and 13 hold an address that LoadStartupImage forces into 1..247.
constexpr int kSettingsBytes = 16;

// Rung record: three (code, number, link) contact groups, then coil function, coil code, coil number.
constexpr int kCoilFunction = 9, kCoilCode = 10, kCoilNumber = 11;
constexpr uint8_t kNoCoil = 128;
constexpr uint8_t kEmptyCell = 128;
// The value is 128 plus left (1) plus right (4) in the direction bits below.
constexpr uint8_t kHorizontalWire = 133;
// Element codes end at 32, so nothing in this range can be mistaken for an element; it takes in
// both the empty cell and the wire.
constexpr uint8_t kFirstNoElement = 128, kLastNoElement = 143;

// Link byte: 128 plus the directions.
constexpr uint8_t kLinkLeft = 1, kLinkUp = 2, kLinkRight = 4, kLinkDown = 8;

// ---- State tables ---------------------------------------------------------------------------------
constexpr int kStateBytes = 236;
// The two top bits of a state byte exclude each other, and a zero byte is neither on nor off. That
// is why start-up fills the table with kOff after clearing everything.
constexpr uint8_t kOn = 128, kOff = 64;
constexpr uint8_t kEdgeLatch = 128;
constexpr uint8_t kRetentiveRelay = 16;

constexpr int kInputIndex = 0;
constexpr int kZKeyIndex = 32;
// From the timers to the outputs each family starts where the one before it ends: 16 timers from
// 36 reach 52, where the counters begin. A larger family would run into its neighbour's states.
constexpr int kTimerIndex = 36;
constexpr int kCounterIndex = 52;
constexpr int kTimeSwitchIndex = 68;
constexpr int kAnalogIndex = 84;
constexpr int kCompareIndex = 96;
constexpr int kRelayIndex = 112, kRelays = 64;
constexpr int kOutputIndex = 176, kOutputs = 16;
constexpr int kTextIndex = 192;
constexpr int kHourMeterIndex = 208;

// Element codes (rows of the element type table) of the families the engine handles by name.
enum ElementCode : uint8_t {
    kCodeInput = 0,
    kCodeZKey = 8,
    kCodeTimer = 10,
    kCodeTimerInverted = 11,
    kCodeCounter = 12,
    kCodeCounterInverted = 13,
    kCodeTimeSwitch = 14,
    kCodeTimeSwitchInverted = 15,
    kCodeAnalog = 16,
    kCodeAnalogInverted = 17,
    kCodeCompare = 18,
    kCodeCompareInverted = 19,
    kCodeRelay = 20,
    kCodeOutput = 22,
    kCodeText = 30,
    kCodeHourMeter = 31,
    kCodeHourMeterInverted = 32,
    // Sizes ElementTypeTable, so it has to stay one above the highest code.
    kElementCodes = 33,
};

enum BlockClass : uint8_t {
    kClassPlain = 0,
    kClassTimer = 1,
    kClassCounter = 2,
    kClassTimeSwitch = 3,
    kClassAnalog = 4,
    kClassCompare = 5,
    kClassText = 6,
    kClassHourMeter = 8,
};

struct ElementType {
    uint8_t letter;
    uint8_t count;
    uint8_t kind;
    uint8_t blockClass;
    uint8_t coilFunctions;
    uint8_t firstCoilSymbol;
    uint8_t firstStateIndex;
};
extern const ElementType ElementTypeTable[kElementCodes];

// ---- Run-time records -----------------------------------------------------------------------------
struct TimerRun {
    uint8_t phase;
    uint8_t edges;
    uint16_t elapsed;
    uint32_t start;
};

// Only count goes into the retentive file. After loading it, files.cpp calls ScaleCounter for that
// counter, and clearing the counters zeroes value and valueReal together with count.
struct CounterRun {
    uint32_t value;
    float valueReal;
    int32_t count;
    float factor;
    int32_t limit;
};

// SaveHourMeters keeps totalSeconds and tripSeconds only; the start and span fields are not saved.
struct HourMeterRun {
    uint32_t tripValue, totalValue;
    uint32_t tripSeconds, totalSeconds;
    uint32_t tripStart, tripPreviousSpan, tripSpan;
    uint32_t totalStart, totalPreviousSpan, totalSpan;
};

struct AnalogBlockRun {
    int16_t value1, value2;
    float hysteresis;
};

struct ChannelScale {
    float gain;
    int16_t offset;
};

struct ChannelValue {
    float value;
    int16_t integer;
};

struct ClockFields {
    uint8_t hour, minute, second, day, month, year, weekday;
};

struct LadderError {
    uint8_t code;
    uint16_t rung;
};

// The names index Run.countdown, and kCountdowns must stay last because it gives the array its
// length.
enum SecondCountdown {
    kMessageCountdown,
    kRunDisplayCountdown,
    kLockedCountdown,
    kRunParamHold,
    kZKeyHold,
    kCountdowns
};

// RunFlags bit 0: RUN. PauseFlags bit 2: PAUSE.
constexpr uint8_t kRunBit = 1, kRunBit2 = 4, kPauseBit = 4;

// Everything InitialiseEngine clears.
struct EngineRun {
    // Tick count at the latest TickProc call. It is also renewed while the engine is not in RUN,
    // so that stopped time is not added later.
    uint32_t lastTickCount;
    uint32_t runMillis;
    // Milliseconds not yet turned into runSeconds.
    uint32_t millisCarry;
    uint32_t runSeconds;
    // The next three count timer ticks, not milliseconds: two ticks make a tenth and ten tenths a
    // second, so with late ticks they lag behind runMillis.
    uint8_t halfTick;
    uint8_t tenthsTick;
    uint8_t tenthsInSecond;
    // Set by TickProc about once a second and cleared by ReadClock, which does nothing while it is
    // zero.
    uint8_t secondFlag;
    // TickProc lowers each non-zero entry once a second and stops at zero. The first step can come
    // early, so a value of 3 lasts between two and three seconds.
    uint8_t countdown[kCountdowns];

    uint8_t keyCode, keyState, lastKey;
    // Handed back to the host by each main-loop call.
    uint8_t loopResult;
    bool zKeyMode;

    // One byte for each module: the base unit at 0 and three extensions at 1 to 3.
    uint8_t moduleInput[4];
    uint8_t moduleOutput[4];
    uint8_t outputLatch[4];
    ChannelScale scaling[kChannels];
    ChannelValue analog[kChannels];
    ClockFields clock;

    uint8_t state[kStateBytes];
    uint8_t coil[kStateBytes];
    uint16_t rungCount;
    uint8_t branchValue[kRungCount];
    uint8_t cellValue[kRungCount];
    LadderError errors[4];
    uint8_t errorCount;
    bool noBlocksUsed;

    TimerRun timers[kTimers];
    CounterRun counters[kCounters];
    HourMeterRun meters[kHourMeters];
    uint16_t resetAllMemory;
    AnalogBlockRun analogBlocks[kAnalogBlocks];

    uint8_t runFlags;
    uint8_t pauseFlags;
    uint8_t ledRunning;
    bool powerUpPass;
    bool resetPending;
    bool errorsChecked;
    bool runStartPending;
};

// The controller's permanent memory as the engine holds it; the configuration lies directly before the
// program image, as in the controller.
struct EngineMemory {
    // The three arrays are the only regions with a buffer in files.cpp; reading or writing another
    // region does nothing.
    uint8_t config[kConfigBytes];
    uint8_t program[kImageSize];
    uint8_t settings[kSettingsBytes];
};

// What the host set: kept across InitialiseEngine.
struct EngineHost {
    // Values 0 and 1 are the variants with an LCD; start-up and the key handling differ for the
    // others.
    uint16_t variant;
    std::string imageFilePath;
    std::string retentiveFilePath;
    // Replaced at every main-loop call; PlatformSetPixel paints on it.
    void* hostDC;
    // Zero means that no timer is running, so a platform has to hand out non-zero ids.
    uint32_t timerId;
};

extern EngineRun Run;
extern EngineMemory Memory;
extern EngineHost Host;

// ---- Little-endian fields of the program image ----------------------------------------------------
inline uint16_t ReadU16(const uint8_t* p) {
    // The low byte comes first: 0x34, 0x12 reads as 0x1234, whatever the byte order of the
    // machine.
    return uint16_t(p[0] | (p[1] << 8));
}
inline int16_t ReadI16(const uint8_t* p) {
    return int16_t(ReadU16(p));
}
inline uint32_t ReadU32(const uint8_t* p) {
    // Each byte is widened before the shift, because a byte of 128 or more shifted by 24 would not
    // fit a signed int.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t ReadI32(const uint8_t* p) {
    return int32_t(ReadU32(p));
}
inline void WriteU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void WriteU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

inline uint8_t* TimerRecord(int t) {
    // None of these record helpers checks its index; the caller keeps it below the family's count.
    return Memory.program + kTimerBase + kTimerBytes * t;
}
inline uint8_t* CounterRecord(int c) {
    return Memory.program + kCounterBase + kCounterBytes * c;
}
inline uint8_t* TimeSwitchRecord(int s) {
    return Memory.program + kTimeSwitchBase + kTimeSwitchBytes * s;
}
inline uint8_t* AnalogRecord(int a) {
    return Memory.program + kAnalogBase + kAnalogBytes * a;
}
inline uint8_t* CompareRecord(int p) {
    return Memory.program + kCompareBase + kCompareBytes * p;
}
inline uint8_t* HourMeterRecord(int h) {
    return Memory.program + kHourMeterBase + kHourMeterBytes * h;
}
inline uint8_t* ScalingRecord(int c) {
    return Memory.program + kScalingBase + kScalingBytes * c;
}
inline uint8_t* Rung(int r) {
    return Memory.program + kRungBytes * r;
}

// Decimal places beyond the scale tables read as the last one, so a hand-edited image never indexes
// past them.
inline int ClampDecimals(int dp) {
    // The scale tables have five entries, 0 to 4.
    return dp > 4 ? 4 : dp;
}
inline int CounterDecimals(int c) {
    // The places sit in bits 4 to 6 of the first record byte, next to the retentive flag in bit 2.
    // A byte of 0x74 gives 7, which is clamped to 4.
    return ClampDecimals((CounterRecord(c)[0] >> 4) & 7);
}
inline int ChannelDecimals(int channel) {
    return ClampDecimals(ScalingRecord(channel)[0]);
}
// A channel byte outside 1..8 reads as the nearest channel.
inline int ChannelOf(uint8_t oneBased) {
    // The result is a zero-based index: 3 gives 2, 0 gives 0 and 9 gives 7.
    return oneBased < 1 ? 0 : oneBased > kChannels ? kChannels - 1 : oneBased - 1;
}

extern const uint16_t DecimalScale[5];
extern const float RealScale[5];
constexpr float kTolerance = 0.00001f;

inline bool IsOn(int index) {
    return (Run.state[index] & kOn) != 0;
}
inline void SetOn(int index, bool on) {
    // The lower six bits survive, so flags such as kRetentiveRelay are kept: 0x50 switched on
    // becomes 0x90.
    Run.state[index] = uint8_t((Run.state[index] & 0x3F) | (on ? kOn : kOff));
}

// ---- interface.cpp ---------------------------------------------------------------------------------
void InitialiseEngine();
void TickProc();
void ReadClock();
uint32_t PlatformTickCount();
void PlatformLocalTime(SimbrixLocalTime* now);
uint32_t PlatformStartTimer(uint32_t intervalMs, SimbrixTimerCallback callback);
void PlatformKillTimer(uint32_t id);
void PlatformPumpTimers();
// Paints one LCD pixel on the device context of the current main-loop call.
void PlatformSetPixel(int32_t x, int32_t y, uint32_t rgb);
// Returns the built-in table even while the host's own table is in use.
const SimbrixPlatform* DefaultPlatform();

// ---- files.cpp ------------------------------------------------------------------------------------
enum ImageRegion {
    kRegionProgram,
    kRegionConfig,
    kRegionConfig2,
    kRegionCard,
    kRegionSettings,
    kRegionSettings2
};
// The image's extension gives way to .RET, so a/prog.bin becomes a/prog.RET. An image already
// ending in .RET keeps its name and gets a second .RET, so the two files never share a name. A
// path without a file name gives an empty string.
std::string RetentivePathFor(const std::string& imagePath);
void ReadImageRegion(ImageRegion region);
void WriteImageRegion(ImageRegion region);
// A missing image is first created with 4096 zero bytes. That is shorter than the program region's
// end, so bytes behind the end of the file keep what the buffer held before.
void ReadImageFile(uint8_t* buffer, uint32_t offset, uint32_t length);
void WriteImageFile(const uint8_t* buffer, uint32_t offset, uint32_t length);
// A missing file is not created here, and the buffer stays as it was; callers clear it first.
void ReadRetentiveFile(uint8_t* buffer, uint32_t offset, uint32_t length);
// Writes at most 255 bytes in one call.
void WriteRetentiveFile(const uint8_t* buffer, uint32_t offset, uint32_t length);
// The sum starts at 5, so a copy that reads as all zeros does not match its own zero sum.
uint16_t RetentiveSum(const uint8_t* bytes, int n);
void LoadStartupImage();
// Counts are packed without gaps in counter order, skipping the others. Changing which counters
// are retentive therefore changes which count each place belongs to.
void SaveRetentiveCounters();
// Needs the program image in memory, since the counter records tell how many counts to expect. The
// second copy is used when the first fails its sum, and counts go to zero when both fail.
void LoadRetentiveCounters();
void ClearRetentiveCounters();
// All totals come first, then all trips: with two meters in use, bytes 0 to 7 hold totals and 8 to
// 15 trips.
void SaveHourMeters();
// Clears every meter in memory, used or not, as well as both copies in the file.
void ClearRetentiveHourMeters();

// ---- scan.cpp -------------------------------------------------------------------------------------
uint8_t ElementIndex(uint8_t code, uint8_t number);
uint8_t ContactState(uint8_t code, uint8_t number);
uint8_t ReadProgramByte(int position);
void CompactLadder();
void BuildCoilTable();
void FlagUsedBlocks();
uint8_t CheckLadder();
void EvaluateRungs();
void RunScan();
void ClearDrivenOutputs();
void ClearAllOutputs();
void ClearNonRetentiveRelays();
void ClearAllRelays();
uint8_t RetentiveRelayBytes();

// ---- run.cpp --------------------------------------------------------------------------------------
void FirmwareMainLoop();
void StartRun();
void PauseRun();
void StopRun();
void ResetAndRun();
void ReloadProgram();
void ClearRunState();
void CheckProgramErrors();

// ---- timers.cpp -----------------------------------------------------------------------------------
void RunTimers();
void ResetTimerRun(int t);
void ResetAllTimers();

// ---- counters.cpp ---------------------------------------------------------------------------------
void ComputeCounterFactors(int first, int count);
void ScaleCounter(int c, int dp);
void ClearNonRetentiveCounters();
void RunCounters();
void RunCompareBlocks();
void RunHourMeters();
uint32_t HourMeterUnitSeconds(int h);

// ---- analog.cpp -----------------------------------------------------------------------------------
void ComputeAnalogScaling(int first, int count);
void ComputeAnalogHysteresis(int first, int count);
void UpdateChannelVoltages(int module, uint16_t first, uint16_t second);
void RunAnalogBlocks();
void RunTimeSwitches();
bool TimeSwitchOnByDays(uint8_t onDay, uint8_t offDay, uint16_t onTime, uint16_t offTime, uint8_t weekday,
                        uint16_t now);
bool TimeSwitchOnByMasks(uint8_t onMask, uint8_t offMask, uint16_t onTime, uint16_t offTime, uint8_t weekday,
                         uint16_t now);
