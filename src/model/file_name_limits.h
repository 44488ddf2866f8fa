#pragma once
// The lengths a file name must keep before it becomes the program's file: its title, its full path, and
// the path of the undo folder it would get. The limits leave room for the names the program derives from
// them (side files, undo snapshots) within the platform's path limit.
#include <QString>

namespace model {

constexpr qsizetype kMaxFileTitleLength = 84;
constexpr qsizetype kMaxFilePathLength = 251;
constexpr qsizetype kMaxUndoFolderPathLength = 245;

// The undo folder of the title with the current folder counter, measured as the check measures it: every
// ".h53" in the whole text removed.
QString measuredUndoFolderPath(const QString& title);

// Checks the title, the path length and the measured undo folder path, in this order; the first one that
// is too long shows its warning box. True when all three are accepted.
bool acceptFileNameLengths(const QString& title, qsizetype pathLength);

} // namespace model
