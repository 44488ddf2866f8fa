#pragma once
// The one thing this program ever says to the user: that there is no driver to install.
#include <string_view>

namespace raiser {

inline constexpr std::string_view NothingToInstallText =
    "The USB cable driver is built into this system. Nothing needs installing.";
inline constexpr std::string_view NoticeTitle = "Quorvel Software";

// Writes the notice on standard error and, where a desktop can show it, in a message box.
void ShowNothingToInstall(int argc, char** argv);

} // namespace raiser
