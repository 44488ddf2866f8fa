#include "model/program_lock.h"

#include "model/app_identity.h"
#include "model/open_file_state.h"

#include <QFile>

#include <array>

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

} // namespace

QString lockFilePath(const QString& programPath) {
    return programPath + QStringLiteral(".temp");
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

bool LockProgramFile(const QString& path) {
    platform::FileLock& lock = model::openFileState().LockFileNumbers[1];
    lock = path.isEmpty() ? platform::FileLock() : platform::FileLock::acquire(model::lockFilePath(path));
    return lock.held();
}

bool LockStartupFile(const QString& path) {
    if (path.isEmpty())
        return true;
    platform::FileLock& lock = model::openFileState().LockFileNumbers[0];
    lock = platform::FileLock::acquire(model::lockFilePath(path));
    return lock.held();
}

void ReleaseProgramFiles(const QString& path) {
    if (path.isEmpty())
        return;
    if (!platform::removeLockFile(model::lockFilePath(path), model::openFileState().LockFileNumbers[0]))
        return;
    const std::optional<QString> retFile = model::retSideFilePath(path);
    if (!retFile || !model::removeName(*retFile))
        return;
    model::removeName(model::imageFileOfRetFile(*retFile));
}

QString GetImageFilePath(const QString& path) {
    if (path.isEmpty())
        return model::ApplicationFolder() + QStringLiteral("/LAD.LAD");
    const qsizetype dot = model::extensionStart(path);
    return (dot < 0 ? path : path.left(dot)) + QStringLiteral(".LAD");
}

} // namespace model
