/*
 * Brings the run state to its starting values and turns stored block settings into numeric
 * presets. The reset writes element families as off and passes over the auxiliary relays that a
 * walk through the ladder finds under retentive coils. It also zeroes the counter and hour meter
 * presets, so the two loaders must run after it. Settings come from the shared program model and
 * results go to the shared run state.
 */
#include "runtime/run_presets.h"

#include "model/block_fields.h"
#include "model/program_model.h"
#include "model/window_links.h"
#include "runtime/compiler.h"
#include "runtime/element_state.h"
#include "runtime/run_state.h"

#include <algorithm>

namespace runtime {
namespace {

constexpr int kAuxRelays = 64;

bool isRetentiveCoilFunction(int16_t function) {
    return function == model::kCoilLevelRetentive || function == model::kCoilSetRetentive ||
           function == model::kCoilResetRetentive;
}

const ElementFamily& familyOf(int16_t openCode) {
    return *familyOfCode(openCode);
}

// Off is 0 in the normal slot and 1 in the inverted slot; both are written together so that the
// pair stays opposite.
void setFamilyOff(int16_t openCode) {
    const ElementFamily& family = familyOf(openCode);
    auto& state = runState().ElementState;
    std::fill_n(state.begin() + family.normalBase, family.count, int16_t(0));
    std::fill_n(state.begin() + family.invertedBase(), family.count, int16_t(1));
}

void setRelayOff(int relay) {
    auto& state = runState().ElementState;
    state[kAuxRelayStateFirst + relay] = 0;
    state[kAuxRelayInvertedFirst + relay] = 1;
}

// Unused list entries hold 255, which matches no relay number, so a ladder without retentive coils
// switches off all 64 relays.
void switchOffRelaysThatAreNotRetentive() {
    RetentiveRelayList retentive;
    CollectRetentiveRelays(retentive);
    for (int relay = 0; relay < kAuxRelays; ++relay)
        if (std::find(retentive.begin(), retentive.end(), relay) == retentive.end())
            setRelayOff(relay);
}

float powerOfTen(int exponent) {
    float p = 1.0f;
    for (int i = 0; i < exponent; ++i)
        p *= 10.0f;
    return p;
}

} // namespace

void CollectRetentiveRelays(RetentiveRelayList& list) {
    list.fill(255);
    const auto& grid = model::program().LadderGrid;
    int next = 0;
    for (int line = 0; line < model::kLadderLines; ++line) {
        const int16_t* cells = grid.data() + line * model::kCellsPerLine;
        if (cells[model::kCoilCodeCell] != model::kAuxRelayM ||
            !isRetentiveCoilFunction(cells[model::kCoilFunctionCell]))
            continue;
        // An operand outside 0 to 63 is left out, so the list holds only valid relay numbers and
        // the filler.
        const int relay = model::operandNumber(cells[model::kCoilOperandCell]);
        if (relay >= 0 && relay < kAuxRelays)
            list[next++] = int16_t(relay);
    }
}

void ResetSimulationState() {
    RunState& run = runState();
    ResetSourceTables();
    for (int16_t code : {model::kInputI, model::kInputJ, model::kInputK, model::kInputL, model::kZKey,
                         model::kTimerT, model::kCounterC, model::kTimeSwitch, model::kAnalogA})
        setFamilyOff(code);
    switchOffRelaysThatAreNotRetentive();
    for (int16_t code : {model::kOutputQ, model::kOutputU, model::kOutputV, model::kOutputW,
                         model::kTextMessageX, model::kCompareP, model::kHourMeterH})
        setFamilyOff(code);
    const auto& counters = model::program().CounterParams;
    for (int i = 0; i < model::kCounters; ++i) {
        // A retentive counter keeps its value and pulses together; the preset is cleared
        // regardless, as it is loaded from the program again.
        if (!(counters[i][model::CounterField::Flags] & model::CounterField::RetentiveBit)) {
            run.CounterValue[i] = 0;
            run.CounterPulses[i] = 0;
        }
        run.CounterPreset[i] = 0;
    }
    run.TimerPreset1.fill(0);
    run.TimerStartTime.fill(0);
    run.TimerElapsed.fill(0);
    run.TimerRunState.fill(0);
    run.HourMeterPreset.fill(0);
    run.HourMeterPhase.fill(0);
    // With the previous results at 0 too, a signal that is 1 in the first scan counts as a rising
    // edge.
    run.Or3ResultPrev.fill(0);
    run.Or1Result.fill(0);
    run.Or2Result.fill(0);
    run.Or3Result.fill(0);
    model::callIfConnected(model::windowLinks().ShowOutputLamps);
}

void LoadCounterPresets() {
    RunState& run = runState();
    for (int i = 0; i < model::kCounters; ++i) {
        const auto& counter = model::program().CounterParams[i];
        // The decimal position sits above bit 4: flags of 0x40 give 2, so the digits 12345 become
        // 123.45.
        const int dp = counter[model::CounterField::Flags] >> 5;
        run.CounterPreset[i] = float(model::FiveDigitNumber(&counter[model::CounterField::Preset])) / powerOfTen(dp);
    }
}

void LoadHourMeterPresets() {
    RunState& run = runState();
    for (int i = 0; i < model::kHourMeters; ++i) {
        const auto& meter = model::program().HourMeterParams[i];
        const double n = model::FiveDigitNumber(&meter[model::HourMeterField::SetPoint]);
        switch ((meter[model::HourMeterField::Flags] >> 2) & 3) {
        case 0:
            // Here the digits count hundredths of an hour: 250 is 2.5 hours, or 9000 seconds.
            // Since n is a double, the division drops no fraction.
            run.HourMeterPreset[i] = n * 3600 / 100;
            break;
        case 1:
            run.HourMeterPreset[i] = n * 3600 / 10;
            break;
        case 2:
            run.HourMeterPreset[i] = n * 3600;
            break;
        default:
            return;
        }
    }
}

} // namespace runtime
