/*
 * Builds the all-zero daylight-saving defaults and keeps one settings object, created on first
 * use, for the whole program.
 */
#include "device/device_settings.h"

namespace device {

std::array<QString, kDstSettings> DeviceSettings::allZero() {
    std::array<QString, kDstSettings> entries;
    entries.fill(QStringLiteral("0"));
    return entries;
}

DeviceSettings& deviceSettings() {
    static DeviceSettings settings;
    return settings;
}

} // namespace device
