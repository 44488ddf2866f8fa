/*
 * Turns each counter's stored preset digits into the float value the run compares with, dividing
 * by the power of ten that the flags give.
 */
#include "runtime/counter_presets.h"

#include "model/block_fields.h"
#include "model/program_model.h"
#include "runtime/run_state.h"

#include <cmath>
#include <cstdint>

namespace runtime {

void LoadCounterPresets() {
    RunState& run = runState();
    for (int c = 0; c < model::kCounters; ++c) {
        const auto& fields = model::program().CounterParams[std::size_t(c)];
        const int decimals = fields[model::CounterField::Flags] >> 5;
        int32_t digits = 0;
        for (int i = 0; i < 5; ++i)
            digits = digits * 10 + fields[std::size_t(model::CounterField::Preset + i)];
        // Digits 0, 1, 2, 3, 4 with 2 decimals give 1234 / 100 = 12.34.
        run.CounterPreset[std::size_t(c)] = float(double(digits) / std::pow(10.0, decimals));
    }
}

} // namespace runtime
