#pragma once
// Finding, starting and waiting for the USB bridge driver installer that lies beside this program.
// The installer is started by absolute path with an empty argument list, never through a shell.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace raiser {

// The installer's file names under the program's folder, one per machine word size.
inline constexpr std::string_view InstallerFolder = "USB to Serial Cable Driver";
inline constexpr std::string_view Installer64 = "CP210xVCPInstaller_x64.exe";
inline constexpr std::string_view Installer32 = "CP210xVCPInstaller_x86.exe";

// True for the machine names of 64-bit kernels ("x86_64", "aarch64", "s390x", ...).
bool Is64BitMachine(std::string_view machine);
// True when the kernel this program runs on is a 64-bit one, as it reports itself to this process.
bool IsWow64();

// The absolute folder that holds the running program, without a trailing "/"; nothing when the system
// does not say where the program lies.
std::optional<std::string> OwnFolder();
std::string InstallerPath(const std::string& folder, bool wow64);
bool InstallerExists(const std::string& path);

// Starts the installer; on failure gives the reason.
struct StartResult {
    std::optional<pid_t> pid;
    std::string error;
};
StartResult StartInstaller(const std::string& path);

// The exit code that this program passes on for an ended installer: its own code, or 128 plus the signal.
int ExitCodeOf(int waitStatus);
// Reaps the installer when it has ended; returns its wait status, or nothing while it still runs.
std::optional<int> InstallerEnded(pid_t pid);
// Waits without a time limit for the installer to end and returns its wait status.
int WaitForInstaller(pid_t pid);

} // namespace raiser
