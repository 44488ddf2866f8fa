#include "runtime/analog_scaling.h"

#include "model/block_fields.h"
#include "model/number_text.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "runtime/scan_tables.h"

namespace runtime {
namespace {

constexpr uint8_t kMinusSign = 45;

using ScalingRecord = std::array<uint8_t, model::kAnalogScalingFields>;

// Appends the decimal digits of a byte, as its written number would follow the text before it.
int64_t followedBy(int64_t value, uint8_t byte) {
    const int64_t width = byte >= 100 ? 1000 : byte >= 10 ? 100 : 10;
    return value * width + byte;
}

// The number the six bytes spell side by side, before it is fitted into 16 bits: the sign byte ("-" for
// 45, else its decimal number) and the five bytes' decimal numbers, so that a byte above 9 from a damaged
// file reads as its several digits. At most 18 digits: the whole spelling fits in 64 bits.
double spelledValue(const ScalingRecord& record, int sign, int firstDigit) {
    const bool negative = record[std::size_t(sign)] == kMinusSign;
    int64_t value = negative ? 0 : record[std::size_t(sign)];
    for (int i = 0; i < 5; ++i)
        value = followedBy(value, record[std::size_t(firstDigit + i)]);
    return negative ? -double(value) : double(value);
}

int16_t valueOfRecord(const ScalingRecord& record, int sign, int firstDigit) {
    return model::ToInt16(spelledValue(record, sign, firstDigit));
}

void writeValue(ScalingRecord& record, int sign, int firstDigit, int value) {
    record[std::size_t(sign)] = value < 0 ? kMinusSign : 0;
    int magnitude = value < 0 ? -value : value;
    for (int i = 4; i >= 0; --i) {
        record[std::size_t(firstDigit + i)] = uint8_t(magnitude % 10);
        magnitude /= 10;
    }
}

// False when the value had to be clamped and rewritten.
bool keepOrClampValue(ScalingRecord& record, int sign, int firstDigit) {
    const double value = spelledValue(record, sign, firstDigit);
    if (value >= -32768.0 && value <= 32767.0)
        return true;
    writeValue(record, sign, firstDigit, value < 0 ? -32768 : 32767);
    return false;
}

} // namespace

ScalingLimits ScalingLimitsOf(int channel) {
    if (channel < 0 || channel >= model::kAnalogInputs)
        throw model::RunTimeError(model::ErrorKind::SubscriptOutOfRange);
    using namespace model::AnalogScalingField;
    const auto& record = model::program().AnalogScalingParams[std::size_t(channel)];
    return {valueOfRecord(record, MaximumSign, Maximum), valueOfRecord(record, MinimumSign, Minimum)};
}

float ScaleAnalogValue(int16_t channel, int16_t raw) {
    if (channel < 0 || channel >= model::kAnalogInputs)
        return 0;
    return DecodedScaling()[std::size_t(channel)].scaled(raw);
}

float ScalingStep(int16_t channel) {
    if (channel < 0 || channel >= model::kAnalogInputs)
        return 0;
    return DecodedScaling()[std::size_t(channel)].step;
}

std::vector<int> MendAnalogScalingRecords() {
    using namespace model::AnalogScalingField;
    std::vector<int> mended;
    for (int channel = 0; channel < model::kAnalogInputs; ++channel) {
        ScalingRecord& record = model::program().AnalogScalingParams[std::size_t(channel)];
        bool sound = keepOrClampValue(record, MaximumSign, Maximum);
        sound = keepOrClampValue(record, MinimumSign, Minimum) && sound;
        if (record[DecimalPoint] > 4) {
            record[DecimalPoint] = 4;
            sound = false;
        }
        if (!sound)
            mended.push_back(channel);
    }
    return mended;
}

} // namespace runtime
