#pragma once
// Exclusive locks held on open files. A lock belongs to the open file, not to the process, so a second
// lock of the same file fails in this process as it does in any other, and it ends when the descriptor is
// closed, also when the process dies: a lock file left on disk never blocks a later opener, whoever left it.
// Lock files are made readable to everyone, because a lock is taken as well on a descriptor open only for
// reading: another user who shares the folder can then tell a held lock from a left one.
#include <QString>

namespace platform {

// Why a lock was not taken: another opener holds it, or no lock file could be made or opened at all (a
// read-only folder or medium, a missing folder), with the system's reason.
struct LockRefusal {
    bool held = false;
    int error = 0;
};

class FileLock {
  public:
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens the file, creating it when it is missing, and locks it without waiting. The open never follows
    // a symbolic link. Not held when another opener holds the file or it cannot be opened.
    static FileLock acquire(const QString& path, LockRefusal* why = nullptr);
    // The same, and the file that the lock file stands for (`guarded`) is locked too when it exists: that
    // lock is on the file itself, so every name of it shares it, a second hard link as much as a symbolic
    // link. Not held when another opener holds either; a lock file created for it is removed again. A lock
    // file that this user cannot open at all (another user's, kept to its owner, or a planted link) is
    // replaced when nobody holds the guarded file: the guard's lock keeps every other opener out meanwhile.
    static FileLock acquire(const QString& path, const QString& guarded, LockRefusal* why = nullptr);
    // The same for a file that exists; a missing file is not created.
    static FileLock acquireExisting(const QString& path);

    bool held() const { return fd_ >= 0; }
    // Whether the held file is the one that the path names at this moment.
    bool holds(const QString& path) const;
    // The guarded file was replaced by a new file under its name (a save writes a new file): the guard
    // moves to the new file. False when another opener holds it; the old guard is then kept.
    bool guardAgain(const QString& guarded);
    // Closes the descriptors, which ends the locks.
    void release();

  private:
    explicit FileLock(int fd) : fd_(fd) {}
    static FileLock lockFile(const QString& path, bool create, LockRefusal* why);
    static FileLock replaceUnopenable(const QString& path, int guardFd, LockRefusal* why);
    int fd_ = -1;
    int guardFd_ = -1;
};

// Removes the name of a lock file unless another opener holds the file. When `own` holds it, the name is
// removed before the lock ends, so that no other opener can take the file in between; `own` is released in
// every case. False when the file is missing, held by someone else or its name cannot be removed.
bool removeLockFile(const QString& path, FileLock& own);

} // namespace platform
