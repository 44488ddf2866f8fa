#include "runtime/analog_scaling.h"

#include "model/block_fields.h"
#include "model/number_text.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "platform/forms.h"

#include <QString>

namespace runtime {
namespace {

constexpr uint8_t kMinusSign = 45;

int16_t valueOfRecord(const std::array<uint8_t, model::kAnalogScalingFields>& record, int sign,
                      int firstDigit) {
    QString text = record[std::size_t(sign)] == kMinusSign ? QStringLiteral("-")
                                                           : QString::number(record[std::size_t(sign)]);
    for (int i = 0; i < 5; ++i)
        text += QString::number(record[std::size_t(firstDigit + i)]);
    const std::optional<double> value = model::ParseNumber(text, QLatin1Char('.'));
    if (!value)
        throw model::RunTimeError(model::ErrorKind::TypeMismatch);
    return model::ToInt16(*value);
}

float stepOf(const ScalingLimits& limits) {
    return float(int32_t(limits.maximum) - int32_t(limits.minimum)) / 1000.0f;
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
    try {
        const ScalingLimits limits = ScalingLimitsOf(channel);
        const float product = float(raw) * stepOf(limits);
        return float(limits.minimum) + product;
    } catch (const model::RunTimeError& error) {
        platform::MsgBox(error.description());
        return 0;
    }
}

float ScalingStep(int16_t channel) {
    try {
        return stepOf(ScalingLimitsOf(channel));
    } catch (const model::RunTimeError& error) {
        platform::MsgBox(error.description());
        return 0;
    }
}

} // namespace runtime
