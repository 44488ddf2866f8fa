// The exports of the engine library, its start-up, its 50 ms time base and its clock reader. Every export
// first lets the platform fire a due tick, so that time is counted in real milliseconds whether the host
// runs a timer of its own or not.
#include "engine/ui_state.h"

#include <string.h>
#include <time.h>

EngineRun Run;
EngineMemory Memory;
// Kept apart from Run and Memory because start-up clears those two and then needs the file paths
// from here to load the image.
EngineHost Host;

// ---- The platform ---------------------------------------------------------------------------------

namespace {

// There is one slot, so starting a second timer replaces the first.
struct BuiltInTimer {
    bool active;
    uint32_t interval;
    uint32_t last;
    SimbrixTimerCallback callback;
};
BuiltInTimer builtInTimer;

uint32_t BuiltInTickCount(void*) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The seconds are widened to 64 bits before multiplying. The result wraps after about 49.7
    // days, which the unsigned differences taken from it tolerate.
    return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

void BuiltInLocalTime(void*, SimbrixLocalTime* out) {
    time_t seconds = time(nullptr);
    tm local{};
    localtime_r(&seconds, &local);
    out->year = uint16_t(local.tm_year + 1900);
    out->month = uint8_t(local.tm_mon + 1);
    out->day = uint8_t(local.tm_mday);
    out->hour = uint8_t(local.tm_hour);
    out->minute = uint8_t(local.tm_min);
    // A leap second may be reported as 60 and is held at 59.
    out->second = uint8_t(local.tm_sec > 59 ? 59 : local.tm_sec);
    out->weekday = uint8_t(local.tm_wday);
}

uint32_t BuiltInStartTimer(void* context, uint32_t interval, SimbrixTimerCallback callback) {
    // Counting from now makes the first firing due one full interval after the start.
    builtInTimer = {true, interval, BuiltInTickCount(context), callback};
    // Any non-zero id would do, as Host.timerId uses zero for no timer.
    return 1;
}

void BuiltInKillTimer(void*, uint32_t) {
    builtInTimer = {};
}

// One firing per call at most: the tick adds the real elapsed time, so a late firing loses nothing.
void BuiltInPumpTimers(void* context) {
    if (!builtInTimer.active)
        return;
    uint32_t now = BuiltInTickCount(context);
    // Unsigned subtraction stays right across the wrap: from 0xFFFFFFF0 to 0x22 gives 50, so a 50
    // ms timer fires.
    if (now - builtInTimer.last < builtInTimer.interval)
        return;
    // Set to the present time rather than one interval further, so a late call is not followed by
    // a burst of firings, and set before the callback so that pumping from inside it could not
    // fire again.
    builtInTimer.last = now;
    builtInTimer.callback();
}

void BuiltInSetPixel(void*, void* deviceContext, int32_t x, int32_t y, uint32_t rgb) {
    auto* surface = static_cast<SimbrixSurface*>(deviceContext);
    // The context is an untyped pointer from the host, so the magic number is compared before any
    // other field is used.
    if (!surface || surface->magic != SIMBRIX_SURFACE_MAGIC || !surface->argb)
        return;
    if (x < 0 || y < 0 || x >= surface->width || y >= surface->height)
        return;
    // The stride counts bytes, so the row is found with a byte pointer before going back to whole
    // pixels.
    auto* row =
        reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(surface->argb) + y * surface->stride_bytes);
    // The top byte is forced to opaque: 0x123456 is stored as 0xFF123456.
    row[x] = 0xFF000000u | (rgb & 0xFFFFFFu);
}

const SimbrixPlatform builtInPlatform = {nullptr,           BuiltInTickCount, BuiltInLocalTime,
                                         BuiltInStartTimer, BuiltInKillTimer, BuiltInPumpTimers,
                                         BuiltInSetPixel};
// A copy, so the host's table need not outlive the SetPlatform call, though its context must.
SimbrixPlatform platform = builtInPlatform;

// The context may be null; only the functions are required.
bool IsComplete(const SimbrixPlatform* p) {
    return p && p->tick_count && p->local_time && p->start_timer && p->kill_timer && p->pump_timers &&
           p->set_pixel;
}

bool IsLcdVariant() {
    return Host.variant < 2;
}

} // namespace

const SimbrixPlatform* DefaultPlatform() {
    return &builtInPlatform;
}
uint32_t PlatformTickCount() {
    return platform.tick_count(platform.context);
}
void PlatformLocalTime(SimbrixLocalTime* now) {
    platform.local_time(platform.context, now);
}
uint32_t PlatformStartTimer(uint32_t interval, SimbrixTimerCallback callback) {
    return platform.start_timer(platform.context, interval, callback);
}
void PlatformKillTimer(uint32_t id) {
    platform.kill_timer(platform.context, id);
}
void PlatformPumpTimers() {
    platform.pump_timers(platform.context);
}
void PlatformSetPixel(int32_t x, int32_t y, uint32_t rgb) {
    platform.set_pixel(platform.context, Host.hostDC, x, y, rgb);
}

// ---- Time base and clock --------------------------------------------------------------------------

void TickProc() {
    // Read once, so that the elapsed time and the new reference point agree and no millisecond
    // falls between them.
    uint32_t now = PlatformTickCount();
    if (Run.runFlags & kRunBit) {
        uint32_t elapsed = now - Run.lastTickCount;
        Run.runMillis += elapsed;
        // The carry is as wide as the time base, so a stall of any length is counted into the
        // seconds, one second per tick, instead of being cut to 16 bits.
        Run.millisCarry += elapsed;
        // With an empty carry, a stall of 3500 ms counts one second now and leaves 2500; two
        // further ticks of 50 ms bring it to 1550 and then 600.
        if (Run.millisCarry >= 1000) {
            Run.millisCarry -= 1000;
            ++Run.runSeconds;
        }
    }
    // Done outside the RUN test, so that the first tick after a stop adds only its own interval.
    Run.lastTickCount = now;

    // Every second tick goes on, which is 100 ms at the 50 ms interval.
    if (++Run.halfTick < 2)
        return;
    Run.halfTick = 0;
    ++Run.tenthsTick;
    // Passed on every twentieth tick.
    if (++Run.tenthsInSecond < 10)
        return;
    Run.tenthsInSecond = 0;
    Run.secondFlag = 1;
    for (uint8_t& countdown : Run.countdown)
        if (countdown > 0)
            --countdown;
}

void ReadClock() {
    // Keeps the platform's clock from being asked more than once for each second flagged by
    // TickProc.
    if (!Run.secondFlag)
        return;
    Run.secondFlag = 0;
    SimbrixLocalTime now{};
    PlatformLocalTime(&now);
    Run.clock.hour = now.hour;
    Run.clock.minute = now.minute;
    Run.clock.second = now.second;
    Run.clock.day = now.day;
    Run.clock.month = now.month;
    // The cast keeps the low byte, which leaves the two-digit year: 2024 + 48 = 2072, and 2072 - 8
    // * 256 = 24.
    Run.clock.year = uint8_t(now.year + 48);
    // The platform counts Sunday as 0; the engine's week runs from 1 for Monday to 7 for Sunday.
    Run.clock.weekday = now.weekday == 0 ? 7 : now.weekday;
}

// ---- Start-up -------------------------------------------------------------------------------------

void InitialiseEngine() {
    Run = EngineRun{};
    Memory = EngineMemory{};
    Run.powerUpPass = true;
    // The clearing above left zeros, which stand for neither off nor an absent coil, so both
    // tables get their idle values here.
    memset(Run.state, kOff, sizeof Run.state);
    memset(Run.coil, kNoCoil, sizeof Run.coil);

    InitialiseUserInterface();
    LoadStartupImage();
    // Bit 0 of this configuration byte decides whether the program is reloaded at start-up and a
    // run prepared, through the reset node on LCD variants and through runStartPending on the
    // others.
    if (Memory.config[5] & 1) {
        ReloadProgram();
        if (Host.variant < 2)
            MakeCurrent(kResetNode);
        else
            Run.runStartPending = true;
    }
    if (Host.variant < 2)
        ShowCurrentNodeText();

    ComputeCounterFactors(0, kCounters);
    // Relies on the loaded image, whose counter records say which counters are retentive.
    LoadRetentiveCounters();
    ClearAllRelays();
    CompactLadder();
    ReadClock();
    ComputeAnalogScaling(0, kChannels);
}

extern "C" {

void SIMBRIX_NAME(SetPlatform)(const SimbrixPlatform* table) {
    // The timer belongs to the platform that started it, so it is killed before the table is
    // replaced. It is not started again on the new one; the host has to call StartDLLTimer.
    if (platform.kill_timer && Host.timerId != 0)
        PlatformKillTimer(Host.timerId);
    Host.timerId = 0;
    // A null or incomplete table selects the built-in platform.
    platform = IsComplete(table) ? *table : builtInPlatform;
}

void SIMBRIX_NAME(InitialiseDLL)(const char* imagePath, uint16_t variant) {
    PlatformPumpTimers();
    // A null path becomes empty, which no file routine opens, so the engine then starts with a
    // zeroed image.
    Host.imageFilePath = imagePath ? imagePath : "";
    Host.retentiveFilePath = RetentivePathFor(Host.imageFilePath);
    Host.variant = variant;
    InitialiseEngine();
    if (IsLcdVariant()) {
        Ui.lcdOriginX = 15;
        Ui.lcdOriginY = 120;
    }
    // Gives each channel its scaling offset as a first reading, until the host reports voltages.
    // The offsets come from the scaling computed in InitialiseEngine, so this has to follow it.
    for (int c = 0; c < kChannels; ++c)
        Run.analog[c].integer = Run.scaling[c].offset;
    memset(Run.moduleInput, 0, sizeof Run.moduleInput);
    memset(Run.moduleOutput, 0, sizeof Run.moduleOutput);
}

void SIMBRIX_NAME(StartDLLTimer)(void) {
    PlatformPumpTimers();
    // A repeated start replaces the running timer instead of adding a second one, which would
    // double the tick counts.
    if (Host.timerId != 0)
        PlatformKillTimer(Host.timerId);
    Host.timerId = PlatformStartTimer(50, TickProc);
    // Without this the first tick in RUN would add all the time since the previous reference
    // point.
    Run.lastTickCount = PlatformTickCount();
}

void SIMBRIX_NAME(EndDLLTimer)(void) {
    if (Host.timerId != 0)
        PlatformKillTimer(Host.timerId);
    Host.timerId = 0;
}

uint8_t SIMBRIX_NAME(RunInfiniteLoopFunction)(void* deviceContext) {
    PlatformPumpTimers();
    // Stored before the main loop and the LCD refresh, since pixels set by either go to this
    // context.
    Host.hostDC = deviceContext;
    FirmwareMainLoop();
    LcdRefreshStep();
    return Run.loopResult;
}

void SIMBRIX_NAME(SetNewKeyCode)(uint8_t key) {
    PlatformPumpTimers();
    if (!IsLcdVariant())
        return;
    // A press sets state and code together; a release clears the state but still passes the code
    // on.
    Run.keyState = 1;
    Run.keyCode = key;
}

void SIMBRIX_NAME(ResetNewKeyCode)(uint8_t key) {
    PlatformPumpTimers();
    if (IsLcdVariant()) {
        Run.keyState = 0;
        Run.keyCode = key;
    } else {
        // Variants without an LCD take the code less 8, so 11 gives 3; a key below 8 wraps, and 7
        // gives 255.
        Run.keyCode = uint8_t(key - 8);
    }
}

// Makes three exports for one module. The module number indexes arrays of four without a check, so
// it must stay within 0 to 3.
#define SIMBRIX_MODULE_EXPORTS(suffix, module)                                                               \
    void SIMBRIX_NAME(UpdateInputs_##suffix)(uint8_t mask) {                                                 \
        PlatformPumpTimers();                                                                                \
        Run.moduleInput[module] = mask;                                                                      \
    }                                                                                                        \
    uint32_t SIMBRIX_NAME(UpdateOutputs_##suffix)(void) {                                                    \
        PlatformPumpTimers();                                                                                \
        return Run.moduleOutput[module];                                                                     \
    }                                                                                                        \
    void SIMBRIX_NAME(UpdateVoltage_##suffix)(uint16_t first, uint16_t second) {                             \
        PlatformPumpTimers();                                                                                \
        UpdateChannelVoltages(module, first, second);                                                        \
    }

SIMBRIX_MODULE_EXPORTS(Base, 0)
SIMBRIX_MODULE_EXPORTS(ExtA, 1)
SIMBRIX_MODULE_EXPORTS(ExtB, 2)
SIMBRIX_MODULE_EXPORTS(ExtC, 3)

} // extern "C"
