/*
 * Works out the contacts of the used analog and compare blocks for one pass of a run. Both
 * evaluators take decoded settings and scaling from the scan tables, combine them with the
 * simulated readings or pulse counts in runState(), and write the outcome to ElementState as a
 * normal contact and its inverse. An analog block may decide nothing and so keep its earlier
 * contacts, which makes ElementState its only memory between passes; a compare block writes its
 * pair afresh each time.
 */
#include "runtime/analog_compare_eval.h"

#include "model/block_fields.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "runtime/run_state.h"
#include "runtime/scan_tables.h"

#include <cmath>

namespace runtime {
namespace {

// First indexes into ElementState, to which the 0-based block number is added: analog block 3 has
// its normal contact at 259 and its inverted one at 271. The ranges adjoin, so no block count can
// grow without moving the ranges after it.
constexpr int kAnalogNormalFirst = 256;
constexpr int kAnalogInvertedFirst = 268;
constexpr int kCompareNormalFirst = 280;
constexpr int kCompareInvertedFirst = 296;
constexpr uint8_t kMinusSign = 45;

// The decoded settings carry the operator as a number that is matched against these values, 0 for
// Greater up to 5 for NotEqual, so the order must not change.
enum Operator { Greater, Less, GreaterEqual, LessEqual, Equal, NotEqual };

double powerOfTen(int p) {
    return std::pow(10.0, p);
}

// The number that "00000" formatting rounds to: halves away from zero.
double roundedToWhole(double value) {
    return std::round(value);
}

// Both contacts are written together so that they stay opposite.
void writeContact(int normal, int inverted, bool on) {
    auto& state = runState().ElementState;
    state[std::size_t(normal)] = on ? 1 : 0;
    state[std::size_t(inverted)] = on ? 0 : 1;
}

// 1 on, 0 off, -1 unchanged (inside the hysteresis band).
int analogDecision(int op, const AnalogOperand& a, const AnalogOperand& b, float h) {
    // Switching on is judged by the display values, switching off by the finer hysteresis values.
    // With Greater, b at 100 and h at 5, the block goes on above 100, off at 95 or below, and at
    // 97 keeps its state.
    const double h1 = a.hysteresis, h2 = b.hysteresis;
    switch (op) {
    case Greater:
        return a.display > b.display ? 1 : h1 <= float(h2 - h) ? 0 : -1;
    case Less:
        return a.display < b.display ? 1 : h2 <= float(h1 - h) ? 0 : -1;
    // The off limit is strict here because equality already counts as on: with b at 100 and h at
    // 5, a value of exactly 95 still keeps the state.
    case GreaterEqual:
        return a.display >= b.display ? 1 : h1 < float(h2 - h) ? 0 : -1;
    case LessEqual:
        return a.display <= b.display ? 1 : h2 < float(h1 - h) ? 0 : -1;
    case Equal: {
        const float difference = float(h1 - h2);
        return a.display == b.display ? 1 : (difference > h || difference < -h) ? 0 : -1;
    }
    case NotEqual: {
        // With b at 100 and h at 5, 106 switches on, 103 keeps the state and only an equal display
        // value switches off.
        const float difference = float(h1 - h2);
        const bool insideBand = -h <= difference && difference <= h;
        if (a.display != b.display && !insideBand)
            return 1;
        return a.display == b.display ? 0 : -1;
    }
    default:
        return -1;
    }
}

AnalogOperand operandOf(const ChannelScaling& channel, int16_t raw) {
    const int p = channel.decimalPoint;
    const double scale = channel.scale;
    const float scaled = channel.scaled(raw);
    // With decimal point 1 and scale 10, a scaled 1234.56 is floored to 1234.5, rounded to 1235
    // and shown as 123.5, while the hysteresis value stays near 123.456. Floor moves negative
    // values away from zero.
    const double truncated = std::floor(double(scaled) * scale) / scale;
    AnalogOperand operand;
    operand.display = p == 0 ? truncated : roundedToWhole(truncated) / scale;
    operand.hysteresis = float(double(scaled) / scale);
    return operand;
}

void evaluateAnalogBlock(int block, const AnalogBlockSetting& setting, const ScalingTable& scaling) {
    const auto& raw = runState().SimAnalogValues;
    const ChannelScaling& first = scaling[std::size_t(setting.first)];
    const AnalogOperand a = operandOf(first, raw[std::size_t(setting.first)]);
    AnalogOperand b;
    if (setting.againstReference)
        b.display = b.hysteresis = setting.reference;
    else
        b = operandOf(scaling[std::size_t(setting.second)], raw[std::size_t(setting.second)]);
    // The band comes from the first channel, even when the second operand is another channel with
    // its own scaling.
    const int decision = analogDecision(setting.op, a, b, first.hysteresis);
    if (decision >= 0)
        writeContact(kAnalogNormalFirst + block, kAnalogInvertedFirst + block, decision == 1);
}

float counterValue(const CounterTable& counters, int counter) {
    const CounterScaling& scaling = counters[std::size_t(counter)];
    if (!scaling.hasPulses)
        throw model::RunTimeError(model::ErrorKind::DivisionByZero);
    return float(double(runState().CounterPulses[std::size_t(counter)]) * scaling.unitsPerPulse);
}


bool compared(int op, float x, float y) {
    switch (op) {
    case Greater:
        return x > y;
    case Less:
        return x < y;
    case GreaterEqual:
        return x >= y;
    case LessEqual:
        return x <= y;
    case Equal:
        return x == y;
    case NotEqual:
        return x != y;
    // An unknown operator counts as false and switches the contact off, whereas analogDecision
    // leaves the contacts alone.
    default:
        return false;
    }
}

void evaluateCompareBlock(int block, const CompareSetting& setting, const CounterTable& counters) {
    const float x = counterValue(counters, setting.first);
    // The second counter is read only when no reference is set, so its missing pulses cannot raise
    // an error for a block that does not use it.
    const float y = setting.againstReference ? setting.reference : counterValue(counters, setting.second);
    writeContact(kCompareNormalFirst + block, kCompareInvertedFirst + block, compared(setting.op, x, y));
}

} // namespace

AnalogOperand AnalogChannelOperand(int channel, int16_t raw) {
    return operandOf(DecodedScaling()[std::size_t(channel)], raw);
}

double AnalogReference(int block) {
    const auto& params = model::program().AnalogParams[std::size_t(block)];
    const int magnitude =
        params[model::AnalogField::ReferenceHigh] * 256 + params[model::AnalogField::ReferenceLow];
    // The top three bits of the flags give the number of decimals. High byte 4 and low byte 210
    // make 1234; with q at 2 that is 12.34, and a sign byte of 45 makes it -12.34.
    const int q = (params[model::AnalogField::Flags] >> 5) & 7;
    const double value = q == 0 ? double(magnitude) : double(magnitude) / powerOfTen(q);
    return params[model::AnalogField::ReferenceSign] == kMinusSign ? -value : value;
}

bool IsDcModel(int16_t modelCode) {
    switch (modelCode) {
    case 1:
    case 3:
    case 6:
    case 7:
    case 9:
    case 11:
    case 13:
    case 15:
        return true;
    default:
        return false;
    }
}

void EvaluateAnalogBlocks() {
    if (!IsDcModel(model::program().ControllerModel))
        return;
    const AnalogBlockTable& blocks = DecodedAnalogBlocks();
    const ScalingTable& scaling = DecodedScaling();
    for (int block = 0; block < model::kAnalogBlocks; ++block)
        if (blocks[std::size_t(block)].used)
            evaluateAnalogBlock(block, blocks[std::size_t(block)], scaling);
}

// Blocks run in ascending order, and an error from counterValue leaves the loop: earlier blocks
// have their new contacts, the failing one and those after it keep the old.
void EvaluateCompareBlocks() {
    const CompareTable& blocks = DecodedCompareBlocks();
    const CounterTable& counters = DecodedCounters();
    for (int block = 0; block < model::kCompareBlocks; ++block)
        if (blocks[std::size_t(block)].used)
            evaluateCompareBlock(block, blocks[std::size_t(block)], counters);
}

} // namespace runtime
