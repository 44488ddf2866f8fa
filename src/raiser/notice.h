#pragma once
// The one thing this program ever says to the user: that there is no driver to install.
#include <string_view>

namespace raiser {

inline constexpr std::string_view NothingToInstallText =
    "The USB cable driver is built into this system. Nothing needs installing.";
inline constexpr std::string_view NoticeTitle = "Quorvel Software";

// The exit code when the display or platform named on the command line cannot be opened.
inline constexpr int CannotOpenDisplay = 1;

// Writes the notice on standard error and, where a desktop can show it, in a message box; gives the exit
// code. Qt's own -platform and -display arguments are honoured: one that names a platform nobody sees
// shows no box, and one whose display cannot be opened says so and ends with CannotOpenDisplay.
int ShowNothingToInstall(int argc, char** argv);

} // namespace raiser
