// The library asks the dynamic loader where its own file lies, since a host may load it from any folder.
#include "keyboard/control_folders.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include <dlfcn.h>

namespace keyboard {

QString controlFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&controlFolder), &info) != 0 && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString userFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Brellix/QUORVEL/Only Orbel");
}

QString VirtualKeysFile() {
    return controlFolder() + QStringLiteral("/VirtualKeys.txt");
}

QString VirtualTextFile() {
    return userFolder() + QStringLiteral("/VirtualText.txt");
}

} // namespace keyboard
