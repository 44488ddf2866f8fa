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

void ApplySerialSettings() {
    auto& settings = comm::commSettings();
    // The port takes the parity as a lower-case letter whatever case the dialog or the file used.
    settings.SerialPortSettings = settings.BaudRateText + u',' + settings.ParityText.left(1).toLower() +
                                  QStringLiteral(",8,") + settings.StopBitsText;
}

} // namespace comm
