/*
 * Advances the used counters by one evaluation, taking their inputs from the OR3 results and
 * leaving value, pulses and contact states in the run state. Pulses are the real count; the value
 * is derived from them anew each time.
 */
#include "runtime/counter_evaluation.h"

#include "model/block_fields.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "runtime/compiler.h"
#include "runtime/run_state.h"
#include "runtime/scan_tables.h"

#include <cmath>

namespace runtime {
namespace {

constexpr int kCounterStateFirst = 104;
// Lies 16 slots after the normal contacts: index 3 uses 107 and 123.
constexpr int kCounterInvertedFirst = 120;

bool signalOn(int16_t source) {
    return source >= 0 && source < kSignals && runState().Or3Result[source] != 0;
}

// Needs Or3ResultPrev to still hold the earlier results; once overwritten with the current ones,
// no edge would show.
bool risingEdge(int16_t source) {
    return signalOn(source) && runState().Or3Result[source] == 1 && runState().Or3ResultPrev[source] == 0;
}

void writeContact(int i, bool on) {
    auto& state = runState().ElementState;
    state[kCounterStateFirst + i] = on ? 1 : 0;
    state[kCounterInvertedFirst + i] = on ? 0 : 1;
}

void evaluateCounter(int i, const CounterScaling& scaling) {
    RunState& run = runState();
    const CompiledProgram& compiled = compiledProgram();
    if (!scaling.hasPulses)
        throw model::RunTimeError(model::ErrorKind::DivisionByZero);
    const double scale = scaling.unitsPerPulse;
    const double powerOfTen = scaling.powerOfTen;
    const float displayLimit = scaling.displayLimit;

    // Reset wins over counting, and the contact goes off even with a preset of 0.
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
    // Cuts to the decimals powerOfTen allows: 3 pulses of 0.25 with powerOfTen 10 give 0.7.
    run.CounterValue[i] = float(std::floor(powerOfTen * double(run.CounterPulses[i]) * scale) / powerOfTen);
    // A count leaving the range is undone in both fields, keeping them in step.
    if (counted && (run.CounterValue[i] < 0 || run.CounterValue[i] > displayLimit)) {
        run.CounterValue[i] = valueBefore;
        run.CounterPulses[i] = pulsesBefore;
    }
    writeContact(i, run.CounterValue[i] >= run.CounterPreset[i]);
}

} // namespace

void EvaluateCounters() {
    const auto& counters = model::program().CounterParams;
    const CounterTable& scaling = DecodedCounters();
    for (int i = 0; i < model::kCounters; ++i)
        if (counters[i][model::CounterField::Flags] & model::kBlockUsedBit)
            evaluateCounter(i, scaling[i]);
}

} // namespace runtime
