#include "runtime/counter_evaluation.h"

#include "model/block_fields.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "runtime/compiler.h"
#include "runtime/run_state.h"

#include <cmath>

namespace runtime {
namespace {

constexpr int kCounterStateFirst = 104;
constexpr int kCounterInvertedFirst = 120;

int fiveDigits(const uint8_t* digits) {
    return digits[0] * 10000 + digits[1] * 1000 + digits[2] * 100 + digits[3] * 10 + digits[4];
}

bool signalOn(int16_t source) {
    return source >= 0 && source < kSignals && runState().Or3Result[source] != 0;
}

bool risingEdge(int16_t source) {
    return signalOn(source) && runState().Or3Result[source] == 1 && runState().Or3ResultPrev[source] == 0;
}

void writeContact(int i, bool on) {
    auto& state = runState().ElementState;
    state[kCounterStateFirst + i] = on ? 1 : 0;
    state[kCounterInvertedFirst + i] = on ? 0 : 1;
}

void evaluateCounter(int i) {
    RunState& run = runState();
    const CompiledProgram& compiled = compiledProgram();
    const auto& params = model::program().CounterParams[i];
    const int pulsesPerUnit = fiveDigits(&params[model::CounterField::Pulses]);
    const int displayUnits = fiveDigits(&params[model::CounterField::DisplayUnits]);
    const int dp = params[model::CounterField::Flags] >> 5;
    if (pulsesPerUnit == 0)
        throw model::RunTimeError(model::ErrorKind::DivisionByZero);
    const double scale = double(displayUnits) / double(pulsesPerUnit);
    const double powerOfTen = std::pow(10.0, dp);
    // Compared in the value's own precision, so that a value showing exactly the limit lies within it.
    const float displayLimit = float(99999.0 / powerOfTen);

    if (signalOn(compiled.CounterResetSource[i])) {
        writeContact(i, false);
        run.CounterValue[i] = 0;
        run.CounterPulses[i] = 0;
        return;
    }
    const bool counted = risingEdge(compiled.CounterCountSource[i]);
    const float valueBefore = run.CounterValue[i];
    const float pulsesBefore = run.CounterPulses[i];
    if (counted) {
        if (signalOn(compiled.CounterDirectionSource[i])) {
            if (run.CounterValue[i] > 0)
                run.CounterPulses[i] -= 1;
        } else {
            run.CounterPulses[i] += 1;
        }
    }
    run.CounterValue[i] = float(std::floor(powerOfTen * double(run.CounterPulses[i]) * scale) / powerOfTen);
    if (counted && (run.CounterValue[i] < 0 || run.CounterValue[i] > displayLimit)) {
        run.CounterValue[i] = valueBefore;
        run.CounterPulses[i] = pulsesBefore;
    }
    writeContact(i, run.CounterValue[i] >= run.CounterPreset[i]);
}

} // namespace

void EvaluateCounters() {
    const auto& counters = model::program().CounterParams;
    for (int i = 0; i < model::kCounters; ++i)
        if (counters[i][model::CounterField::Flags] & model::kBlockUsedBit)
            evaluateCounter(i);
}

} // namespace runtime
