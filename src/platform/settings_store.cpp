#include "platform/settings_store.h"

#include <QSettings>
#include <QStandardPaths>

namespace platform {
namespace {

// The user's configuration folder can change while the process runs (every test gets its own), and
// QSettings remembers the folder it saw first, so it is told again before each use.
QSettings storeOf(const QString& application) {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    return QSettings(QSettings::IniFormat, QSettings::UserScope, application, application);
}

} // namespace

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue) {
    QSettings store(storeOf(application));
    return store.value(section + u'/' + key, defaultValue).toString();
}

void SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& value) {
    QSettings store(storeOf(application));
    store.setValue(section + u'/' + key, value);
    store.sync();
}

} // namespace platform
