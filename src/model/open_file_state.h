#pragma once
// What binds the program in memory to its file on disk: the file waiting to be opened, the locks held
// beside it, the line-block extents of the ladder, and the windows' part in opening and saving. The
// windows connect the hooks when they exist; a hook that nobody connected is skipped.
#include "model/program_model.h"
#include "platform/file_dialogs.h"
#include "platform/file_lock.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

namespace model {

struct OpenFileState {
    // Set by the program transfer from a controller before it empties the program: keeps the model.
    bool ProgramFromDevice = false;
    // The program named on the command line, or a file dropped on the ladder window.
    QString FileToOpen;
    // Open FileToOpen (a dropped file) without the file dialog.
    bool OpenFileRequested = false;
    // Element 0 locks the current program's file; element 1 holds a lock being taken for a new path until
    // the old program's files are released and it moves into element 0.
    std::array<platform::FileLock, 2> LockFileNumbers;
    // Line blocks found by FindNumBlocksUsed: runs of ladder lines joined by vertical links.
    int16_t ModelBlockCount = 0;
    std::array<int16_t, kLadderLines> ModelBlockStartLine{};
    std::array<int16_t, kLadderLines> ModelBlockEndLine{};
    // The main window's caption as last set.
    QString Caption;
    // The ladder window's file dialog; its FileName carries over from one dialog to the next.
    platform::CommonDialog CommonDialog1;
};

OpenFileState& openFileState();

// What ends the process at once, without exit questions or shut-down steps; unconnected, the process exits.
struct OpenFileHooks {
    std::function<void()> EndProcess;
};

OpenFileHooks& openFileHooks();

// "Quorvel Software      ( <name> )  ( <path> )".
QString mainCaption();
// Gives the main window the caption of the current program.
void showMainCaption();
// Ends the process through the hook, or exits when none is connected.
void endProcess();

// The part of a path after its last "/" (the whole path when it has none).
QString fileTitleOf(const QString& path);

} // namespace model
