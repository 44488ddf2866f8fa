#include "platform/file_lock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

// A name that is removed and created again between the open and the lock is opened once more; a few
// rounds settle any race between instances releasing and taking the same file.
constexpr int kLockAttempts = 8;

QByteArray nativeName(const QString& path) {
    return QFile::encodeName(path);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool namesOpenFile(int fd, const QByteArray& name) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(name.constData(), &named) == 0 && sameFile(opened, named);
}

int openForLock(const QByteArray& name, bool create) {
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0);
    int fd;
    do
        fd = ::open(name.constData(), flags, S_IRUSR | S_IWUSR);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// The guarded file is only read from, never written through this descriptor; the open does not wait, so a
// FIFO under the program's name cannot hold the opener up.
int openForGuard(const QByteArray& name) {
    int fd;
    do
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

enum class Guard { Taken, Absent, HeldElsewhere };

// The lock of the file itself. A file that cannot be opened, or whose file system keeps no such locks, has
// no guard, and the lock file alone stands for it, as it always did.
Guard lockGuarded(const QString& guarded, int& fd) {
    fd = guarded.isEmpty() ? -1 : openForGuard(nativeName(guarded));
    if (fd < 0)
        return Guard::Absent;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return Guard::Taken;
    const bool heldElsewhere = errno == EWOULDBLOCK;
    ::close(std::exchange(fd, -1));
    return heldElsewhere ? Guard::HeldElsewhere : Guard::Absent;
}

} // namespace

FileLock::~FileLock() {
    release();
}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), guardFd_(std::exchange(other.guardFd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        guardFd_ = std::exchange(other.guardFd_, -1);
    }
    return *this;
}

FileLock FileLock::acquire(const QString& path) {
    return lockFile(path, true);
}

FileLock FileLock::acquire(const QString& path, const QString& guarded) {
    FileLock lock = lockFile(path, true);
    if (!lock.held())
        return lock;
    if (lockGuarded(guarded, lock.guardFd_) == Guard::HeldElsewhere) {
        removeLockFile(path, lock);
        return FileLock();
    }
    return lock;
}

bool FileLock::guardAgain(const QString& guarded) {
    struct stat held {};
    struct stat named {};
    if (guardFd_ >= 0 && ::fstat(guardFd_, &held) == 0 &&
        ::stat(nativeName(guarded).constData(), &named) == 0 && sameFile(held, named))
        return true;
    int fd = -1;
    if (lockGuarded(guarded, fd) == Guard::HeldElsewhere)
        return false;
    if (fd >= 0) {
        if (guardFd_ >= 0)
            ::close(guardFd_);
        guardFd_ = fd;
    }
    return true;
}

FileLock FileLock::acquireExisting(const QString& path) {
    return lockFile(path, false);
}

// The lock is taken on the file that was opened; it only counts when the name still leads to that file,
// because a releasing holder removes the name before it lets the lock go.
FileLock FileLock::lockFile(const QString& path, bool create) {
    if (path.isEmpty())
        return FileLock();
    const QByteArray name = nativeName(path);
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        const int fd = openForLock(name, create);
        if (fd < 0)
            return FileLock();
        FileLock lock(fd);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            return FileLock();
        if (namesOpenFile(fd, name))
            return lock;
    }
    return FileLock();
}

bool FileLock::holds(const QString& path) const {
    return held() && namesOpenFile(fd_, nativeName(path));
}

void FileLock::release() {
    if (guardFd_ >= 0)
        ::close(std::exchange(guardFd_, -1));
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

bool removeLockFile(const QString& path, FileLock& own) {
    if (!own.holds(path)) {
        own.release();
        own = FileLock::acquireExisting(path);
        if (!own.held())
            return false;
    }
    const bool removed = ::unlink(nativeName(path).constData()) == 0;
    own.release();
    return removed;
}

} // namespace platform
