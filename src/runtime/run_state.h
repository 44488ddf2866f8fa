#pragma once
// The run-time values of a simulation that the program model resets when it clears a program.
#include <array>
#include <cstdint>

namespace runtime {

constexpr int kElementStates = 501;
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
};

RunState& runState();

// No simulation runs and the program counts as unmodified.
void ClearRunState();

} // namespace runtime
