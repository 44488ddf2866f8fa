#pragma once
// The scaling of the analog inputs V1 to V8: a raw reading of 0 to 1000 on the straight line through the
// channel's minimum (raw 0) and maximum (raw 1000), in single precision and in units of the channel's last
// displayed digit. Every call reads the channel's record afresh, so a stored change takes effect at once.
#include <cstdint>

namespace runtime {

struct ScalingLimits {
    int16_t maximum = 0;
    int16_t minimum = 0;
};

// The maximum and minimum of a channel's record, each read from its sign byte (45 for "-", else written
// as a number) and five digits. A record that does not read as whole numbers from -32768 to 32767, or a
// channel outside 0 to 7, raises model::RunTimeError.
ScalingLimits ScalingLimitsOf(int channel);

// Min + raw x (Max - Min) / 1000, every step rounded to single precision. A record that cannot be read
// shows the error's description and gives 0.
float ScaleAnalogValue(int16_t channel, int16_t raw);
// (Max - Min) / 1000 on the same terms.
float ScalingStep(int16_t channel);

} // namespace runtime
