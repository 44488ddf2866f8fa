#pragma once
// The analog blocks A1..A12 and the compare blocks P1..P16 during a run. An analog block compares a
// scaled analog input with another input or a fixed reference, and keeps its state inside a hysteresis
// band of five slider steps; a compare block compares the scaled pulse counts of two counters, or of a
// counter and a fixed number, without hysteresis. Their results are the blocks' contacts.
#include <cstdint>

namespace runtime {

// The value of an analog channel as the blocks compare it: the display value (truncated to the shown
// digits) and the untruncated value for the hysteresis, in single precision, both in display units.
struct AnalogOperand {
    double display = 0;
    double hysteresis = 0;
};

// Channel 0..7 at raw reading 0..1000, with the channel's decimal point.
AnalogOperand AnalogChannelOperand(int channel, int16_t raw);
// The fixed reference of analog block `block` (0-based): magnitude, decimal point and sign.
double AnalogReference(int block);

// True for the models with a DC supply, the only ones with analog inputs.
bool IsDcModel(int16_t modelCode);

// Every used analog block, on DC models only; the others keep their state.
void EvaluateAnalogBlocks();
// Every used compare block. A compared counter with 0 pulses per unit raises model::RunTimeError.
void EvaluateCompareBlocks();

} // namespace runtime
