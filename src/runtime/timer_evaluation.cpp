/*
 * Steps each used timer through the state machine of its mode, turning trigger, reset and elapsed
 * time into an output and its complement. EvaluateTimers calls stepTimer, which wraps the timer's
 * place in the run state in a Timer and hands it to the function of the mode; what must last until
 * the next scan is kept in the run state. State 0 is idle, and a state set in one step is acted on
 * in the next, so an output often follows one scan later. Within a step the later write wins,
 * which makes the order of the time, trigger and reset tests part of the behaviour.
 */
#include "runtime/timer_evaluation.h"

#include "model/block_fields.h"
#include "model/program_model.h"
#include "platform/clock.h"
#include "runtime/compiler.h"
#include "runtime/run_state.h"

namespace runtime {
namespace {

constexpr int kTimerInvertedFirst = kTimerStateFirst + 16;
constexpr int16_t kSet = -1;

// One timer's view of the run for the length of its step. The table rows of each mode read as the
// step's statements: "start(1)" is start(1), "elapsed >= SP1" is reached(sp1()).
class Timer {
  public:
    explicit Timer(int i)
        : i_(i), run_(runState()), trigger_(compiledProgram().TimerTriggerSource[i]),
          reset_(compiledProgram().TimerResetSource[i]) {}

    int16_t state() const { return run_.TimerRunState[i_]; }
    void setState(int16_t s) { run_.TimerRunState[i_] = s; }

    bool triggerConnected() const { return isSignal(trigger_); }
    // An unconnected signal reads as off. The range test must come first, because the number then
    // indexes Or3Result.
    bool triggerOn() const { return isSignal(trigger_) && run_.Or3Result[trigger_] != 0; }
    // On in this scan and off in the one before, so a trigger that is held gives a single edge.
    bool risingEdge() const { return triggerOn() && run_.Or3ResultPrev[trigger_] == 0; }
    bool resetOn() const { return isSignal(reset_) && run_.Or3Result[reset_] != 0; }

    bool unitChanged() const { return run_.TimerUnitChanged[i_] != 0; }
    int16_t& unitChangedFlag() { return run_.TimerUnitChanged[i_]; }
    int16_t& presetChangedFlag() { return run_.TimerPresetChanged[i_]; }
    int16_t& waitEdge() { return run_.TimerWaitEdge[i_]; }
    int16_t& triggerReleased() { return run_.TimerTriggerReleased[i_]; }
    void clearFlags() {
        run_.TimerUnitChanged[i_] = 0;
        run_.TimerPresetChanged[i_] = 0;
    }

    float sp1() const { return run_.TimerPreset1[i_]; }
    float sp2() const { return run_.TimerPreset2[i_]; }
    float& elapsed() { return run_.TimerElapsed[i_]; }
    bool reached(float sp) const { return run_.TimerElapsed[i_] >= sp; }
    bool beyond(float sp) const { return run_.TimerElapsed[i_] > sp; }

    void start(int16_t s) {
        setState(s);
        restart();
    }
    // Moves only the start time; the elapsed time keeps its old value until the next measure() or
    // an explicit write.
    void restart() { run_.TimerStartTime[i_] = RunClockHundredths(); }
    // Caps the time at the set point, so a finished timer compares equal in reached(). Started at
    // 1200 and read at 1450, it gives 2.5 s, or 2.0 s against a set point of 2.0.
    void measure(float sp) {
        const float t = float(double(RunClockHundredths() - run_.TimerStartTime[i_]) / 100.0);
        elapsed() = t >= sp ? sp : t;
    }

    void outputOn() { writeOutput(1); }
    void outputOff() { writeOutput(0); }
    bool outputIsOn() const {
        return run_.ElementState[kTimerStateFirst + i_] == 1 &&
               run_.ElementState[kTimerInvertedFirst + i_] == 0;
    }

    // A unit change seen by a running timer of modes 5 to 13: back to idle, ready to start as idle allows.
    void stopForUnitChange() {
        // The output is not written here; switching it off is left to the idle step of the next
        // scan.
        unitChangedFlag() = 0;
        setState(0);
        waitEdge() = 0;
    }

  private:
    static bool isSignal(int16_t source) { return source >= 0 && source < kSignals; }
    void writeOutput(int16_t on) {
        run_.ElementState[kTimerStateFirst + i_] = on;
        run_.ElementState[kTimerInvertedFirst + i_] = int16_t(1 - on);
    }

    int i_;
    RunState& run_;
    int16_t trigger_;
    int16_t reset_;
};

// Idle of the modes that may have to wait for a new rising edge after a unit change.
void startOnTriggerOrAwaitedEdge(Timer& t, int16_t first) {
    // With waitEdge clear, a trigger that is merely on starts the timer. With it set, a trigger
    // still held from before must go off and come on again first.
    if (t.waitEdge() == 0) {
        if (t.triggerOn())
            t.start(first);
    } else if (t.risingEdge()) {
        t.start(first);
        t.waitEdge() = 0;
    }
}

// On-delay: state 1 counts while the trigger is on, and state 2 holds the output on after SP1 has
// passed until the trigger falls or the reset comes.
void onDelay(Timer& t, int i) {
    switch (t.state()) {
    case 0:
        // Returns before the output and the flags are written, so both keep their values while no
        // trigger is connected.
        if (!t.triggerConnected()) {
            t.elapsed() = 0;
            return;
        }
        if (!t.resetOn() && t.triggerOn()) {
            if (t.waitEdge() == 0) {
                t.start(1);
            } else if (t.risingEdge()) {
                t.waitEdge() = 0;
                t.start(1);
            }
        }
        t.outputOff();
        t.clearFlags();
        t.elapsed() = 0;
        break;
    case 1:
        // A unit change outranks a preset change and the reset. It drops the run and sets
        // waitEdge, so a trigger still held does not start the timer again at once.
        if (t.unitChanged()) {
            t.setState(0);
            t.elapsed() = 0;
            t.unitChangedFlag() = 0;
            t.waitEdge() = kSet;
        } else if (t.presetChangedFlag() != 0) {
            // With 4.0 s elapsed and SP1 lowered to 3.0, the timer finishes in this step. If the
            // new SP1 is not reached yet, the step only clears the flag and measuring resumes in
            // the next scan.
            if (t.reached(t.sp1())) {
                t.elapsed() = t.sp1();
                TimerElapsedTime(i);
            }
            t.presetChangedFlag() = 0;
        } else if (t.resetOn()) {
            t.setState(0);
        } else {
            TimerElapsedTime(i);
        }
        break;
    case 2:
        // Changes only the state; the output goes off in the idle step of the next scan.
        if (t.resetOn() || !t.triggerOn() || t.unitChangedFlag() == kSet)
            t.setState(0);
        t.clearFlags();
        t.elapsed() = t.sp1();
        break;
    }
}

// Off-delay: the output is on in state 1 while the trigger is on, stays on in state 2 for SP1
// after the trigger falls, and is off in state 3 until the next trigger.
void offDelay(Timer& t) {
    switch (t.state()) {
    case 0:
        if (!t.triggerConnected()) {
            t.elapsed() = 0;
            return;
        }
        if (t.triggerOn())
            t.setState(1);
        t.outputOff();
        t.elapsed() = 0;
        break;
    case 1:
        t.outputOn();
        if (t.triggerOn())
            t.elapsed() = 0;
        else
            t.start(2);
        break;
    case 2:
        if (t.unitChanged()) {
            t.setState(0);
            t.unitChangedFlag() = 0;
        } else {
            t.measure(t.sp1());
            if (t.reached(t.sp1()))
                t.setState(3);
            // Tested after the time, so a trigger that returns in the very step that ends the
            // delay leads back to state 1. State 2 does not write the output, which therefore
            // stays on unless the reset is on too.
            if (t.triggerOn())
                t.setState(1);
        }
        break;
    case 3:
        if (t.triggerOn())
            t.setState(1);
        t.outputOff();
        t.elapsed() = 0;
        break;
    }
    // Stands after the switch so that the reset overrides whatever state the step has chosen.
    if (t.resetOn())
        t.setState(0);
}

// Single pulse: state 1 keeps the output on for SP1 without looking at the trigger. State 2 then
// waits for the trigger to go off, so one held past the end does not start another pulse.
void singlePulse(Timer& t) {
    switch (t.state()) {
    case 0:
        startOnTriggerOrAwaitedEdge(t, 1);
        t.outputOff();
        t.elapsed() = 0;
        t.clearFlags();
        break;
    case 1:
        if (t.unitChanged()) {
            t.unitChangedFlag() = 0;
            t.setState(0);
            t.waitEdge() = kSet;
        } else {
            t.outputOn();
            t.measure(t.sp1());
            if (t.reached(t.sp1()))
                t.setState(2);
        }
        break;
    case 2:
        t.outputOff();
        if (!t.triggerOn())
            t.setState(0);
        t.clearFlags();
        t.elapsed() = t.sp1();
        break;
    }
    // A reset skips the wait of state 2: with the trigger still held, idle starts a new pulse once
    // the reset is off, provided no new edge is awaited.
    if (t.resetOn())
        t.setState(0);
}

// Modes 3 and 4: once started only the reset stops the cycle.
void cycleUntilReset(Timer& t, int16_t first) {
    // State 1 is the on phase of SP1 and state 2 the off phase of SP2; the argument first selects
    // the opening one. Each handover goes through start(), so every phase is timed from zero.
    switch (t.state()) {
    case 0:
        startOnTriggerOrAwaitedEdge(t, first);
        t.outputOff();
        t.elapsed() = 0;
        t.clearFlags();
        break;
    case 1:
    case 2:
        if (t.unitChanged()) {
            t.unitChangedFlag() = 0;
            t.waitEdge() = kSet;
            t.setState(0);
        } else if (t.state() == 1) {
            t.outputOn();
            t.measure(t.sp1());
            if (t.reached(t.sp1()))
                t.start(2);
        } else {
            t.outputOff();
            t.measure(t.sp2());
            if (t.reached(t.sp2()))
                t.start(1);
        }
        break;
    }
    if (t.resetOn())
        t.setState(0);
}

// The reset is tested last: when the trigger falls in the same step, state 3 wins over idle.
void endOnReleaseOrReset(Timer& t) {
    if (!t.triggerOn())
        t.setState(0);
    if (t.resetOn()) {
        t.elapsed() = 0;
        t.setState(3);
    }
}

// Only the trigger going off leaves state 3, so a trigger held through a reset cannot restart the
// timer by itself.
void waitInResetUntilReleased(Timer& t) {
    if (!t.triggerOn())
        t.setState(0);
    if (t.resetOn())
        t.elapsed() = 0;
    t.outputOff();
}

void resetSendsToState3(Timer& t) {
    // Leaves the output as this step has written it; what becomes of it is decided in state 3 of
    // the calling mode.
    if (t.resetOn()) {
        t.elapsed() = 0;
        t.setState(3);
    }
}

// Modes 5 and 6: the cycle runs while the trigger is held.
void cycleWhileTriggered(Timer& t, int16_t first) {
    switch (t.state()) {
    case 0:
        if (t.triggerOn())
            t.start(first);
        t.outputOff();
        t.elapsed() = 0;
        t.clearFlags();
        break;
    case 1:
        if (t.unitChanged()) {
            t.stopForUnitChange();
            return;
        }
        t.outputOn();
        t.measure(t.sp1());
        if (t.reached(t.sp1()))
            t.start(2);
        // Follows the phase change, so a release or a reset overrides the switch to the other
        // phase.
        endOnReleaseOrReset(t);
        break;
    case 2:
        t.outputOff();
        t.measure(t.sp2());
        if (t.reached(t.sp2()))
            t.start(1);
        endOnReleaseOrReset(t);
        break;
    case 3:
        waitInResetUntilReleased(t);
        break;
    }
}

// Delayed pulse: state 2 waits out SP2, state 1 is the pulse of SP1, and state 3 waits for the
// trigger to go off. With SP2 at 3 s and SP1 at 1 s, the output is on from about 3 s to 4 s after
// the start.
void delayedImpulse(Timer& t) {
    switch (t.state()) {
    case 0:
        if (t.triggerOn())
            t.start(2);
        t.outputOff();
        t.elapsed() = 0;
        t.triggerReleased() = 0;
        t.clearFlags();
        break;
    case 2:
        t.measure(t.sp2());
        if (t.reached(t.sp2())) {
            // State 1 never writes the output on, so it has to be switched on in this transition.
            t.outputOn();
            t.start(1);
        }
        // Remembers that the trigger has been off during the delay. A release alone does not stop
        // the delay, but a trigger that then returns sends the timer to idle, which starts the
        // delay afresh in the next scan if the trigger is still on.
        if (!t.triggerOn())
            t.triggerReleased() = kSet;
        if (t.triggerReleased() == kSet && t.triggerOn())
            t.setState(0);
        resetSendsToState3(t);
        break;
    case 1:
        if (t.unitChanged()) {
            t.stopForUnitChange();
            return;
        }
        t.measure(t.sp1());
        if (t.reached(t.sp1())) {
            t.outputOff();
            t.elapsed() = 0;
            t.setState(3);
        }
        resetSendsToState3(t);
        break;
    case 3:
        if (!t.triggerOn())
            t.setState(0);
        t.outputOff();
        break;
    }
}

// Modes 8 and 9; in mode 9 releasing the trigger ends the pulse.
void leadingEdgeImpulse(Timer& t, bool releaseEndsPulse) {
    switch (t.state()) {
    case 0:
        if (t.triggerOn()) {
            t.start(1);
            t.elapsed() = 0;
        }
        if (t.resetOn())
            t.elapsed() = 0;
        t.outputOff();
        t.clearFlags();
        break;
    case 1:
        if (t.unitChanged()) {
            t.stopForUnitChange();
            return;
        }
        t.outputOn();
        t.measure(t.sp1());
        if (t.reached(t.sp1()))
            t.setState(2);
        // Overrides a change to state 2, whose only purpose is to wait for a release that has
        // already happened.
        if (releaseEndsPulse && !t.triggerOn())
            t.setState(0);
        resetSendsToState3(t);
        break;
    case 2:
        t.outputOff();
        if (!t.triggerOn())
            t.setState(0);
        resetSendsToState3(t);
        t.clearFlags();
        t.elapsed() = t.sp1();
        break;
    case 3:
        waitInResetUntilReleased(t);
        break;
    }
}

// Keeps the output off until the trigger comes on again; idle can then arm the timer for the next
// fall. A reset leads to idle as well.
void trailingPulseOver(Timer& t) {
    t.outputOff();
    if (t.triggerOn())
        t.setState(0);
    if (t.resetOn()) {
        t.elapsed() = 0;
        t.setState(0);
    }
    t.clearFlags();
    t.elapsed() = t.sp1();
}

void resetSendsToIdle(Timer& t) {
    if (t.resetOn()) {
        t.elapsed() = 0;
        t.setState(0);
    }
}

// Mode 10: the pulse starts when the trigger falls and runs to its end whatever the trigger does.
// Arming starts the clock, as it does in mode 11: a trigger that falls in the scan after the arming is
// otherwise timed from the start of an earlier pulse, and its pulse ends at once.
void trailingEdgeImpulse1(Timer& t) {
    switch (t.state()) {
    case 0:
        if (t.triggerOn())
            t.start(1);
        t.outputOff();
        t.clearFlags();
        t.triggerReleased() = 0;
        break;
    case 1:
        if (t.unitChanged()) {
            t.stopForUnitChange();
            return;
        }
        // While the trigger is on, each scan moves the start time along, so the pulse is timed
        // from the last scan that saw it on: seen last at 500 with SP1 at 2.0 s, the pulse ends at
        // 700. Once triggerReleased is set, a returning trigger no longer gets into this branch.
        if (t.triggerReleased() != kSet && t.triggerOn()) {
            t.outputOff();
            t.restart();
        } else {
            t.outputOn();
            t.measure(t.sp1());
            t.triggerReleased() = kSet;
            if (t.reached(t.sp1()))
                t.setState(2);
        }
        resetSendsToIdle(t);
        break;
    case 2:
        trailingPulseOver(t);
        break;
    }
}

// Mode 11: a trigger that returns during the pulse ends it and arms the timer again.
void trailingEdgeImpulse2(Timer& t) {
    switch (t.state()) {
    case 0:
        if (t.triggerOn())
            t.start(1);
        t.outputOff();
        t.clearFlags();
        break;
    case 1:
        if (t.unitChanged()) {
            t.stopForUnitChange();
            return;
        }
        if (t.triggerOn()) {
            t.outputOff();
            t.restart();
        } else {
            t.outputOn();
            t.measure(t.sp1());
            if (t.reached(t.sp1()))
                t.setState(2);
        }
        resetSendsToIdle(t);
        break;
    case 2:
        trailingPulseOver(t);
        break;
    }
}

// Idle of modes 12 and 13; false when the trigger is not connected and the step ends.
bool idleOfFollowingModes(Timer& t) {
    if (!t.triggerConnected()) {
        t.elapsed() = 0;
        return false;
    }
    if (t.triggerOn())
        t.start(1);
    t.outputOff();
    t.elapsed() = 0;
    return true;
}

// Measures against SP1 unless the elapsed time already lies beyond it (a preset lowered meanwhile).
void measureUpToSp1(Timer& t) {
    // With 4.0 s elapsed and SP1 lowered to 3.0, the 4.0 is kept and reached() is already true.
    if (!t.beyond(t.sp1()))
        t.measure(t.sp1());
}

// Mode 12: the output follows the trigger, delayed by SP1 in both directions.
void signalOffOn(Timer& t) {
    // State 1 delays the rise, state 2 delays the fall, and state 3 follows a reset.
    switch (t.state()) {
    case 0:
        idleOfFollowingModes(t);
        break;
    case 1:
        if (t.unitChanged()) {
            t.stopForUnitChange();
            return;
        }
        // A trigger that falls before SP1 has passed finds the output still off and goes back to
        // idle, so a signal shorter than SP1 has no effect on the output.
        if (t.triggerOn()) {
            measureUpToSp1(t);
            if (t.reached(t.sp1()))
                t.outputOn();
        } else if (t.outputIsOn()) {
            t.start(2);
            t.elapsed() = 0;
        } else {
            t.elapsed() = 0;
            t.setState(0);
        }
        resetSendsToState3(t);
        break;
    case 2:
        measureUpToSp1(t);
        if (t.reached(t.sp1()))
            t.outputOff();
        // If the output is still on, the timer stays in state 2 and its clock restarts in each
        // scan with the trigger on, so a gap shorter than SP1 does not show at the output. If it
        // is already off, state 1 begins a new delay.
        if (t.triggerOn()) {
            t.restart();
            t.elapsed() = 0;
            if (!t.outputIsOn())
                t.setState(1);
        }
        resetSendsToState3(t);
        break;
    case 3:
        if (!t.triggerOn()) {
            if (!t.resetOn())
                t.elapsed() = 0;
            t.setState(0);
            t.outputOff();
        } else if (t.resetOn()) {
            t.outputOff();
        }
        break;
    }
}

// Mode 13: a pulse of SP1 after each rise and each fall of the trigger.
void impulseOnOff(Timer& t) {
    switch (t.state()) {
    case 0:
        idleOfFollowingModes(t);
        break;
    case 1:
        if (t.unitChanged()) {
            t.stopForUnitChange();
            return;
        }
        // Switched on first and off again below once SP1 is reached; the last write of the step is
        // the one that counts.
        t.outputOn();
        if (t.triggerOn()) {
            measureUpToSp1(t);
            if (t.reached(t.sp1()))
                t.outputOff();
        } else {
            // The fall opens a pulse with its own full SP1. If the pulse of the rise is still
            // running, the output stays on and the two join.
            t.triggerReleased() = kSet;
            t.start(2);
            t.elapsed() = 0;
        }
        resetSendsToState3(t);
        break;
    case 2:
        if (t.unitChanged()) {
            t.setState(0);
            t.unitChangedFlag() = 0;
            return;
        }
        t.outputOn();
        measureUpToSp1(t);
        if (t.reached(t.sp1()))
            t.outputOff();
        // Idle takes one scan, with the output off, before the new rise gets its own pulse.
        if (t.triggerOn())
            t.setState(0);
        resetSendsToState3(t);
        break;
    case 3:
        if (!t.triggerOn()) {
            // A fall after a reset still gets its pulse through state 2, unless the reset is still
            // on at that moment.
            if (t.resetOn())
                t.setState(0);
            else
                t.start(2);
        }
        t.outputOff();
        break;
    }
}

void stepTimer(int i, uint8_t mode) {
    Timer t(i);
    // Taken before the step, so it records the state this scan acts on and not the one it leads
    // to.
    runState().TimerPhase[i] = mode >= 3 && mode <= 7 ? uint8_t(t.state()) : 0;
    switch (mode) {
    case 0:
        return onDelay(t, i);
    case 1:
        return offDelay(t);
    case 2:
        return singlePulse(t);
    case 3:
        return cycleUntilReset(t, 1);
    case 4:
        return cycleUntilReset(t, 2);
    case 5:
        return cycleWhileTriggered(t, 1);
    case 6:
        return cycleWhileTriggered(t, 2);
    case 7:
        return delayedImpulse(t);
    case 8:
        return leadingEdgeImpulse(t, false);
    case 9:
        return leadingEdgeImpulse(t, true);
    case 10:
        return trailingEdgeImpulse1(t);
    case 11:
        return trailingEdgeImpulse2(t);
    case 12:
        return signalOffOn(t);
    case 13:
        return impulseOnOff(t);
    }
}

} // namespace

int64_t RunClockHundredths() {
    runState().ClockRead = true;
    // Integer division drops the rest: 1239 ms give 123 hundredths.
    return platform::monotonicMilliseconds() / 10;
}

void TimerElapsedTime(int i) {
    Timer t(i);
    // The output comes on in the same step that reaches SP1. When the trigger has gone off, only
    // the state changes, because the on-delay has not switched its output on while it counts.
    if (t.triggerOn()) {
        t.measure(t.sp1());
        if (t.reached(t.sp1())) {
            t.outputOn();
            t.setState(2);
        }
    } else {
        t.setState(0);
    }
}

void EvaluateTimers() {
    const auto& timers = model::program().TimerParams;
    for (int i = 0; i < model::kTimers; ++i) {
        const auto& timer = timers[i];
        // A timer not in use is skipped altogether and keeps its last state and output.
        if (!(timer[model::TimerField::Flags] & model::kBlockUsedBit))
            continue;
        const uint8_t mode = timer[model::TimerField::Mode];
        if (mode <= 13)
            stepTimer(i, mode);
    }
}

} // namespace runtime
