/*
 * Holds the single shared table of window entries, built on first use.
 */
#include "shell/child_windows.h"

namespace shell {

ChildWindows& childWindows() {
    static ChildWindows windows;
    return windows;
}

} // namespace shell
