/*
 * Locates the installer beside the running program, starts it as a child process and translates
 * how it ended into an exit code. The path is built from OwnFolder and the machine's word size,
 * and the pid from StartInstaller goes to InstallerEnded for polling or WaitForInstaller for
 * blocking. Whichever of these gets the status also reaps the child, so the pid must not be waited
 * for again.
 */
#include "raiser/installer.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace raiser {

// "s390x" is named separately because it is a 64-bit machine without "64" in its name; "i686"
// gives false.
bool Is64BitMachine(std::string_view machine) {
    return machine.find("64") != std::string_view::npos || machine == "s390x";
}

bool IsWow64() {
    utsname name{};
    if (uname(&name) != 0)
        return false;
    return Is64BitMachine(name.machine);
}

std::optional<std::string> OwnFolder() {
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink adds no terminator and cuts a long path silently, so a result that fills the buffer
    // counts as unknown.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size() || buffer[0] != '/')
        return std::nullopt;
    const std::string self(buffer.data(), static_cast<size_t>(length));
    const auto slash = self.rfind('/');
    // "/opt/app/tool" gives "/opt/app"; for "/tool" the slash itself is the folder and stays.
    return slash == 0 ? std::string("/") : self.substr(0, slash);
}

std::string InstallerPath(const std::string& folder, bool wow64) {
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += InstallerFolder;
    path += '/';
    path += wow64 ? Installer64 : Installer32;
    return path;
}

bool InstallerExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

StartResult StartInstaller(const std::string& path) {
    // argv needs writable, terminated characters, hence the copy of the path.
    std::vector<char> program(path.begin(), path.end());
    program.push_back('\0');
    char* const argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself rather than setting errno, and does not search
    // PATH.
    const int error = posix_spawn(&pid, program.data(), nullptr, nullptr, argv, environ);
    if (error != 0)
        return {std::nullopt, std::strerror(error)};
    return {pid, {}};
}

// An installer killed by signal 9 gives 137.
int ExitCodeOf(int waitStatus) {
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return 1;
}

std::optional<int> InstallerEnded(pid_t pid) {
    int status = 0;
    pid_t result = 0;
    do {
        result = waitpid(pid, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == pid)
        return status;
    // A failed wait counts as ended with status 0, so polling stops and ExitCodeOf gives 0.
    if (result < 0)
        return 0;
    return std::nullopt;
}

int WaitForInstaller(pid_t pid) {
    int status = 0;
    pid_t result = 0;
    do {
        result = waitpid(pid, &status, 0);
    } while (result < 0 && errno == EINTR);
    return result == pid ? status : 0;
}

} // namespace raiser
