#pragma once
// The controller-side steps around a device operation that leaves the controller stopped: the question
// before it leaves run mode, the check that the controller has the program's expansion modules enabled,
// and the stop command itself.
namespace comm {

// Asks whether the controller may leave run mode; false only when the user answered No.
bool ConfirmLeaveRunMode();
// True when every expansion module the program uses is enabled in the controller's configuration; a
// missing one is named in a message. False without a message when the controller cannot be read.
bool CheckExtensionModules();
// Puts the controller into STOP mode, with the editing commands off meanwhile; true when the command
// went through.
bool StopDevice();

// The pause before the stop command, so that a controller that has just left a simulation takes it.
constexpr int kStopDevicePauseMs = 400;
// The run-mode value that stops the controller.
constexpr unsigned char kStopMode = 3;

} // namespace comm
