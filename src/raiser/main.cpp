// zenithor: starts the USB bridge driver installer that lies beside it, keeps the installer's window in
// front once it appears, and waits for the installer to end. Its exit code is the installer's.
#include "raiser/installer.h"
#include "raiser/notice.h"
#include "raiser/window_raise.h"

#include <iostream>

namespace {

// The exit code when the installer exists but could not be started, as a shell reports it.
constexpr int CouldNotStart = 127;

} // namespace

int main(int argc, char** argv) {
    const std::optional<std::string> folder = raiser::OwnFolder();
    const std::string path = folder ? raiser::InstallerPath(*folder, raiser::IsWow64()) : std::string();
    if (!folder || !raiser::InstallerExists(path)) {
        return raiser::ShowNothingToInstall(argc, argv);
    }
    const raiser::StartResult started = raiser::StartInstaller(path);
    if (!started.pid) {
        std::cerr << "zenithor: cannot start " << path << ": " << started.error << std::endl;
        return CouldNotStart;
    }
    const std::optional<int> endedWhileLooking = raiser::RaiseInstallerWindowOnce(*started.pid);
    return raiser::ExitCodeOf(endedWhileLooking ? *endedWhileLooking
                                                : raiser::WaitForInstaller(*started.pid));
}
