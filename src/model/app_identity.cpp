#include "model/app_identity.h"

#include "model/app_state.h"
#include "platform/folders.h"
#include "platform/string_table.h"

namespace model {

AppState& appState() {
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
    const int offset = appState().LanguageOffset;
    const QString version = platform::lookupString(116 + offset).value_or(QString());
    const QString name = platform::lookupString(117 + offset).value_or(QString());
    return version + u' ' + AppVersionText() + QStringLiteral("   (") + name + u')';
}

QString VersionFolderPath() {
    return platform::appDataFolder() + u'/' + VendorFolderName + QStringLiteral("/Quorvel Software/") +
           VersionFolderName();
}

} // namespace model
