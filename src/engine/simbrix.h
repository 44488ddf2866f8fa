// The C interface of the simulation engine library: the exports that the simulator window calls, and the
// table of platform calls (clock, tick, timer, pixels) that the host hands in. One simulated controller
// per process; every export returns at once and none reports an error.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SIMBRIX_API __attribute__((visibility("default")))

// The second-generation build (models 8 to 15) exports every name with this suffix.
#ifdef SIMBRIX_NEW_TIMESWITCH
#define SIMBRIX_NAME(name) name##_New_TimeSwitch
#else
#define SIMBRIX_NAME(name) name
#endif

// The PC's local time as the clock reader needs it; weekday 0 is Sunday, 1 Monday .. 6 Saturday.
typedef struct SimbrixLocalTime {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t weekday;
} SimbrixLocalTime;

// A host-owned picture that the built-in pixel writer paints: the device context handed to
// RunInfiniteLoopFunction points at one of these.
#define SIMBRIX_SURFACE_MAGIC 0x53494D42u
typedef struct SimbrixSurface {
    uint32_t magic;
    int32_t width;
    int32_t height;
    int32_t stride_bytes;
    uint32_t* argb;
} SimbrixSurface;

typedef void (*SimbrixTimerCallback)(void);

// Every call the engine makes outside itself. All members must be set; `context` is passed back as is.
// `pump_timers` runs on entry of every export, so a host without a timer of its own lets the engine fire
// due timers from the calls it makes anyway.
typedef struct SimbrixPlatform {
    void* context;
    uint32_t (*tick_count)(void* context);
    void (*local_time)(void* context, SimbrixLocalTime* now);
    uint32_t (*start_timer)(void* context, uint32_t interval_ms, SimbrixTimerCallback callback);
    void (*kill_timer)(void* context, uint32_t timer_id);
    void (*pump_timers)(void* context);
    void (*set_pixel)(void* context, void* device_context, int32_t x, int32_t y, uint32_t rgb);
} SimbrixPlatform;

// The table is copied; NULL (or a table with a member missing) restores the built-in platform, which
// reads CLOCK_MONOTONIC and localtime_r, fires its timer from pump_timers, and paints SimbrixSurface.
SIMBRIX_API void SIMBRIX_NAME(SetPlatform)(const SimbrixPlatform* platform);

SIMBRIX_API void SIMBRIX_NAME(InitialiseDLL)(const char* image_path, uint16_t variant);
SIMBRIX_API void SIMBRIX_NAME(StartDLLTimer)(void);
SIMBRIX_API void SIMBRIX_NAME(EndDLLTimer)(void);
SIMBRIX_API uint8_t SIMBRIX_NAME(RunInfiniteLoopFunction)(void* device_context);
SIMBRIX_API void SIMBRIX_NAME(SetNewKeyCode)(uint8_t key);
SIMBRIX_API void SIMBRIX_NAME(ResetNewKeyCode)(uint8_t key);
SIMBRIX_API void SIMBRIX_NAME(UpdateInputs_Base)(uint8_t mask);
SIMBRIX_API void SIMBRIX_NAME(UpdateInputs_ExtA)(uint8_t mask);
SIMBRIX_API void SIMBRIX_NAME(UpdateInputs_ExtB)(uint8_t mask);
SIMBRIX_API void SIMBRIX_NAME(UpdateInputs_ExtC)(uint8_t mask);
SIMBRIX_API uint32_t SIMBRIX_NAME(UpdateOutputs_Base)(void);
SIMBRIX_API uint32_t SIMBRIX_NAME(UpdateOutputs_ExtA)(void);
SIMBRIX_API uint32_t SIMBRIX_NAME(UpdateOutputs_ExtB)(void);
SIMBRIX_API uint32_t SIMBRIX_NAME(UpdateOutputs_ExtC)(void);
SIMBRIX_API void SIMBRIX_NAME(UpdateVoltage_Base)(uint16_t first, uint16_t second);
SIMBRIX_API void SIMBRIX_NAME(UpdateVoltage_ExtA)(uint16_t first, uint16_t second);
SIMBRIX_API void SIMBRIX_NAME(UpdateVoltage_ExtB)(uint16_t first, uint16_t second);
SIMBRIX_API void SIMBRIX_NAME(UpdateVoltage_ExtC)(uint16_t first, uint16_t second);

#ifdef __cplusplus
}
#endif
