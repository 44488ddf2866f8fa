#pragma once
// What the controller settings windows remember while the program runs.
#include <QString>

#include <array>
#include <cstdint>

namespace device {

constexpr int kDstSettings = 15;

struct DeviceSettings {
    // The last state of the clock dialog's daylight-saving controls, as decimal texts; every entry is "0"
    // after start-up, File > New and File > Open.
    std::array<QString, kDstSettings> DstSettings = allZero();

    // The password prompt's last answer: -1 when it closed without four confirmed digits, else 0.
    int16_t PasswordPromptCancelled = 0;
    // The level choice's last answer: 1 level 1, 2 level 2, 3 both, 0 cancelled.
    int16_t PasswordLevelChoice = 0;

    // The last answer to keeping the daylight-saving settings permanently; true for Yes.
    bool DstSaveAnswer = false;
    // The clock window's first opening of the run selects its default daylight-saving entries.
    bool ClockWindowOpened = false;

    static std::array<QString, kDstSettings> allZero();
};

DeviceSettings& deviceSettings();

} // namespace device
