#pragma once
// How each of the 14 timer modes answers its trigger (T) and reset (R) inputs over time: one small state
// machine per mode, stepped one tick at a time. The timing diagrams of the timer dialog are drawn by
// running these machines over the inputs of each scenario, so a diagram always shows what the mode does.
#include <cstdint>
#include <vector>

namespace blocks {

// Which set point a machine is timing against: none, SP1 (the single set point, or the ON time) or SP2
// (the OFF time).
enum class Timing : uint8_t { None, SetPoint1, SetPoint2 };

class TimerModeMachine {
  public:
    // Set points in ticks.
    TimerModeMachine(int mode, int setPoint1, int setPoint2);

    // Advances one tick with the inputs of that tick; returns the output.
    bool step(bool trigger, bool reset);
    bool output() const { return output_; }
    // The set point whose interval ran out in the last step, if one did.
    Timing completed() const { return completed_; }

  private:
    void stepOnDelay(bool t, bool r);
    void stepOffDelay(bool t, bool r);
    void stepSinglePulse(bool t, bool r);
    void stepFreeCycle(bool t, bool r, int firstPhase);
    void stepHeldCycle(bool t, bool r, int firstPhase);
    void stepDelayedImpulse(bool t, bool r);
    void stepLeadingEdge(bool t, bool r, bool cutOnRelease);
    void stepTrailingEdge(bool t, bool r, bool cutOnReturn);
    void stepSignalOffOn(bool t, bool r);
    void stepImpulseOnOff(bool t, bool r);
    // Counts one tick of the interval that started in an earlier tick; true once it has run out.
    bool measure(Timing against);
    // Starts the interval of `state` at this tick; it is first counted in the next one.
    void start(int state);

    int mode_;
    int sp1_;
    int sp2_;
    int state_ = 0;
    int elapsed_ = 0;
    bool output_ = false;
    bool released_ = false;
    Timing completed_ = Timing::None;
};

// One timed interval of a run: from its start tick to the tick it ran out, against which set point.
struct TimedInterval {
    int start = 0;
    int end = 0;
    Timing against = Timing::None;
};

// The inputs and output of one scenario, one value per tick, and the intervals that ran to their end.
struct ModeRun {
    std::vector<bool> trigger, reset, output;
    std::vector<TimedInterval> timed;
};

ModeRun RunMode(int mode, int setPoint1, int setPoint2, const std::vector<bool>& trigger,
                const std::vector<bool>& reset);

} // namespace blocks
