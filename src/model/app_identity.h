#pragma once
// Who the program is and where it keeps its files: the title of its boxes, its version, and the per-user
// folders that stand in for the application folder and the application-data folders.
#include <QString>

#include <cstdint>

namespace model {

inline const QString AppTitle = QStringLiteral("Quorvel Software");
inline const QString VendorFolderName = QStringLiteral("Brellix");
// Application and key of the per-user settings store.
inline const QString SettingsApplication = QStringLiteral("Quorvel Software");

// major.minor.revision without leading zeros, as program files record it.
QString AppVersionText();

// The per-user folder that holds Config.ini and everything the program writes "in its application
// folder" (def.txt, x.txt, LAD.LAD, ...).
QString ApplicationFolder();
QString ConfigFilePath();
QString DefaultProgramFilePath();

// The language's name for this version ("Version 19.6.31   (Orbel)"), which also names the folder of the
// undo, redo and attachment folders.
QString VersionFolderName();
// <application data>/Brellix/Quorvel Software/<VersionFolderName>
QString VersionFolderPath();

} // namespace model
