#pragma once
// A scan runner for the simulation's tests: a drawn program, a fake clock and a script of inputs per scan
// go in; the element states, coils, timer phases and counter values after each scan come out. A run is
// started as the menu starts it (the compile gate, the start state, the presets and the compile), without
// any window: the input boxes are the script's bits.
#include "model/app_identity.h"
#include "model/program_model.h"
#include "model/window_links.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "runtime/compiler.h"
#include "runtime/error_list.h"
#include "runtime/run_state.h"
#include "runtime/simulation_runs.h"
#include "runtime/simulation_scan.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <vector>

namespace scanning {

// Input boxes by name: I1..I8 are bits 0..7, J1 bit 8 and so on.
constexpr uint32_t inI(int n) {
    return 1u << (n - 1);
}
constexpr uint32_t inJ(int n) {
    return 1u << (8 + n - 1);
}

struct Step {
    int64_t advanceMs = 0; // the clock moves on by this much before the scan
    uint32_t inputs = 0;   // the checked input boxes during the scan
    std::function<void()> before = {};
};

// What one scan left.
struct ScanRecord {
    std::array<int16_t, runtime::kElementStates> state{};
    std::array<uint8_t, 16> timerPhase{};
    std::array<float, 16> timerElapsed{};
    std::array<int16_t, 16> timerRunState{};
    std::array<float, 16> counterValue{};
    std::array<float, 16> counterPulses{};
    int16_t result = 0;

    int16_t slot(int s) const { return state[std::size_t(s)]; }
    int16_t Q(int n) const { return slot(175 + n); }
    int16_t M(int n) const { return slot(311 + n); }
    int16_t T(int n) const { return slot(71 + n); }
    int16_t C(int n) const { return slot(103 + n); }
    int16_t timeSwitch(int n) const { return slot(135 + n); }
};

inline void prepareFreshProgram() {
    model::program() = model::ProgramData{};
    model::program().LadderGrid.fill(model::kEmptyCell);
    runtime::compiledProgram() = runtime::CompiledProgram{};
    runtime::runState() = runtime::RunState{};
    runtime::errorList() = runtime::ErrorList{};
    model::windowLinks() = model::WindowLinks{};
    ASSERT_TRUE(platform::ensureFolder(model::ApplicationFolder()));
}

class ScanRunner {
  public:
    explicit ScanRunner(QDateTime localStart = QDateTime(QDate(2027, 1, 4), QTime(12, 0))) {
        platform::setFakeClock(localStart);
        model::windowLinks().SimulatedInputBoxes = [this] { return inputs_; };
    }
    ~ScanRunner() {
        model::windowLinks().SimulatedInputBoxes = nullptr;
        platform::useRealClock();
    }

    // Starts a run on the program in memory; false when the start refused.
    bool start() {
        runtime::runState().SimulationRunning = true;
        return runtime::EnterRunView();
    }

    ScanRecord scan(const Step& step) {
        platform::advanceFakeClock(step.advanceMs);
        inputs_ = step.inputs;
        if (step.before)
            step.before();
        ScanRecord record;
        record.result = runtime::SimulationScan(runtime::ScanMode::FromInputWindow);
        const runtime::RunState& run = runtime::runState();
        record.state = run.ElementState;
        record.timerPhase = run.TimerPhase;
        record.timerElapsed = run.TimerElapsed;
        record.timerRunState = run.TimerRunState;
        record.counterValue = run.CounterValue;
        record.counterPulses = run.CounterPulses;
        return record;
    }

    std::vector<ScanRecord> run(const std::vector<Step>& script) {
        std::vector<ScanRecord> records;
        for (const Step& step : script)
            records.push_back(scan(step));
        return records;
    }

  private:
    uint32_t inputs_ = 0;
};

} // namespace scanning
