#pragma once
// Raising the installer's window above the others on an X11 desktop, once, while the installer starts.
// Keep-above is a request to the window manager; a desktop that ignores it, and Wayland, get nothing.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string_view>

namespace raiser {

inline constexpr std::string_view InstallerTitle = "CP210x USB to UART Bridge Driver Installer";

// How long the installer's window is looked for, and how often, while the installer runs.
inline constexpr std::chrono::milliseconds WindowLookInterval{200};
inline constexpr std::chrono::milliseconds WindowLookLimit{30000};

// True on an X11 session: a display is named and the session is not a Wayland one.
bool DesktopAllowsKeepAbove();

// Looks for the installer's window until it appears, the installer ends or the time limit passes, and
// keeps the window above the others once it is found. Returns the installer's wait status when it ended
// while this looked.
std::optional<int> RaiseInstallerWindowOnce(pid_t installer);

} // namespace raiser
