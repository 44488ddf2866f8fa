#include "model/program_lock.h"

#include "model/app_identity.h"
#include "model/open_file_state.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstring>

namespace model {
namespace {

constexpr std::array kProgramExtensions = {QLatin1StringView(".s53"), QLatin1StringView(".g53"),
                                           QLatin1StringView(".h53")};

// The position of the last "." of the file name, or -1 when the name has none: a "." in a folder name
// never counts as the extension.
qsizetype extensionStart(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > path.lastIndexOf(u'/') ? dot : -1;
}

// QFile::remove unlinks the name: a symbolic link goes, never the file it points to.
bool removeName(const QString& path) {
    return QFile::remove(path);
}

// A chain of links longer than this is taken as a loop.
constexpr int kLinkSteps = 40;

// The one name of a file that every other name leads to: links and "." or ".." steps resolved. A file that
// does not exist yet (the target of a Save As, or of a dangling link) is resolved through its folder.
QString resolvedPath(const QString& path) {
    QFileInfo info(path);
    for (int step = 0; step < kLinkSteps && info.isSymLink() && !info.exists(); ++step)
        info.setFile(info.symLinkTarget());
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + u'/' + info.fileName();
}

} // namespace

// The lock goes with the file, not with the name it was opened by, so a second opener under a link or
// another spelling of the path is refused as under the same name.
QString lockFilePath(const QString& programPath) {
    return resolvedPath(programPath) + QStringLiteral(".temp");
}

bool isSameProgramFile(const QString& a, const QString& b) {
    return !a.isEmpty() && !b.isEmpty() && lockFilePath(a) == lockFilePath(b);
}

void releaseSideFiles(const QString& programPath) {
    const std::optional<QString> retFile = retSideFilePath(programPath);
    if (!retFile || !removeName(*retFile))
        return;
    removeName(imageFileOfRetFile(*retFile));
}

std::optional<QString> retSideFilePath(const QString& programPath) {
    for (QLatin1StringView extension : kProgramExtensions)
        if (programPath.endsWith(extension, Qt::CaseSensitive))
            return programPath.chopped(extension.size()) + QStringLiteral(".ret");
    return std::nullopt;
}

QString imageFileOfRetFile(const QString& retPath) {
    return retPath.chopped(4) + QStringLiteral(".LAD");
}

void releaseProgramLock(const QString& programPath) {
    if (!programPath.isEmpty())
        platform::removeLockFile(lockFilePath(programPath), openFileState().LockFileNumbers[0]);
}

bool LockProgramFile(const QString& path, platform::LockRefusal* why) {
    platform::FileLock& lock = model::openFileState().LockFileNumbers[1];
    lock = path.isEmpty() ? platform::FileLock()
                          : platform::FileLock::acquire(model::lockFilePath(path), path, why);
    return lock.held();
}

bool LockStartupFile(const QString& path, platform::LockRefusal* why) {
    if (path.isEmpty())
        return true;
    platform::FileLock& lock = model::openFileState().LockFileNumbers[0];
    lock = platform::FileLock::acquire(model::lockFilePath(path), path, why);
    return lock.held();
}

QString lockRefusalText(const QString& programPath, const platform::LockRefusal& why,
                        const QString& heldText) {
    if (why.held || why.error == 0)
        return heldText;
    const QString folder = QFileInfo(model::lockFilePath(programPath)).absolutePath();
    return QStringLiteral("No lock file can be made for %1 in the folder %2 (%3).")
        .arg(model::fileTitleOf(programPath), folder, QString::fromLocal8Bit(std::strerror(why.error)));
}

void ReleaseProgramFiles(const QString& path) {
    if (path.isEmpty())
        return;
    if (platform::removeLockFile(model::lockFilePath(path), model::openFileState().LockFileNumbers[0]))
        model::releaseSideFiles(path);
}

QString GetImageFilePath(const QString& path) {
    if (path.isEmpty())
        return model::ApplicationFolder() + QStringLiteral("/LAD.LAD");
    const qsizetype dot = model::extensionStart(path);
    return (dot < 0 ? path : path.left(dot)) + QStringLiteral(".LAD");
}

} // namespace model
