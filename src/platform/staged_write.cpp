/*
 * Writes content to a new file in the target's own folder, syncs it and renames it over the
 * target. Links are followed and permissions checked first, then makeCopy() announces and creates
 * the copy, writeAll() fills it and rename() publishes it. After the announcement, every failure
 * return goes through fail() with the caller's notes, so finished(false) follows it. The test seam
 * is called between these stages.
 */
#include "platform/staged_write.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kLinkSteps = 40;
constexpr int kNameAttempts = 16;

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file a chain of links leads to; a dangling link names the file that the write creates.
QString followedPath(const QString& path) {
    QFileInfo info(path);
    // The step limit ends the walk when links form a cycle.
    for (int step = 0; step < kLinkSteps && info.isSymLink(); ++step)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

// Appends a dot and six random characters, so "a.ini" may become "a.ini.k3TzQ9". Staying in the
// same folder keeps the copy on the target's file system in the ordinary case, which rename()
// needs.
QString copyNameFor(const QString& path) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = path + u'.';
    for (int i = 0; i < 6; ++i)
        name += QChar::fromLatin1(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return name;
}

void reach(StagedStep step) {
    if (stagedStepSeam())
        stagedStepSeam()(step);
}

// write() may take only part of the data, so the pointer and the remainder advance by what was
// accepted. The final fsync puts the content on the disk before the rename can make it visible.
bool writeAll(int fd, const QByteArray& content) {
    const char* data = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return ::fsync(fd) == 0;
}

// A new copy under a fresh name that nobody else can have planted; the name is announced before it exists.
int makeCopy(const QString& target, mode_t mode, const StagedWriteNotes& notes, QString& copy) {
    // Only a name already taken leads to another attempt, and each attempt announces its new name.
    // Any other error is returned at once with errno intact for the caller.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        copy = copyNameFor(target);
        if (notes.aboutToMakeCopy)
            notes.aboutToMakeCopy(copy);
        reach(StagedStep::CopyAnnounced);
        int fd;
        do
            fd = ::open(QFile::encodeName(copy).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool fail(int error, QString* why, const StagedWriteNotes& notes) {
    if (why)
        *why = systemReason(error);
    if (notes.finished)
        notes.finished(false);
    return false;
}

} // namespace

std::function<void(StagedStep)>& stagedStepSeam() {
    static std::function<void(StagedStep)> seam;
    return seam;
}

bool writeFileStaged(const QString& path, const QByteArray& content, const StagedWriteNotes& notes,
                     QString* error) {
    const QString target = followedPath(path);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat existing {};
    const bool exists = ::stat(targetName.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return fail(EISDIR, error, {});
    // A rename needs write permission on the folder, not on the file, so without this check a
    // read-only file would be replaced. No copy has been announced yet, hence the empty notes here
    // and above.
    if (exists && ::access(targetName.constData(), W_OK) != 0)
        return fail(errno, error, {});
    QString copy;
    const int fd = makeCopy(target, exists ? existing.st_mode & 07777 : 0666, notes, copy);
    if (fd < 0)
        return fail(errno, error, notes);
    reach(StagedStep::CopyCreated);
    const QByteArray copyName = QFile::encodeName(copy);
    // The umask narrowed the new file's mode; the file it replaces had its own.
    bool written = (!exists || ::fchmod(fd, existing.st_mode & 07777) == 0) && writeAll(fd, content);
    int writeError = errno;
    // close() can overwrite errno or report a late write error. The first failure is the one kept,
    // and close()'s own error counts only if everything before it succeeded.
    if (::close(fd) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (!written) {
        ::unlink(copyName.constData());
        return fail(writeError, error, notes);
    }
    if (notes.copyComplete)
        notes.copyComplete();
    reach(StagedStep::CopyComplete);
    // Within one file system rename() swaps the name in one step, so a reader opening the path
    // finds either the old content or the new.
    if (::rename(copyName.constData(), targetName.constData()) != 0) {
        // Saved because unlink() may change errno.
        const int renameError = errno;
        ::unlink(copyName.constData());
        return fail(renameError, error, notes);
    }
    reach(StagedStep::Replaced);
    if (notes.finished)
        notes.finished(true);
    return true;
}

} // namespace platform
