/*
 * Builds the version text and the paths under the user's application data folder, and keeps one
 * shared state object whose language offset picks the texts that name the version folder.
 */
#include "shell/app_identity.h"

#include "platform/folders.h"
#include "platform/string_table.h"
#include "shell/shell_state.h"

namespace shell {

ShellState& shellState() {
    static ShellState state;
    return state;
}

QString AppVersionText() {
    return QStringLiteral("%1.%2.%3")
        .arg(QUORVEL_VERSION_MAJOR)
        .arg(QUORVEL_VERSION_MINOR)
        .arg(QUORVEL_VERSION_PATCH);
}

QString ApplicationFolder() {
    return platform::appDataFolder() + u'/' + VendorFolderName + QStringLiteral("/QUORVEL/Only Orbel");
}

QString ConfigFilePath() {
    return ApplicationFolder() + QStringLiteral("/Config.ini");
}

QString DefaultProgramFilePath() {
    return ApplicationFolder() + QStringLiteral("/def.txt");
}

QString VersionFolderName() {
    // The offset moves both lookups to the chosen language's entries: with 900 the ids are 1016
    // and 1017. An id without a text counts as empty.
    const int offset = shellState().LanguageOffset;
    const QString version = platform::lookupString(116 + offset).value_or(QString());
    const QString name = platform::lookupString(117 + offset).value_or(QString());
    return version + u' ' + AppVersionText() + QStringLiteral("   (") + name + u')';
}

QString VersionFolderPath() {
    return platform::appDataFolder() + u'/' + VendorFolderName + QStringLiteral("/Quorvel Software/") +
           VersionFolderName();
}

} // namespace shell
