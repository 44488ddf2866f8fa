#pragma once
// Where things live: the install folder (the running program's folder, never written at run time) and the
// user's application-data folder.
#include <QString>

namespace platform {

QString installFolder();
// $XDG_CONFIG_HOME, or ~/.config.
QString appDataFolder();
// Creates the folder and its missing parents; true when it exists afterwards.
bool ensureFolder(const QString& path);

} // namespace platform
