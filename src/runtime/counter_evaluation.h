#pragma once
// The counter blocks during a run: rising edges of the count signal counted up or down, cleared while the
// reset is on, scaled into display units (pulses per unit and a decimal point) and held at the display
// limits; the contact is on while the display value has reached the preset. The scan runs the counters
// first, on the previous scan's signals, so a counter acts one scan after its rung.
namespace runtime {

// Advances every used counter. A Number of Pulses of 0 cannot scale and raises DivisionByZero.
void EvaluateCounters();

} // namespace runtime
