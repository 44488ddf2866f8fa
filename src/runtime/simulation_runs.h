#pragma once
// A simulation run on the PC: the common start (compile gate, windows of the run, start state, presets,
// compile), the loop of wait, scan and display refresh that goes on inside the handler of the command
// that started it until Simulation > Stop clears SimulationRunning, and the common end that restores the
// editor's windows. A run with the device reads the controller's inputs and writes its outputs every
// cycle and leaves the controller stopped. Every path from the start back to idle passes through
// EndSimulation.
namespace runtime {

// The common start; true when the run can begin. A refusal has shown its own message.
bool EnterRunView();

// Simulation > With PC: the run with the simulated-I/O window's inputs; returns when it has ended.
void SimulateWithPC();

// Simulation > With Device: the run with a connected controller's inputs and outputs; returns when it
// has ended.
void SimulateWithPLC();

// Whether a pass shows its scan: the displays follow at the screen's rate, the scans at the controller's.
enum class Displays { Refresh, Skip };

// One pass of the PC run loop after its wait: scan, then, when the displays are due, paint the page and
// refresh the open dialogs. False when one of them failed and the run must end.
bool RunOnePass(Displays displays = Displays::Refresh);

// The displays' part of a pass: the open block dialogs first, the run-time monitor last. False when a
// refresh failed.
bool RefreshRunDialogs();

// The common end; safe in any state. After a device session it closes the port and stops the
// controller, unless the link has just failed: a stop over a dead link would only fail again.
void EndSimulation();

} // namespace runtime
