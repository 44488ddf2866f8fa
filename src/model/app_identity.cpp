/*
 * Builds the paths and version texts afresh on each call from the header's constants, the version
 * numbers and two language texts. Only the state behind appState() lasts between calls.
 */
#include "model/app_identity.h"
#include "model/lang_string.h"

#include "model/app_state.h"
#include "platform/folders.h"

namespace model {

AppState& appState() {
    // Constructed on the first call, so code that asks for it during static initialisation still
    // gets a finished object.
    static AppState state;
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
    const QString version = LanguageTextOrEmpty(116);
    const QString name = LanguageTextOrEmpty(117);
    return version + u' ' + AppVersionText() + QStringLiteral("   (") + name + u')';
}

// The last part is a language text, so the path can differ between interface languages.
QString VersionFolderPath() {
    return platform::appDataFolder() + u'/' + VendorFolderName + QStringLiteral("/Quorvel Software/") +
           VersionFolderName();
}

} // namespace model
