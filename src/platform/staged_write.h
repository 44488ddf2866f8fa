#pragma once
// Replacing a file's whole content so that a kill at any moment costs nothing: the new content goes into a
// file of its own beside the old one and is renamed over it only once it is complete. The one moment when a
// complete copy exists that the file's name does not lead to, between the writing and the rename, is
// announced beforehand: the caller records the copy's name where a later start will look, and is told when
// the copy is the file at last (or is gone), so that it can forget it.
#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

struct StagedWriteNotes {
    // The copy about to be made under this name, beside the file.
    std::function<void(const QString& copy)> aboutToMakeCopy;
    // The copy holds the whole content and is on the disk.
    std::function<void()> copyComplete;
    // The copy is the file now (true), or it was removed after a failure: nothing is left beside the file.
    std::function<void(bool replaced)> finished;
};

// The steps, in their order; a test stops the writer after any of them.
enum class StagedStep { CopyAnnounced, CopyCreated, CopyComplete, Replaced };
std::function<void(StagedStep)>& stagedStepSeam();

// Writes the content into the file that the path names (a symbolic link is followed to the file it leads
// to, which keeps its permissions). False with the system's reason in `error` when the file could not be
// written; the old file is then as it was.
bool writeFileStaged(const QString& path, const QByteArray& content, const StagedWriteNotes& notes,
                     QString* error);

} // namespace platform
