#pragma once
// The scaling of the analog inputs V1 to V8: a raw reading of 0 to 1000 on the straight line through the
// channel's minimum (raw 0) and maximum (raw 1000), in single precision and in units of the channel's last
// displayed digit. The readings go through the decoded record, which follows every stored change.
#include <cstdint>
#include <vector>

namespace runtime {

struct ScalingLimits {
    int16_t maximum = 0;
    int16_t minimum = 0;
};

// The maximum and minimum of a channel's record, each read from its sign byte (45 for "-", else written
// as a number) and five digits. A record that does not read as whole numbers from -32768 to 32767, or a
// channel outside 0 to 7, raises model::RunTimeError.
ScalingLimits ScalingLimitsOf(int channel);

// Min + raw x (Max - Min) / 1000, every step rounded to single precision; 0 for a channel outside 0 to 7.
// A record that cannot be read gives 0 without a word: a run mends such records when it starts, so the scan
// never stops for one.
float ScaleAnalogValue(int16_t channel, int16_t raw);
// (Max - Min) / 1000 on the same terms.
float ScalingStep(int16_t channel);

// Brings every channel's record back into what the scaling dialog can store: a maximum or minimum
// beyond 16 bits is clamped to -32768 or 32767 and rewritten in the dialog's own form, a decimal point
// beyond 4 becomes 4. Returns the channels (0-based) it changed; a sound record is left byte for byte.
std::vector<int> MendAnalogScalingRecords();

} // namespace runtime
