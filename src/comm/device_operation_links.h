#pragma once
// What the device operations ask of the windows above them: the settings file, the main commands that
// must not start a second device command, and the password prompt. Empty until the main frame and the
// prompt's window fill them in; an empty entry is skipped, an empty prompt counts as cancelled.
#include <cstdint>
#include <functional>
#include <optional>

namespace comm {

struct DeviceOperationLinks {
    // Rewrites Config.ini with the current settings (the communication settings dialog's, a Modbus
    // address found by the detection or by the error dialog's scan). The communication side writes the
    // file through this entry alone; the settings file itself belongs to the shell.
    std::function<void()> WriteConfigFile;
    // The undo and redo commands and the main commands, disabled while a mode command runs.
    std::function<void(bool enabled)> UpdateUndoRedoCommands;
    std::function<void(bool enabled)> EnableMainCommands;
    // Simulation > Stop and its toolbar button.
    std::function<void()> DisableSimulationEnd;
    // Asks for the four digits of a protected controller's password; nothing when the prompt was
    // cancelled. The prompt keeps no copy of the digits once it has answered.
    std::function<std::optional<int16_t>()> AskDevicePassword;
};
DeviceOperationLinks& deviceOperationLinks();

} // namespace comm
