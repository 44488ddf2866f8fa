/*
 * Steps each used hour meter through four phases, one step per call, with the phase, times and
 * clock bases kept in RunState between calls. Enable moves a meter from idle to counting, a reset
 * input moves it on to a reset phase, and releasing that input returns it to idle. Time is not
 * summed up: resume stores a base on the clock, and update recomputes the time from it. A Meter
 * lives for one step and reads the clock once, so both times use the same instant.
 */
#include "runtime/hour_meter_eval.h"

#include "model/block_fields.h"
#include "model/program_model.h"
#include "platform/clock.h"
#include "runtime/compiler.h"
#include "runtime/run_state.h"

namespace runtime {
namespace {

constexpr int kContactFirst = 240;
constexpr int kInvertedFirst = 244;

enum Phase : int16_t { Idle = 0, Counting = 1, MaintenanceReset = 2, ResetAll = 3 };

class Meter {
  public:
    // Members are initialised in declaration order and cap_ indexes with i_, so i_ must stay
    // declared before it.
    explicit Meter(int i)
        : i_(std::size_t(i)), run_(runState()), clock_(HourMeterClockSeconds()),
          cap_(HourMeterCap((model::program().HourMeterParams[i_][model::HourMeterField::Flags] >> 2) & 3)) {}

    void step() {
        switch (run_.HourMeterPhase[i_]) {
        case Idle:
            return idle();
        case Counting:
            return counting();
        case MaintenanceReset:
            return maintenanceReset();
        case ResetAll:
            return resetAll();
        }
    }

  private:
    void idle() {
        if (on(enableSource())) {
            run_.HourMeterPhase[i_] = Counting;
            resume(run_.HourMeterMaintenanceSeconds[i_], run_.HourMeterMaintenanceBase[i_]);
            resume(run_.HourMeterOperateSeconds[i_], run_.HourMeterOperateBase[i_]);
        }
        if (on(resetSource()))
            run_.HourMeterMaintenanceSeconds[i_] = 0;
        if (on(resetAllSource())) {
            run_.HourMeterMaintenanceSeconds[i_] = 0;
            run_.HourMeterOperateSeconds[i_] = 0;
        }
        contact(run_.HourMeterMaintenanceSeconds[i_] >= run_.HourMeterPreset[i_]);
    }

    void counting() {
        // Leaving here skips the update, so the times stay as the previous step left them.
        if (!on(enableSource())) {
            run_.HourMeterPhase[i_] = Idle;
            return;
        }
        update(run_.HourMeterMaintenanceSeconds[i_], run_.HourMeterMaintenanceBase[i_]);
        update(run_.HourMeterOperateSeconds[i_], run_.HourMeterOperateBase[i_]);
        // Counting only switches the contact on; idle or a reset phase switches it off.
        if (run_.HourMeterMaintenanceSeconds[i_] >= run_.HourMeterPreset[i_])
            contact(true);
        if (on(resetSource()))
            run_.HourMeterPhase[i_] = MaintenanceReset;
        // Tested last, so reset-all wins when both resets are on.
        if (on(resetAllSource()))
            run_.HourMeterPhase[i_] = ResetAll;
    }

    // The operate time goes on counting during a maintenance reset, whatever the enable input does.
    void maintenanceReset() {
        contact(false);
        run_.HourMeterMaintenanceSeconds[i_] = 0;
        update(run_.HourMeterOperateSeconds[i_], run_.HourMeterOperateBase[i_]);
        if (resetSource() != kNotConnected && !on(resetSource()))
            run_.HourMeterPhase[i_] = Idle;
        if (on(resetAllSource()))
            run_.HourMeterPhase[i_] = ResetAll;
    }

    void resetAll() {
        contact(false);
        // Zero bases do no harm, because idle sets new ones through resume before counting reads
        // them.
        run_.HourMeterMaintenanceBase[i_] = 0;
        run_.HourMeterOperateBase[i_] = 0;
        run_.HourMeterMaintenanceSeconds[i_] = 0;
        run_.HourMeterOperateSeconds[i_] = 0;
        if (resetAllSource() != kNotConnected && !on(resetAllSource()))
            run_.HourMeterPhase[i_] = Idle;
    }

    // With 50 s stored and the clock at 1000 the base becomes 950, so at clock 1010 update gives
    // 60 s and the pause is not counted.
    void resume(double time, double& base) const {
        if (time < cap_)
            base = clock_ - time;
    }

    void update(double& time, double base) const {
        // A time that has reached the cap stays there until a reset clears it.
        if (time < cap_) {
            const double t = clock_ - base;
            time = t >= cap_ ? cap_ : t;
        }
    }

    void contact(bool on) {
        run_.ElementState[kContactFirst + i_] = on ? 1 : 0;
        run_.ElementState[kInvertedFirst + i_] = on ? 0 : 1;
    }

    bool on(int16_t source) const {
        return source != kNotConnected && source >= 0 && source < kSignals &&
               run_.Or3Result[std::size_t(source)] != 0;
    }

    int16_t enableSource() const { return compiledProgram().HourMeterEnableSource[i_]; }
    int16_t resetSource() const { return compiledProgram().HourMeterResetSource[i_]; }
    int16_t resetAllSource() const { return compiledProgram().HourMeterResetAllSource[i_]; }

    std::size_t i_;
    RunState& run_;
    double clock_;
    double cap_;
};

} // namespace

double HourMeterClockSeconds() {
    runState().ClockRead = true;
    // The integer division drops the part second: 1999 ms gives 1.
    return double(platform::monotonicMilliseconds() / 1000);
}

// The caps are 99999 display units in seconds: hundredths of an hour at 36 s, tenths at 360 s and
// whole hours at 3600 s.
double HourMeterCap(int unit) {
    switch (unit) {
    case 0:
        return 3599964;
    case 1:
        return 35999640;
    default:
        return 359996400;
    }
}

void EvaluateHourMeterBlock(int meter) {
    Meter(meter).step();
}

void EvaluateHourMeters() {
    for (int i = 0; i < model::kHourMeters; ++i)
        if ((model::program().HourMeterParams[std::size_t(i)][model::HourMeterField::Flags] & 1) != 0)
            EvaluateHourMeterBlock(i);
}

} // namespace runtime
