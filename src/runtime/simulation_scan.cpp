/*
 * Evaluates the compiled ladder tables once over the shared RunState. Contacts are read from
 * ElementState, three OR stages with two AND stages between them reduce them to the signals in
 * Or3Result, and the coils turn those signals into ElementState values for the next scan.
 * Or3ResultPrev holds the signals of the scan before, from which rising edges are found. A table
 * index out of range throws a RunTimeError through all the stages up to SimulationScan, which
 * shows it and reports 1.
 */
#include "runtime/simulation_scan.h"

#include "model/program_model.h"
#include "model/run_time_error.h"
#include "model/window_links.h"
#include "platform/forms.h"
#include "runtime/analog_compare_eval.h"
#include "runtime/compiler.h"
#include "runtime/counter_evaluation.h"
#include "runtime/element_state.h"
#include "runtime/hour_meter_eval.h"
#include "runtime/run_state.h"
#include "runtime/time_switches.h"
#include "runtime/timer_evaluation.h"

#include <algorithm>

namespace runtime {
namespace {

constexpr int kInputModules = 4;
constexpr int kInputsPerModule = 8;
// Normal slots of input n of module m are m * 16 + n; the inverted slots follow eight higher.
constexpr int kInputModuleStride = 16;

// Indexes that a compiled table hands on: every one is checked, since a damaged table must end the
// run with an error rather than read outside the image.
int16_t checkedIndex(int16_t index, int size) {
    if (index < 0 || index >= size)
        throw model::RunTimeError(model::ErrorKind::SubscriptOutOfRange);
    return index;
}

// Has to run before EvaluateNetwork in each scan: the OR stages add to what their arrays already
// hold, so a signal left uncleared could never go off again. The AND results need no clearing
// because each term is assigned anew.
void rollNetworkResults(RunState& run) {
    run.Or3ResultPrev = run.Or3Result;
    run.Or1Result.fill(0);
    run.Or2Result.fill(0);
    run.Or3Result.fill(0);
}

void readInputWindow(RunState& run) {
    const auto& read = model::windowLinks().SimulatedInputBoxes;
    // Without a connected window every input reads as off, so its normal slot is 0 and its
    // inverted slot 1.
    const uint32_t boxes = read ? read() : 0;
    for (int m = 0; m < kInputModules; ++m)
        for (int n = 0; n < kInputsPerModule; ++n) {
            // Bits are packed 8 per module but slots 16 per module: input 2 of module 1 is bit 10,
            // normal slot 18 and inverted slot 26.
            const int16_t on = (boxes >> (m * kInputsPerModule + n)) & 1;
            run.ElementState[m * kInputModuleStride + n] = on;
            run.ElementState[m * kInputModuleStride + kInputsPerModule + n] = int16_t(1 - on);
        }
}

// One OR stage: group g is the OR of InputCount[g] consecutive entries of Inputs, each read through
// `value`.
template <typename Value>
void evaluateOrStage(int16_t count, const NetworkTable& inputCount, const NetworkTable& inputs,
                     std::array<int16_t, kSignals>& result, Value value) {
    // k is not reset between groups, because the groups lie one after another in Inputs: with
    // counts 2 and 3, group 0 takes entries 0 and 1, group 1 entries 2 to 4.
    int k = 0;
    for (int g = 0; g < count; ++g) {
        int16_t r = result[g];
        for (int n = 0; n < inputCount[g]; ++n)
            r |= value(inputs[checkedIndex(int16_t(k++), kNetworkEntries)]);
        result[g] = r;
    }
}

// One AND stage: term t is the contact's ElementState slot Pairs[2t + 1] AND the group Pairs[2t].
void evaluateAndStage(int16_t count, const PairTable& pairs, const std::array<int16_t, kSignals>& groups,
                      std::array<int16_t, kSignals>& result,
                      const std::array<int16_t, kElementStates>& state) {
    for (int t = 0; t < count; ++t)
        result[t] = state[checkedIndex(pairs[2 * t + 1], kElementStates)] &
                    groups[checkedIndex(pairs[2 * t], kSignals)];
}

// The test for kNotConnected must come first, since checkedIndex would get the marker as an index
// otherwise.
bool signalOn(int16_t source) {
    return source != kNotConnected && runState().Or3Result[checkedIndex(source, kSignals)] == 1;
}

// True only in the first scan of an on signal. signalOn has already checked the index by the time
// Or3ResultPrev is read, so the order of the two operands matters.
bool risingEdge(int16_t source) {
    return signalOn(source) && runState().Or3ResultPrev[source] == 0;
}

void writeElement(int normal, int inverted, int16_t on) {
    auto& state = runState().ElementState;
    state[normal] = on;
    state[inverted] = int16_t(1 - on);
}

// The first source that applies decides. A connected d always writes, so an element switched on by
// s goes off again once s is off and d is off too; p is looked at only when d is not connected.
// With no active source the element holds its state.
void resolveCoil(int normal, int inverted, int16_t r, int16_t s, int16_t d, int16_t p, bool isOutput) {
    auto& state = runState().ElementState;
    if (r == kNotConnected && s == kNotConnected && d == kNotConnected && p == kNotConnected) {
        if (isOutput)
            writeElement(normal, inverted, 0);
    } else if (signalOn(r)) {
        writeElement(normal, inverted, 0);
    } else if (signalOn(s)) {
        writeElement(normal, inverted, 1);
    } else if (d != kNotConnected) {
        writeElement(normal, inverted, signalOn(d) ? 1 : 0);
    } else if (risingEdge(p)) {
        // Each slot is flipped from its own value, so the pair stays opposite only if it was
        // opposite before.
        state[normal] = int16_t(1 - state[normal]);
        state[inverted] = int16_t(1 - state[inverted]);
    }
}

template <std::size_t N>
void resolveFamily(int16_t openCode, const std::array<int16_t, N>& r, const std::array<int16_t, N>& s,
                   const std::array<int16_t, N>& d, const std::array<int16_t, N>& p, bool isOutput) {
    // Entry n of each of the four arrays belongs to element n of the family, so one index serves
    // sources and slots alike.
    const ElementFamily& family = *familyOfCode(openCode);
    for (std::size_t n = 0; n < N; ++n)
        resolveCoil(family.normalBase + int(n), family.invertedBase() + int(n), r[n], s[n], d[n], p[n],
                    isOutput);
}

void showScanError(const model::RunTimeError& error) {
    platform::MsgBox(error.description(), platform::vbCritical);
}

} // namespace

// The caller clears the OR results first. ElementState is only read here, so a contact of a relay
// sees the state from before this scan's coils, and a chain of relays moves on by one relay per
// scan.
void EvaluateNetwork() {
    RunState& run = runState();
    const CompiledProgram& c = compiledProgram();
    const auto& state = run.ElementState;
    evaluateOrStage(c.Or1Count, c.Or1InputCount, c.Or1Inputs, run.Or1Result,
                    [&](int16_t slot) { return state[checkedIndex(slot, kElementStates)]; });
    evaluateAndStage(c.And1Count, c.And1Pairs, run.Or1Result, run.And1Result, state);
    evaluateOrStage(c.Or2Count, c.Or2InputCount, c.Or2Inputs, run.Or2Result,
                    [&](int16_t term) { return run.And1Result[checkedIndex(term, kSignals)]; });
    evaluateAndStage(c.And2Count, c.And2Pairs, run.Or2Result, run.And2Result, state);
    evaluateOrStage(c.Or3Count, c.Or3InputCount, c.Or3Inputs, run.Or3Result,
                    [&](int16_t term) { return run.And2Result[checkedIndex(term, kSignals)]; });
}

// Coils read only Or3Result, Or3ResultPrev and their own slots, so a coil resolved earlier does
// not influence a later one through its new state.
void ResolveCoils() {
    const CompiledProgram& c = compiledProgram();
    resolveFamily(model::kAuxRelayM, c.CoilSourceMR, c.CoilSourceMS, c.CoilSourceMD, c.CoilSourceMP, false);
    resolveFamily(model::kOutputQ, c.CoilSourceQR, c.CoilSourceQS, c.CoilSourceQD, c.CoilSourceQP, true);
    resolveFamily(model::kOutputU, c.CoilSourceUR, c.CoilSourceUS, c.CoilSourceUD, c.CoilSourceUP, true);
    resolveFamily(model::kOutputV, c.CoilSourceVR, c.CoilSourceVS, c.CoilSourceVD, c.CoilSourceVP, true);
    resolveFamily(model::kOutputW, c.CoilSourceWR, c.CoilSourceWS, c.CoilSourceWD, c.CoilSourceWP, true);
}

// The analog and compare blocks come before the network, so that its contacts read them in the same scan,
// as the controller's do; the hour meters after it, so that the network reads their contacts in the next
// scan.
int16_t SimulationScan(ScanMode mode) {
    RunState& run = runState();
    try {
        // Must stay ahead of rollNetworkResults: at this point Or3Result still holds the previous
        // scan's signals, which the roll then moves to Or3ResultPrev.
        EvaluateCounters();
        rollNetworkResults(run);
        // A term whose contact is this slot passes its group on unchanged, as 1 AND g is g. It has
        // to be set before the network runs.
        run.ElementState[kJoiningLinkSlot] = 1;
        if (mode == ScanMode::FromInputWindow)
            readInputWindow(run);
        EvaluateTimeSwitches();
        EvaluateAnalogBlocks();
        EvaluateCompareBlocks();
        EvaluateNetwork();
        EvaluateHourMeters();
        EvaluateTimers();
        ResolveCoils();
        model::callIfConnected(model::windowLinks().ShowOutputLamps);
    } catch (const model::RunTimeError& error) {
        // Nothing is rolled back: what the steps before the error wrote stays in RunState, while
        // the later steps, the lamps and the LCD refresh are skipped.
        showScanError(error);
        return 1;
    }
    // With no LCD refresh connected the scan counts as successful.
    const auto& showTextMessages = model::windowLinks().ShowTextMessages;
    return !showTextMessages || showTextMessages() ? 2 : 1;
}

} // namespace runtime
