#pragma once
// What the controller settings windows remember while the program runs.
#include <QString>

#include <array>

namespace device {

constexpr int kDstSettings = 15;

struct DeviceSettings {
    // The last state of the clock dialog's daylight-saving controls, as decimal texts; every entry is "0"
    // after start-up, File > New and File > Open.
    std::array<QString, kDstSettings> DstSettings = allZero();

    static std::array<QString, kDstSettings> allZero();
};

DeviceSettings& deviceSettings();

} // namespace device
