#pragma once
// The run-time values of a simulation: written by the run (scan, timer and counter evaluation, preset
// loading) and read by the windows that show them live, such as the open block dialogs. They live beside
// the program, are never saved, and keep their last values after a run ends.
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
// Slot of timer n's output.
constexpr int kTimerStateFirst = 72;
// Compiled signals, one per ladder line at most.
constexpr int kSignals = 250;

struct RunState {
    bool SimulationRunning = false;
    bool SimulatingWithDevice = false;
    // Whether the displays show the scan now running: a run scans at the controller's pace and shows one
    // scan per picture the screen can show, so the displays that a scan refreshes skip the others.
    bool ScanShown = true;
    // A run with a controller whose start the controller accepted: ending it stops the controller.
    bool DeviceSessionActive = false;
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
    // The raw reading, 0 to 1000, of each analog input V1 to V8 as the simulated inputs give it.
    std::array<int16_t, 8> SimAnalogValues{};

    // The 0/1 value of each compiled signal (final OR group) in the current pass.
    std::array<int16_t, kSignals> Or3Result{};
    // Per timer: seconds elapsed in the current interval, the set points in seconds, and the phase
    // (2 while timing against the second set point).
    std::array<float, 16> TimerElapsed{};
    std::array<float, 16> TimerPreset1{};
    std::array<float, 16> TimerPreset2{};
    std::array<uint8_t, 16> TimerPhase{};
    // -1 once the timer dialog has stored another unit byte or other set-point digits; the timer
    // evaluation adapts a running timer and clears them.
    std::array<int16_t, 16> TimerUnitChanged{};
    std::array<int16_t, 16> TimerPresetChanged{};

    // The network's other per-scan results, and Or3Result as the previous scan left it: a rising edge of
    // a signal is Or3Result 1 with Or3ResultPrev 0.
    std::array<int16_t, kSignals> Or1Result{};
    std::array<int16_t, kSignals> And1Result{};
    std::array<int16_t, kSignals> Or2Result{};
    std::array<int16_t, kSignals> And2Result{};
    std::array<int16_t, kSignals> Or3ResultPrev{};

    // The timers' mode machines. A start time is a run-clock reading in hundredths of a second, kept
    // whole so that it stays exact however long the program has been open.
    std::array<int16_t, 16> TimerRunState{};
    std::array<int64_t, 16> TimerStartTime{};
    std::array<int16_t, 16> TimerWaitEdge{};
    std::array<int16_t, 16> TimerTriggerReleased{};

    // For each text block the group that drives its trigger coil and its reset coil (kNoTextCoil when the
    // coil is absent).
    std::array<uint8_t, 16> TextTriggerSource = noTextCoils();
    std::array<uint8_t, 16> TextResetSource = noTextCoils();

    // Set by every reading of a clock that a scan makes (a timer timing, a used hour meter, a used time
    // switch). A scan that read no clock and left every other value as it found it has brought the
    // program to rest: the scans after it can only repeat it until an event changes an input or a block.
    bool ClockRead = false;

    bool operator==(const RunState&) const = default;
};

RunState& runState();

// No simulation runs and the program counts as unmodified.
void ClearRunState();

} // namespace runtime
