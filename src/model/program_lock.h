#pragma once
// The files kept beside an open program: the lock file "<program>.temp", held open and locked for as long
// as the program is open so that no second opener (in this instance or another) takes the same file, and
// the side files ".ret" and ".LAD" that go with the program when it is released. Every side-file name
// changes only the final extension of the program path.
#include "platform/file_lock.h"

#include <QString>

#include <optional>

namespace model {

// <program path>.temp, beside the file that the path names once its links are resolved: every name of one
// file has the same lock file.
QString lockFilePath(const QString& programPath);
// Whether two program paths name one file (neither empty).
bool isSameProgramFile(const QString& a, const QString& b);
// Deletes the ".ret" side file of a program and, once it is gone, the ".LAD" image file beside it.
void releaseSideFiles(const QString& programPath);
// The program path with its final ".s53", ".g53" or ".h53" (exact case) replaced by ".ret"; nothing for a
// path with another extension.
std::optional<QString> retSideFilePath(const QString& programPath);
// The image file that goes with a ".ret" side file: the same name with ".LAD".
QString imageFileOfRetFile(const QString& retPath);

// Releases only the lock of a program whose file was never read, leaving its side files alone.
void releaseProgramLock(const QString& programPath);

// Takes the lock of the path into LockFileNumbers(1); false (without a message) when the path is empty or
// the lock cannot be taken. Besides the lock file, the program file itself is locked, so a second name of
// it (a hard link has no link to resolve) is refused too.
bool LockProgramFile(const QString& path, platform::LockRefusal* why = nullptr);
// Takes the lock of the command-line program into LockFileNumbers(0); false when it cannot be taken, which
// the caller reports. An empty path takes nothing and is no failure.
bool LockStartupFile(const QString& path, platform::LockRefusal* why = nullptr);
// What a refused lock tells the user: `heldText` when another opener holds the file; when no lock file
// could be made at all, that, with the folder and the system's reason.
QString lockRefusalText(const QString& programPath, const platform::LockRefusal& why,
                        const QString& heldText);
// Lets the program's files go, in this order, ending silently at the first step that fails: the lock
// (LockFileNumbers(0) closed, the lock file deleted unless another opener holds it), the ".ret" side file,
// the ".LAD" image file. The program file itself is never touched.
void ReleaseProgramFiles(const QString& path);
// The controller program image beside a program: the path without its extension, then ".LAD"; for a
// program without a path, LAD.LAD in the application folder.
QString GetImageFilePath(const QString& path);

} // namespace model
