#pragma once
// The small operations that device commands run before or around their work: the controller into run
// or stop mode, the password of a protected controller, the user's consent to leave run mode, and the
// expansion modules the program uses enabled in the controller.
namespace comm {

// Mode commands; true when the controller accepted the command. No second device command can start
// from the menus while one runs.
bool RunDevice();
bool StopDevice();
// True when the controller has no password or the user typed its level-1 password.
bool CheckDevicePassword();
// True unless the user answered No to leaving run mode.
bool ConfirmLeaveRunMode();
// True when every expansion module the program uses is enabled in the controller; otherwise one message
// names each missing module.
bool CheckExtensionModules();

} // namespace comm
