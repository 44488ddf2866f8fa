/*
 * Thin wrappers over Qt's path functions; installFolder needs the application object to exist,
 * because Qt derives the path from it.
 */
#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace platform {

QString installFolder() {
    return QCoreApplication::applicationDirPath();
}

QString appDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

bool ensureFolder(const QString& path) {
    return QDir().mkpath(path);
}

} // namespace platform
