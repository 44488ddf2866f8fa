#pragma once
// The controller's side of a simulation with the device: the PC runs the program while the controller
// lends it its inputs, analog values and keys and drives its outputs from the states the PC computed.
// Each operation is one request; a failed request returns false after the link's own report, and the
// simulation loop decides what follows.
#include <functional>

namespace runtime {

// What the exchange shows in the simulation's windows; empty until those windows fill them in.
struct DeviceSimulationLinks {
    // Check box `index` (8 × family + input) of the simulated I/O window.
    std::function<void(int index, bool checked)> SetInputCheck;
    // Slider `index` of the simulated I/O window; its change carries the value into the simulation.
    std::function<void(int index, int value)> SetAnalogSlider;
    // The text-message window mirrors the controller's keys while it is visible.
    std::function<bool()> TextWindowVisible;
    std::function<void(int key)> ZKeyButton_MouseDown;
    std::function<void(int key)> ZKeyButton_MouseUp;
    // Shows the text-message window of a run with the device: its own keys hidden, since the controller's
    // keys drive it.
    std::function<void()> ShowTextWindowForDevice;
    // The main frame's editing commands, switched off while a command to the controller is in progress.
    std::function<void(bool enabled)> EnableMainCommands;
};
DeviceSimulationLinks& deviceSimulationLinks();

// The analog sliders' maximum; a larger reading sets the slider to it.
constexpr int kAnalogSliderMaximum = 1000;

// Reads the 40 inputs into ElementState (with their inverted copies) and the I/O window, and the
// controller's keys into the text-message window. Opens the serial port itself.
bool ReadDeviceInputs();
// Reads the 8 analog values into the I/O window's sliders; the port must be open. `refused` as for
// ReadAnalogInputs.
bool ReadDeviceAnalogInputs(bool* refused = nullptr);
// Writes the outputs Q, and U, V, W of the modules the program uses, to the controller's 16 coils; the
// port must be open.
bool WriteForcedInputs();
// Tells the controller that a simulation with the PC begins.
bool BeginDeviceSimulation();
// True when the controller's interface revision is above 2.
bool IsDeviceRevisionAbove2();

} // namespace runtime
