#pragma once
// F1 opens the help page of the window it is pressed in. The topic is the "HelpContextID" property of the
// nearest widget, from the one with the focus up to its window, that carries one, so a child window of the
// frame answers with its own topic and a window that changes its topic (the ladder by its cell, the
// palette by its family) answers with the one it holds at the press. The key is seen before any control
// or window filters it, so a window that takes every key for itself still gets its help.
class QApplication;

namespace platform {

// Installs the F1 key in the application once; later calls do nothing.
void InstallHelpKey(QApplication& application);

} // namespace platform
