#include "platform/settings_store.h"

#include "platform/forms.h"
#include "platform/regular_file.h"

#include <QSettings>
#include <QStandardPaths>

#include <optional>

namespace platform {
namespace {

QString configurationFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// The user's configuration folder can change while the process runs (every test gets its own), and
// QSettings remembers the folder it saw first, so it is told again before each use.
QSettings storeOf(const QString& application) {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configurationFolder());
    return QSettings(QSettings::IniFormat, QSettings::UserScope, application, application);
}

// QSettings reads its file as it is made, so the file is looked at first: a FIFO would hold the start
// before any window, and a device would be replaced by the settings' text.
bool storeIsUsable(const QString& application) {
    const QString path = settingsStoreFile(application);
    const std::optional<FileProblem> problem = userFileProblem(path);
    if (!problem)
        return true;
    if (!settingsStoreState().toldStores.contains(path)) {
        settingsStoreState().toldStores.insert(path);
        MsgBox(QStringLiteral("The window settings are not kept: ") + problemText(path, *problem),
               vbExclamation);
    }
    return false;
}

} // namespace

QString settingsStoreFile(const QString& application) {
    return configurationFolder() + u'/' + application + u'/' + application + QStringLiteral(".ini");
}

SettingsStoreState& settingsStoreState() {
    static SettingsStoreState state;
    return state;
}

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue) {
    if (!storeIsUsable(application))
        return defaultValue;
    QSettings store(storeOf(application));
    return store.value(section + u'/' + key, defaultValue).toString();
}

void SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& value) {
    if (!storeIsUsable(application))
        return;
    QSettings store(storeOf(application));
    store.setValue(section + u'/' + key, value);
    store.sync();
}

} // namespace platform
