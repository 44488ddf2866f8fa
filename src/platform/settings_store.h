#pragma once
// The per-user settings store: values kept by application, section and key, as texts. The store is one
// ini file per application under the user's configuration folder; it is read and written only while it
// is missing, a regular file or a link to one. Anything else under its name (a FIFO, a device, a link to
// nothing) is left alone: the defaults stand, nothing is kept, and the user is told once.
#include <QSet>
#include <QString>

namespace platform {

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
void SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& value);

// The file that keeps the application's settings.
QString settingsStoreFile(const QString& application);

struct SettingsStoreState {
    QSet<QString> toldStores; // the stores whose refusal the user has been told of
};
SettingsStoreState& settingsStoreState();

} // namespace platform
