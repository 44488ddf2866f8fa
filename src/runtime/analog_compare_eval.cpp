#include "runtime/analog_compare_eval.h"

#include "model/block_fields.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "runtime/analog_scaling.h"
#include "runtime/run_state.h"

#include <cmath>

namespace runtime {
namespace {

constexpr int kAnalogNormalFirst = 256;
constexpr int kAnalogInvertedFirst = 268;
constexpr int kCompareNormalFirst = 280;
constexpr int kCompareInvertedFirst = 296;
constexpr uint8_t kMinusSign = 45;
constexpr int kReferenceCode = 8;

enum Operator { Greater, Less, GreaterEqual, LessEqual, Equal, NotEqual };

double powerOfTen(int p) {
    return std::pow(10.0, p);
}

// The number that "00000" formatting rounds to: halves away from zero.
double roundedToWhole(double value) {
    return std::round(value);
}

// A decimal point beyond the four digits the scaling dialog offers is read as four.
int decimalPointOf(int channel) {
    const uint8_t p =
        model::program().AnalogScalingParams[std::size_t(channel)][model::AnalogScalingField::DecimalPoint];
    return p > 4 ? 4 : p;
}

void writeContact(int normal, int inverted, bool on) {
    auto& state = runState().ElementState;
    state[std::size_t(normal)] = on ? 1 : 0;
    state[std::size_t(inverted)] = on ? 0 : 1;
}

// 1 on, 0 off, -1 unchanged (inside the hysteresis band).
int analogDecision(int op, const AnalogOperand& a, const AnalogOperand& b, float h) {
    const double h1 = a.hysteresis, h2 = b.hysteresis;
    switch (op) {
    case Greater:
        return a.display > b.display ? 1 : h1 <= float(h2 - h) ? 0 : -1;
    case Less:
        return a.display < b.display ? 1 : h2 <= float(h1 - h) ? 0 : -1;
    case GreaterEqual:
        return a.display >= b.display ? 1 : h1 < float(h2 - h) ? 0 : -1;
    case LessEqual:
        return a.display <= b.display ? 1 : h2 < float(h1 - h) ? 0 : -1;
    case Equal: {
        const float difference = float(h1 - h2);
        return a.display == b.display ? 1 : (difference > h || difference < -h) ? 0 : -1;
    }
    case NotEqual: {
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

void evaluateAnalogBlock(int block) {
    const auto& params = model::program().AnalogParams[std::size_t(block)];
    const auto& raw = runState().SimAnalogValues;
    const uint8_t inputs = params[model::AnalogField::Inputs];
    const int first = (inputs >> 1) & 7;
    const int second = inputs >> 4;
    const AnalogOperand a = AnalogChannelOperand(first, raw[std::size_t(first)]);
    AnalogOperand b;
    if (second >= kReferenceCode)
        b.display = b.hysteresis = AnalogReference(block);
    else
        b = AnalogChannelOperand(second, raw[std::size_t(second)]);
    const float h = float(ScalingStep(int16_t(first)) * 5.0f / float(powerOfTen(decimalPointOf(first))));
    const int decision = analogDecision(params[model::AnalogField::Operator], a, b, h);
    if (decision >= 0)
        writeContact(kAnalogNormalFirst + block, kAnalogInvertedFirst + block, decision == 1);
}

int fiveDigits(const uint8_t* digits) {
    int value = 0;
    for (int i = 0; i < 5; ++i)
        value = value * 10 + digits[i];
    return value;
}

float counterValue(int counter) {
    const auto& params = model::program().CounterParams[std::size_t(counter)];
    const int pulses = fiveDigits(&params[model::CounterField::Pulses]);
    const int units = fiveDigits(&params[model::CounterField::DisplayUnits]);
    if (pulses == 0)
        throw model::RunTimeError(model::ErrorKind::DivisionByZero);
    return float(double(runState().CounterPulses[std::size_t(counter)]) * (double(units) / double(pulses)));
}

// The controller takes a compare block's operator from bits 4 to 6 of its flags: a damaged file's bit 7
// is read past, and codes 6 and 7 keep the block off on both sides.
int compareOperator(uint8_t flags) {
    return (flags >> 4) & 7;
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
    default:
        return false;
    }
}

void evaluateCompareBlock(int block) {
    const auto& params = model::program().CompareParams[std::size_t(block)];
    const uint8_t counters = params[model::CompareField::ComparedCounters];
    const float x = counterValue(counters & 0x0F);
    const float y = (params[model::CompareField::Flags] & model::CompareField::ReferenceCountBit) != 0
                        ? float(fiveDigits(&params[model::CompareField::Reference]))
                        : counterValue(counters >> 4);
    writeContact(kCompareNormalFirst + block, kCompareInvertedFirst + block,
                 compared(compareOperator(params[model::CompareField::Flags]), x, y));
}

bool isUsed(const uint8_t flags) {
    return (flags & 1) != 0;
}

} // namespace

AnalogOperand AnalogChannelOperand(int channel, int16_t raw) {
    const int p = decimalPointOf(channel);
    const double scale = powerOfTen(p);
    const float scaled = ScaleAnalogValue(int16_t(channel), raw);
    const double truncated = std::floor(double(scaled) * scale) / scale;
    AnalogOperand operand;
    operand.display = p == 0 ? truncated : roundedToWhole(truncated) / scale;
    operand.hysteresis = float(double(scaled) / scale);
    return operand;
}

double AnalogReference(int block) {
    const auto& params = model::program().AnalogParams[std::size_t(block)];
    const int magnitude =
        params[model::AnalogField::ReferenceHigh] * 256 + params[model::AnalogField::ReferenceLow];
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
    for (int block = 0; block < model::kAnalogBlocks; ++block)
        if (isUsed(model::program().AnalogParams[std::size_t(block)][model::AnalogField::Flags]))
            evaluateAnalogBlock(block);
}

void EvaluateCompareBlocks() {
    for (int block = 0; block < model::kCompareBlocks; ++block)
        if (isUsed(model::program().CompareParams[std::size_t(block)][model::CompareField::Flags]))
            evaluateCompareBlock(block);
}

} // namespace runtime
