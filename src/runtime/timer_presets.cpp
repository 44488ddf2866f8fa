/*
 * Turns the set-point digits of each timer into seconds and stores them as the two presets that
 * the run compares its elapsed times with.
 */
#include "runtime/timer_presets.h"

#include "model/block_fields.h"
#include "model/program_model.h"
#include "runtime/run_state.h"

namespace runtime {

float SetPointSeconds(uint8_t unit, const std::array<uint8_t, 4>& d, float unknownUnit) {
    // The digits 1 2 3 4 give 123.4 s in unit 0, 12 * 60 + 34 = 754 s in unit 1 and 45240 s in
    // unit 2.
    switch (unit) {
    case 0:
        return float(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3]) / 10.0f;
    case 1:
        return float(d[0] * 600 + d[1] * 60 + d[2] * 10 + d[3]);
    case 2:
        return float(d[0] * 36000 + d[1] * 3600 + d[2] * 600 + d[3] * 60);
    default:
        return unknownUnit;
    }
}

namespace {

std::array<uint8_t, 4> digitsAt(const std::array<uint8_t, model::kTimerFields>& timer, int first) {
    return {timer[first], timer[first + 1], timer[first + 2], timer[first + 3]};
}

} // namespace

// A unit the run does not know leaves that preset as it was.
void LoadTimerPresets() {
    RunState& run = runState();
    const auto& timers = model::program().TimerParams;
    for (int n = 0; n < model::kTimers; ++n) {
        const auto& timer = timers[n];
        const uint8_t units = timer[model::TimerField::Units];
        // One byte holds both units, SP1 in the low four bits and SP2 in the high four: 0x21 means
        // unit 1 for SP1 and unit 2 for SP2.
        run.TimerPreset1[n] =
            SetPointSeconds(units & 0x0F, digitsAt(timer, model::TimerField::SetPoint1), run.TimerPreset1[n]);
        run.TimerPreset2[n] =
            SetPointSeconds(units >> 4, digitsAt(timer, model::TimerField::SetPoint2), run.TimerPreset2[n]);
    }
}

} // namespace runtime
