#pragma once
// One scan of the compiled program: counters on the previous scan's signals, the inputs, the time
// switches, the analog and compare blocks, the OR/AND network over ElementState, the hour meters and the
// timers on this scan's signals, then every relay and output coil, the lamps and the simulated
// LCD. The order is behaviour: it decides whether a block sees this scan's or the previous scan's values.
// A scan never waits and allocates nothing.
#include <cstdint>

namespace runtime {

enum class ScanMode : int16_t {
    FromInputWindow = 0, // the inputs are the check boxes of the simulated-I/O window
    InputsAsWritten = 1, // the inputs are already in ElementState (written by a controller exchange)
};

// 2 when the scan ran to its end and the simulated LCD refresh succeeded; 1 otherwise, after an error
// that was shown in a critical box, or after a failed LCD refresh.
int16_t SimulationScan(ScanMode mode);

// The network alone: OR1, AND1, OR2, AND2 and OR3 over ElementState into the result arrays.
void EvaluateNetwork();

// Every auxiliary relay, then every output, from its four coil sources: reset before set before
// contactor before remote control; a relay without coils keeps its state, an output goes off.
void ResolveCoils();

} // namespace runtime
