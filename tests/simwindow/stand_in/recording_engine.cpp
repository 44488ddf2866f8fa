// A stand-in for the engine library with the same exports, built only for the window's tests: it keeps
// every call with its arguments in a log that the tests read, returns the output bytes and pass results
// that a test queues, and paints one LCD dot through the host's platform on every pass.
#include "engine/simbrix.h"

#include <deque>
#include <string>

namespace {

// A copy of the caller's table, so passes and timers do not depend on that table staying alive. A
// null SetPlatform leaves the old copy here, and hostSet is what bars its use.
SimbrixPlatform host{};
bool hostSet = false;
std::string calls;
// Indexed by module: 0 for Base, 1 to 3 for ExtA to ExtC, as in the STAND_IN_MODULE lines below.
uint8_t outputs[4] = {0, 0, 0, 0};
std::deque<uint8_t> passResults;
uint32_t timerId = 0;

#ifdef SIMBRIX_NEW_TIMESWITCH
const char* const kSuffix = "_New_TimeSwitch";
#else
const char* const kSuffix = "";
#endif

// Writes one line per call, ended by a newline on which the tests split the log: voltages 1 and 0
// on Base give "UpdateVoltage_Base(1,0)", with kSuffix before the bracket in the time-switch
// build.
void record(const char* name, const std::string& args = {}) {
    calls += name;
    calls += kSuffix;
    calls += '(' + args + ")\n";
}

void engineTick() {}

} // namespace

extern "C" {

// The pointer leads into the live log, so a caller must copy the text before the next recorded
// call or clear.
SIMBRIX_API const char* SIMBRIX_NAME(RecorderCalls)(void) {
    return calls.c_str();
}

SIMBRIX_API void SIMBRIX_NAME(RecorderClear)(void) {
    calls.clear();
}

// Leaves the host table and the timer id alone, so a reset does not undo a SetPlatform or forget a
// running timer.
SIMBRIX_API void SIMBRIX_NAME(RecorderReset)(void) {
    calls.clear();
    passResults.clear();
    for (uint8_t& o : outputs)
        o = 0;
}

SIMBRIX_API void SIMBRIX_NAME(RecorderSetOutputs)(int module, uint8_t bits) {
    if (module >= 0 && module < 4)
        outputs[module] = bits;
}

SIMBRIX_API void SIMBRIX_NAME(RecorderQueuePassResult)(uint8_t result) {
    passResults.push_back(result);
}

SIMBRIX_API void SIMBRIX_NAME(SetPlatform)(const SimbrixPlatform* platform) {
    hostSet = platform != nullptr;
    if (platform)
        host = *platform;
    record("SetPlatform", platform ? "table" : "null");
}

SIMBRIX_API void SIMBRIX_NAME(InitialiseDLL)(const char* path, uint16_t variant) {
    record("InitialiseDLL", std::string(path ? path : "") + "," + std::to_string(variant));
}

// The timer's callback does nothing; only the start and the id it returns matter here.
SIMBRIX_API void SIMBRIX_NAME(StartDLLTimer)(void) {
    if (hostSet)
        timerId = host.start_timer(host.context, 50, &engineTick);
    record("StartDLLTimer");
}

// An id of 0 means no timer, and kill_timer is then skipped, but the call is logged all the same.
SIMBRIX_API void SIMBRIX_NAME(EndDLLTimer)(void) {
    if (hostSet && timerId)
        host.kill_timer(host.context, timerId);
    timerId = 0;
    record("EndDLLTimer");
}

// Each pass takes one queued result from the front and returns 0 once the queue is empty: after
// queueing 3 and 5, three passes return 3, 5 and 0.
SIMBRIX_API uint8_t SIMBRIX_NAME(RunInfiniteLoopFunction)(void* dc) {
    if (hostSet)
        host.set_pixel(host.context, dc, 20, 130, 0x000000);
    uint8_t result = 0;
    if (!passResults.empty()) {
        result = passResults.front();
        passResults.pop_front();
    }
    record("RunInfiniteLoopFunction", std::to_string(result));
    return result;
}

SIMBRIX_API void SIMBRIX_NAME(SetNewKeyCode)(uint8_t key) {
    record("SetNewKeyCode", std::to_string(key));
}

SIMBRIX_API void SIMBRIX_NAME(ResetNewKeyCode)(uint8_t key) {
    record("ResetNewKeyCode", std::to_string(key));
}

// UpdateOutputs returns its byte without recording it, so reading the outputs adds nothing to the
// log; inputs and voltages are logged with their arguments.
#define STAND_IN_MODULE(M, INDEX)                                                                            \
    SIMBRIX_API void SIMBRIX_NAME(UpdateInputs_##M)(uint8_t mask) {                                          \
        record("UpdateInputs_" #M, std::to_string(mask));                                                    \
    }                                                                                                        \
    SIMBRIX_API uint32_t SIMBRIX_NAME(UpdateOutputs_##M)(void) {                                             \
        return outputs[INDEX];                                                                               \
    }                                                                                                        \
    SIMBRIX_API void SIMBRIX_NAME(UpdateVoltage_##M)(uint16_t first, uint16_t second) {                      \
        record("UpdateVoltage_" #M, std::to_string(first) + "," + std::to_string(second));                   \
    }

// Defining STAND_IN_WITHOUT_MODULE_C builds a library that lacks the three ExtC exports.
STAND_IN_MODULE(Base, 0)
STAND_IN_MODULE(ExtA, 1)
STAND_IN_MODULE(ExtB, 2)
#ifndef STAND_IN_WITHOUT_MODULE_C
STAND_IN_MODULE(ExtC, 3)
#endif

} // extern "C"
