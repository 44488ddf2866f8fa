#include "comm/comm_settings.h"

namespace comm {

CommSettings& commSettings() {
    static CommSettings settings;
    return settings;
}

CommSettingsLinks& commSettingsLinks() {
    static CommSettingsLinks links;
    return links;
}

namespace {

// A fresh Config.ini holds no serial texts; an empty one stands for the controller's standard setting.
QString orStandard(const QString& text, const char* standard) {
    return text.isEmpty() ? QString::fromLatin1(standard) : text;
}

} // namespace

void ApplySerialSettings() {
    auto& settings = comm::commSettings();
    // The port takes the parity as a lower-case letter whatever case the dialog or the file used.
    settings.SerialPortSettings = orStandard(settings.BaudRateText, "9600") + u',' +
                                  orStandard(settings.ParityText, "NONE").left(1).toLower() +
                                  QStringLiteral(",8,") + orStandard(settings.StopBitsText, "1");
}

} // namespace comm
