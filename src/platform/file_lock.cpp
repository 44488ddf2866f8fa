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

// Owner read and write, everyone else read: enough for any user to take or test the lock, and nobody else
// can write into the file.
constexpr mode_t kLockFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;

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

bool nameExists(const QByteArray& name) {
    struct stat named {};
    return ::lstat(name.constData(), &named) == 0;
}

int openRetrying(const QByteArray& name, int flags) {
    int fd;
    do
        fd = ::open(name.constData(), flags, kLockFileMode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// A lock file of our own making that an earlier version kept to its owner is opened to the others.
void letOthersTestTheLock(int fd) {
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && opened.st_uid == ::geteuid() &&
        (opened.st_mode & 07777) != kLockFileMode)
        ::fchmod(fd, kLockFileMode);
}

enum class Opened { Yes, Unopenable, CannotMake };

// Read and write where the file allows it, else read only: either descriptor takes the exclusive lock. The
// open never waits (a FIFO under the name) and only a regular file counts. A name that exists but cannot be
// opened is told apart from a lock file that cannot be made at all.
Opened openForLock(const QByteArray& name, bool create, int& fd, int& error) {
    const int common = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    fd = openRetrying(name, O_RDWR | common | (create ? O_CREAT : 0));
    error = errno;
    if (fd < 0 && (error == EACCES || error == EROFS || error == EPERM))
        fd = openRetrying(name, O_RDONLY | common);
    if (fd >= 0) {
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode))
            return Opened::Yes;
        ::close(std::exchange(fd, -1));
        error = EEXIST;
    }
    return nameExists(name) ? Opened::Unopenable : Opened::CannotMake;
}

void tell(LockRefusal* why, bool held, int error) {
    if (why)
        *why = LockRefusal{held, held ? 0 : error};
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

FileLock FileLock::acquire(const QString& path, LockRefusal* why) {
    return lockFile(path, true, why);
}

// A lock file that cannot be opened says nothing of whether it is held; the guarded file's lock does.
FileLock FileLock::acquire(const QString& path, const QString& guarded, LockRefusal* why) {
    LockRefusal refusal;
    FileLock lock = lockFile(path, true, &refusal);
    if (!lock.held() && refusal.error == EEXIST) {
        int guardFd = -1;
        if (lockGuarded(guarded, guardFd) == Guard::Taken)
            return replaceUnopenable(path, guardFd, why);
        tell(why, true, 0);
        return lock;
    }
    if (!lock.held()) {
        tell(why, refusal.held, refusal.error);
        return lock;
    }
    if (lockGuarded(guarded, lock.guardFd_) == Guard::HeldElsewhere) {
        removeLockFile(path, lock);
        tell(why, true, 0);
        return FileLock();
    }
    return lock;
}

// With the guarded file locked, no opener of this version can be taking the lock file, and none that is
// still running holds it: the unopenable name goes (only the name, never what a link points to) and a lock
// file of our own takes its place. The name's folder may not let this user remove another's file.
FileLock FileLock::replaceUnopenable(const QString& path, int guardFd, LockRefusal* why) {
    const QByteArray name = nativeName(path);
    int fd = -1;
    if (::unlink(name.constData()) == 0 || errno == ENOENT)
        fd = openRetrying(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        ::close(guardFd);
        tell(why, error == EEXIST || error == EWOULDBLOCK, error);
        return FileLock();
    }
    letOthersTestTheLock(fd);
    FileLock lock(fd);
    lock.guardFd_ = guardFd;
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
    return lockFile(path, false, nullptr);
}

// The lock is taken on the file that was opened; it only counts when the name still leads to that file,
// because a releasing holder removes the name before it lets the lock go. A name that exists but cannot be
// opened is reported with EEXIST.
FileLock FileLock::lockFile(const QString& path, bool create, LockRefusal* why) {
    if (path.isEmpty())
        return FileLock();
    const QByteArray name = nativeName(path);
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        int fd = -1;
        int error = 0;
        const Opened opened = openForLock(name, create, fd, error);
        if (opened != Opened::Yes) {
            tell(why, false, opened == Opened::Unopenable ? EEXIST : error);
            return FileLock();
        }
        FileLock lock(fd);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            tell(why, errno == EWOULDBLOCK, errno);
            return FileLock();
        }
        if (namesOpenFile(fd, name)) {
            letOthersTestTheLock(fd);
            return lock;
        }
    }
    tell(why, true, 0);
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
