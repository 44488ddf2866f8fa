#pragma once
// The run-time values of a simulation that the program model resets when it clears a program.
#include <array>
#include <cstdint>

namespace runtime {

constexpr int kElementStates = 501;
// A text block's trigger or reset source when that coil is not in the program.
constexpr uint8_t kNoTextCoil = 255;

constexpr std::array<uint8_t, 16> noTextCoils() {
    std::array<uint8_t, 16> sources{};
    sources.fill(kNoTextCoil);
    return sources;
}

// Slots of the 64 auxiliary relays and of their inverted states.
constexpr int kAuxRelayStateFirst = 312;
constexpr int kAuxRelayInvertedFirst = 376;

struct RunState {
    bool SimulationRunning = false;
    bool SimulatingWithDevice = false;
    std::array<int16_t, kElementStates> ElementState{};
    std::array<float, 16> CounterValue{};
    std::array<float, 16> CounterPulses{};
    std::array<float, 16> CounterPreset{};
    std::array<double, 4> HourMeterPreset{};
    std::array<double, 4> HourMeterMaintenanceSeconds{};
    std::array<double, 4> HourMeterMaintenanceBase{};
    std::array<double, 4> HourMeterOperateSeconds{};
    std::array<double, 4> HourMeterOperateBase{};
    std::array<int16_t, 4> HourMeterPhase{};
    // A run with a connected controller is open: its keys drive the device screen's Z keys.
    bool DeviceSessionActive = false;
    // What the text messages read of a scan: the result of each final OR group, and for each text block
    // the group that drives its trigger coil and its reset coil (kNoTextCoil when the coil is absent).
    std::array<int16_t, 250> Or3Result{};
    std::array<uint8_t, 16> TextTriggerSource = noTextCoils();
    std::array<uint8_t, 16> TextResetSource = noTextCoils();
    std::array<double, 16> TimerElapsed{};
    std::array<double, 16> TimerPreset1{};
    std::array<double, 16> TimerPreset2{};
    std::array<uint8_t, 16> TimerPhase{};
    std::array<int16_t, 8> SimAnalogValues{};
};

RunState& runState();

} // namespace runtime

namespace GlobalFunctions {

// No simulation runs and the program counts as unmodified.
void ClearRunState();

} // namespace GlobalFunctions
