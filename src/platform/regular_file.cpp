/*
 * Opens files by name, checks their kind on the open descriptor and then moves bytes with system
 * calls that are repeated after interruptions and partial transfers. Both readers go through
 * openRegularForReading and then readUpTo; the writer opens the file itself and ends in
 * writeAllAt. Failures travel as a FileProblem: after a failed open, openProblem looks at the name
 * again for a better reason than errno, and problemText puts the result into words. The two check
 * functions at the end open nothing and describe the name as it is at that moment, so a later open
 * still makes its own checks.
 */
#include "platform/regular_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Closes the descriptor on every way out.
class Descriptor {
  public:
    // Takes over the descriptor; the -1 of a failed open is allowed and is not closed.
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same number twice, perhaps after the system had given it to another
    // file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Lets a reader store the reason and return empty in one statement; a null `why` drops the reason.
template <typename T> std::optional<T> refuse(FileProblem problem, FileProblem* why) {
    if (why)
        *why = problem;
    return std::nullopt;
}

// Opening a FIFO without a writer would wait for one, and a terminal would become the program's own:
// neither happens, and the kind is looked at on the open file, so a name changed in between cannot slip
// a FIFO in.
constexpr int kSafeOpen = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// `mode` matters just when `flags` contains O_CREAT. An open interrupted by a signal is tried
// again, so EINTR does not reach the caller.
int openName(const QByteArray& name, int flags, mode_t mode = 0) {
    int fd;
    do
        fd = ::open(name.constData(), flags | kSafeOpen, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// What the name is where an open of it failed: the system's error alone would call a link refused by
// O_NOFOLLOW a "loop" and a FIFO without a reader a "device".
FileProblem openProblem(const QByteArray& name, int error, Links links) {
    // lstat looks at the link itself, stat at what it leads to. If lstat fails too, for example
    // because the name is missing, the error of the open is reported.
    struct stat info {};
    if (::lstat(name.constData(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) {
            if (links == Links::Refuse)
                return {FileRefusal::Link, 0};
            struct stat target {};
            if (::stat(name.constData(), &target) != 0)
                return {FileRefusal::DanglingLink, 0};
            if (!S_ISREG(target.st_mode))
                return {FileRefusal::NotRegular, 0};
        } else if (!S_ISREG(info.st_mode)) {
            return {FileRefusal::NotRegular, 0};
        }
    }
    // A regular file, or a followed link to one, also ends here: without permission to read it,
    // `error` is EACCES.
    return {FileRefusal::CannotOpen, error};
}

int readFlags(Links links) {
    return O_RDONLY | (links == Links::Refuse ? O_NOFOLLOW : 0);
}

// The descriptor of a regular file opened for reading, and its size; -1 with the problem otherwise.
int openRegularForReading(const QString& path, Links links, qint64& size, FileProblem& problem) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = openName(name, readFlags(links));
    if (fd < 0) {
        // errno is passed by value, before the lstat inside openProblem can change it.
        problem = openProblem(name, errno, links);
        return -1;
    }
    struct stat info {};
    const bool statted = ::fstat(fd, &info) == 0;
    if (!statted || !S_ISREG(info.st_mode)) {
        // The problem is filled in before the close, which may overwrite errno. No Descriptor owns
        // `fd` yet, so it is closed by hand.
        problem =
            statted ? FileProblem{FileRefusal::NotRegular, 0} : FileProblem{FileRefusal::ReadFailed, errno};
        ::close(fd);
        return -1;
    }
    size = info.st_size;
    return fd;
}

// Reads into `bytes` from its current size until the end of the file or `limit` bytes; false on a failed
// read, with errno set.
bool readUpTo(int fd, QByteArray& bytes, qsizetype limit) {
    // Bytes already present are kept and reading goes on behind them, so a caller can raise
    // `limit` and call again: with 101 bytes held and a limit of 202, at most 101 more are read.
    qsizetype filled = bytes.size();
    bytes.resize(limit);
    while (filled < limit) {
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(limit - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        filled += got;
    }
    // Cuts off the room that resize made but the file did not fill. A size below `limit` tells the
    // caller that the end was reached.
    bytes.truncate(filled);
    return true;
}

// pwrite may take a part of the data: after 4 of 10 bytes, the next round writes the other 6 at
// offset + 4.
bool writeAllAt(int fd, const QByteArray& bytes, off_t offset) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t put =
            ::pwrite(fd, bytes.constData() + written, size_t(bytes.size() - written), offset + written);
        if (put < 0 && errno == EINTR)
            continue;
        // A write that takes nothing sets no errno, so one is supplied; stopping here also
        // prevents a loop without progress.
        if (put == 0)
            errno = ENOSPC;
        if (put <= 0)
            return false;
        written += put;
    }
    return true;
}

// An empty result means no objection, and a name that lstat does not find gives one as well. With
// `followLink`, the second stat overwrites `info`, so the last check judges the target and not the
// link.
std::optional<FileProblem> statProblem(const QByteArray& name, bool followLink) {
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return std::nullopt;
    if (S_ISLNK(info.st_mode)) {
        if (!followLink)
            return FileProblem{FileRefusal::Link, 0};
        if (::stat(name.constData(), &info) != 0)
            return FileProblem{FileRefusal::DanglingLink, 0};
    }
    if (!S_ISREG(info.st_mode))
        return FileProblem{FileRefusal::NotRegular, 0};
    return std::nullopt;
}

} // namespace

QString problemText(const FileProblem& problem) {
    switch (problem.refusal) {
    case FileRefusal::NotRegular:
        return QStringLiteral("it is not a regular file (a folder, a FIFO or a device, or a link to one)");
    case FileRefusal::Link:
        return QStringLiteral("it is a symbolic link, and the program writes this file only as a file of "
                              "its own");
    case FileRefusal::DanglingLink:
        return QStringLiteral("it is a symbolic link to a file that does not exist");
    case FileRefusal::TooLarge:
        return QStringLiteral("it is too large");
    case FileRefusal::CannotOpen:
    case FileRefusal::ReadFailed:
    case FileRefusal::WriteFailed:
        break;
    }
    // The refusals that leave the switch prefer the system's text; the general sentences serve
    // when the error number is 0.
    if (problem.systemError != 0)
        return QString::fromLocal8Bit(std::strerror(problem.systemError));
    return problem.refusal == FileRefusal::WriteFailed ? QStringLiteral("it could not be written")
                                                       : QStringLiteral("it could not be read");
}

QString problemText(const QString& path, const FileProblem& problem) {
    return path + QStringLiteral(": ") + problemText(problem);
}

std::optional<FileStart> readRegularFileStart(const QString& path, qint64 maxBytes, FileProblem* why,
                                              Links links) {
    FileProblem problem;
    qint64 size = 0;
    const Descriptor file(openRegularForReading(path, links, size, problem));
    if (file.get() < 0)
        return refuse<FileStart>(problem, why);
    FileStart start;
    // Asks for one byte more than the size taken at opening, within the bound, to notice growth:
    // size 5 and bound 10 ask for 6 bytes, size 100 and bound 10 for 10.
    if (!readUpTo(file.get(), start.bytes, qsizetype(std::min<qint64>(maxBytes, size + 1))))
        return refuse<FileStart>({FileRefusal::ReadFailed, errno}, why);
    // The larger number wins: 100 stays 100 when 10 bytes were read, while 6 bytes from a file
    // measured as 5 give 6.
    start.size = std::max<qint64>(size, start.bytes.size());
    start.bytes.truncate(qsizetype(std::min<qint64>(maxBytes, start.bytes.size())));
    return start;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, FileProblem* why,
                                          Links links) {
    FileProblem problem;
    qint64 size = 0;
    const Descriptor file(openRegularForReading(path, links, size, problem));
    if (file.get() < 0)
        return refuse<QByteArray>(problem, why);
    if (size > maxBytes)
        return refuse<QByteArray>({FileRefusal::TooLarge, 0}, why);
    // One byte beyond the bound tells a file that grew after the size was taken.
    QByteArray bytes;
    // With size 100 and bound 250 the first round asks for 101 bytes. An unchanged file gives 100,
    // which is less, and is returned; a growing one leads to 202 and then 251, where a 251st byte
    // means TooLarge.
    qsizetype want = qsizetype(size) + 1;
    for (;;) {
        if (!readUpTo(file.get(), bytes, want))
            return refuse<QByteArray>({FileRefusal::ReadFailed, errno}, why);
        if (bytes.size() > maxBytes)
            return refuse<QByteArray>({FileRefusal::TooLarge, 0}, why);
        if (bytes.size() < want)
            return bytes;
        // Doubling keeps the rounds few, and the cap of one byte past the bound limits the memory
        // used.
        want = std::min<qsizetype>(want * 2, qsizetype(maxBytes) + 1);
    }
}

std::optional<FileProblem> overwriteOwnFile(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    int fd = openName(name, O_WRONLY | O_NOFOLLOW);
    // Making the file is a step of its own with O_EXCL: if the name has appeared in the meantime,
    // even as a link, the open fails instead of using it.
    if (fd < 0 && errno == ENOENT)
        fd = openName(name, O_WRONLY | O_NOFOLLOW | O_CREAT | O_EXCL, 0666);
    if (fd < 0)
        return openProblem(name, errno, Links::Refuse);
    const Descriptor file(fd);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return FileProblem{FileRefusal::WriteFailed, errno};
    if (!S_ISREG(info.st_mode))
        return FileProblem{FileRefusal::NotRegular, 0};
    if (!writeAllAt(file.get(), bytes, 0))
        return FileProblem{FileRefusal::WriteFailed, errno};
    return std::nullopt;
}

std::optional<FileProblem> ownFileProblem(const QString& path) {
    return statProblem(QFile::encodeName(path), false);
}

std::optional<FileProblem> userFileProblem(const QString& path) {
    return statProblem(QFile::encodeName(path), true);
}

} // namespace platform
