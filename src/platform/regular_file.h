#pragma once
// Reads and writes of the files the program keeps beside a program and in the user's folders. Only a
// regular file is used: a FIFO, a device or a link to one could block the program before its window,
// feed it without end or be replaced by the settings' text. Two kinds of file are written:
// - files of the program's own making (image files) are never reached through a link at all, so a link
//   another user plants under the name cannot lead the write into a file of theirs or of ours;
// - files a user may keep elsewhere (settings, programs) may be a link to a regular file, never to
//   anything else.
// Every open is non-blocking and the kind is taken from the open file, so a FIFO never waits.
#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

enum class FileRefusal {
    CannotOpen,   // missing, or not open to this user
    NotRegular,   // a folder, FIFO, socket or device, also through a link
    Link,         // a link where the program keeps a file of its own
    DanglingLink, // a link to nothing, where the file it names would be made
    TooLarge,     // longer than the bound, also one that grew while it was read
    ReadFailed,
    WriteFailed,
};

struct FileProblem {
    FileRefusal refusal = FileRefusal::CannotOpen;
    int systemError = 0; // the system's error number, where the system refused
};

// The reason in words, for a message that names the file.
QString problemText(const FileProblem& problem);
// "<path>: <reason>".
QString problemText(const QString& path, const FileProblem& problem);

enum class Links {
    Follow, // a link to a regular file is read as the file
    Refuse, // a file of the program's own making: a link is refused
};

// The bytes of the file, or nothing with the reason in `why` (when given). A file larger than the bound
// is refused before any of it is read.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, FileProblem* why = nullptr,
                                          Links links = Links::Follow);

// The first `maxBytes` bytes of the file and its whole size, for readers that judge a file by its start.
struct FileStart {
    QByteArray bytes;
    qint64 size = 0;
};
std::optional<FileStart> readRegularFileStart(const QString& path, qint64 maxBytes,
                                              FileProblem* why = nullptr, Links links = Links::Follow);

// Writes `bytes` over the start of a file of the program's own making, never shortening it (what lies
// behind stays); a missing file is made new. Nothing on success.
std::optional<FileProblem> overwriteOwnFile(const QString& path, const QByteArray& bytes);

// Why a file of the program's own making may not be written under `path`: nothing when the name is free
// or a regular file, not a link.
std::optional<FileProblem> ownFileProblem(const QString& path);

// Why a file a user may keep elsewhere may not be replaced or read under `path`: nothing when the name
// is free, a regular file or a link to one.
std::optional<FileProblem> userFileProblem(const QString& path);

} // namespace platform
