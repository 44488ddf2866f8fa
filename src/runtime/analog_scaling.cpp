#include "runtime/analog_scaling.h"

#include "model/block_fields.h"
#include "model/number_text.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "runtime/scan_tables.h"

#include <QString>

namespace runtime {
namespace {

constexpr uint8_t kMinusSign = 45;

using ScalingRecord = std::array<uint8_t, model::kAnalogScalingFields>;

// The number the six bytes spell, before it is fitted into 16 bits.
double spelledValue(const ScalingRecord& record, int sign, int firstDigit) {
    QString text = record[std::size_t(sign)] == kMinusSign ? QStringLiteral("-")
                                                           : QString::number(record[std::size_t(sign)]);
    for (int i = 0; i < 5; ++i)
        text += QString::number(record[std::size_t(firstDigit + i)]);
    const std::optional<double> value = model::ParseNumber(text, QLatin1Char('.'));
    if (!value)
        throw model::RunTimeError(model::ErrorKind::TypeMismatch);
    return *value;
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
