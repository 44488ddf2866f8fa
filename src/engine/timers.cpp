// The sixteen timers: each scan detects the edges of a timer's trigger, measures the time since its
// current timing began against the preset in use, and lets the timer's mode switch its output. Time is
// the engine's RUN time, so a timer neither counts in STOP nor loses what it had counted.
#include "engine/engine_state.h"

#include <initializer_list>

namespace {

// Timer state byte: bit 0 trigger rung, bit 1 reset rung, bit 2 started, bit 3 timing.
constexpr uint8_t kTrigger = 1, kReset = 2, kStarted = 4, kTiming = 8;
// Edge flags: bit 0 an unconsumed edge, bit 1 high since the rising edge, bit 2 fallen since, bit 3 a
// pulse or delay runs.
constexpr uint8_t kEdge = 1, kHigh = 2, kFallen = 4, kPulse = 8;
// Bit of the timer's phase: set while the second preset is being measured, clear for the first.
constexpr uint8_t kSecondPreset = 1;

bool IsOneOf(uint8_t mode, std::initializer_list<uint8_t> modes) {
    for (uint8_t m : modes)
        if (m == mode)
            return true;
    return false;
}

// These are the modes that StepMode hands to Cycle.
bool UsesTwoPresets(uint8_t mode) {
    return mode >= 3 && mode <= 7;
}

// A view of one timer, built anew by RunTimer for each scan. The methods can be const because they
// change the shared Run state, not the view; whatever must outlast the scan has to go there or
// into run.
struct Timer {
    int index;
    uint8_t mode;
    uint16_t p1, p2;
    TimerRun& run;
    uint32_t now;

    uint8_t& state() const { return Run.state[index]; }
    void set(uint8_t bits) const { state() |= bits; }
    void clear(uint8_t bits) const { state() &= uint8_t(~bits); }
    void output(bool on) const { SetOn(index, on); }
    void toggle() const { SetOn(index, !IsOn(index)); }
    // Only sets the time origin. The elapsed time advances only while kTiming is set, which is
    // left to the caller.
    void restart() const {
        run.start = now;
        run.elapsed = 0;
    }
    // Leaves kStarted set, so later rising edges still find the timer started and don't set it up
    // again.
    void stop() const { clear(kTiming); }
};

void ApplyReset(const Timer& t) {
    uint8_t& coil = Run.coil[t.index];
    ResetTimerRun(int(t.index - kTimerIndex));
    // Mode 13 also pulses on a falling edge, so a trigger still high during the reset is
    // remembered and its later fall counts.
    if (t.mode == 13 && (t.state() & kTrigger))
        t.run.edges |= kHigh;
    else
        t.run.edges &= uint8_t(~kHigh);
    t.output(false);
    t.clear(kStarted | kTiming);
    // With the latch armed, a trigger still held when the reset ends starts the timer again. The
    // other modes must first see the trigger go low, which arms the latch in FollowTrigger.
    if (IsOneOf(t.mode, {0, 1, 2, 3, 4, 10, 11}))
        coil |= kEdgeLatch;
    else
        coil &= uint8_t(~kEdgeLatch);
}

// Acts only if the timer isn't already started. Modes 3 and 5 begin with the output on and the
// second preset; modes 4, 6 and 7 begin with it off.
void StartOnRisingEdge(const Timer& t) {
    if (t.state() & kStarted)
        return;
    t.set(kStarted | kTiming);
    t.restart();
    t.output(IsOneOf(t.mode, {1, 2, 3, 5, 8, 9}));
    if (t.mode == 3 || t.mode == 5)
        t.run.phase |= kSecondPreset;
    if (t.mode == 7)
        t.run.phase &= uint8_t(~kSecondPreset);
    // These modes measure from the falling edge, so the rising edge must not leave the time
    // running.
    if (IsOneOf(t.mode, {1, 10, 11}))
        t.clear(kTiming);
}

// The latch is armed while the trigger is low and used up by the rising edge, so a held trigger
// acts once. Both edges set kEdge, while kHigh and kFallen tell the direction. A rising edge also
// drops an unhandled fall, which is how it cancels a running off delay.
void FollowTrigger(const Timer& t) {
    uint8_t& coil = Run.coil[t.index];
    if (!(t.state() & kTrigger)) {
        coil |= kEdgeLatch;
        if (t.run.edges & kHigh) {
            t.run.edges &= uint8_t(~kHigh);
            t.run.edges |= kEdge | kFallen;
        }
        return;
    }
    if (!(coil & kEdgeLatch))
        return;
    StartOnRisingEdge(t);
    coil &= uint8_t(~kEdgeLatch);
    t.run.edges &= uint8_t(~kFallen);
    t.run.edges |= kEdge | kHigh;
}

// Elapsed time in the packed form of the preset: tenths, minutes x 256 + seconds, or hours x 256 + minutes.
uint16_t ElapsedIn(uint8_t timeBase, uint32_t millis) {
    if (timeBase == 0)
        return uint16_t(millis / 100);
    uint16_t h = uint16_t(timeBase == 1 ? millis / 1000 : millis / 60000);
    // 125 seconds gives 2 x 256 + 5 = 517. With the larger unit in the high byte, packed times
    // compare correctly as plain integers.
    return uint16_t((uint8_t(h / 60) << 8) + h % 60);
}

void OnDelay(const Timer& t) {
    if ((t.state() & kTiming) && t.run.elapsed >= t.p1) {
        t.output(true);
        t.stop();
        // A late scan may overshoot the preset, so the value is pinned to it. kStarted stays set,
        // which holds the output until the trigger falls.
        t.run.elapsed = t.p1;
    }
    if (t.run.edges & kFallen) {
        t.output(false);
        t.clear(kStarted | kTiming);
        t.run.edges &= uint8_t(~kFallen);
        t.run.elapsed = 0;
    }
}

void OffDelay(const Timer& t) {
    // The first scan after the fall moves the timer from started to timing. With kStarted cleared,
    // a new rising edge can start it over and keep the output on.
    if (t.state() & kStarted) {
        t.restart();
        t.clear(kStarted);
        t.set(kTiming);
    }
    if (t.run.elapsed >= t.p1) {
        t.output(false);
        t.clear(kStarted | kTiming);
        t.run.elapsed = 0;
        t.run.edges &= uint8_t(~kFallen);
    }
}

void SinglePulse(const Timer& t, bool endsOnFall) {
    // kStarted stays set for the length of the pulse, so further rising edges neither extend nor
    // restart it.
    if (!(t.run.edges & kPulse) && (t.state() & kStarted))
        t.run.edges |= kPulse;
    if ((t.run.edges & kPulse) && t.run.elapsed >= t.p1) {
        t.output(false);
        t.clear(kStarted | kTiming);
        t.run.edges &= uint8_t(~kPulse);
        t.run.elapsed = t.p1;
    }
    if (endsOnFall && (t.run.edges & kPulse) && (t.run.edges & kFallen)) {
        t.output(false);
        t.clear(kStarted | kTiming);
        t.run.edges &= uint8_t(~(kPulse | kFallen));
        if (t.run.elapsed > t.p1)
            t.run.elapsed = t.p1;
    }
}

void Cycle(const Timer& t) {
    // Modes 5 and 6 stop when the trigger falls; modes 3 and 4 ignore the fall and keep cycling
    // until a reset.
    if ((t.mode == 5 || t.mode == 6) && (t.run.edges & kFallen)) {
        t.output(false);
        t.clear(kStarted | kTiming);
        t.run.edges &= uint8_t(~kFallen);
        t.run.phase = 0;
        t.run.elapsed = 0;
    }
    if (!(t.state() & kTiming))
        return;
    // In each mode here the second preset measures the time with the output on and the first the
    // time with it off. Mode 7 ends after one such pair instead of repeating.
    if (t.run.phase & kSecondPreset) {
        if (t.run.elapsed >= t.p2) {
            t.run.phase &= uint8_t(~kSecondPreset);
            if (t.mode == 7)
                t.clear(kStarted | kTiming);
            t.restart();
            t.toggle();
        }
    } else if (t.run.elapsed >= t.p1) {
        t.run.phase |= kSecondPreset;
        // Blocks new rising edges while the output is on. Before that, a fall clears kStarted, so
        // another rising edge restarts the first delay; without one, the delay runs on to its end.
        if (t.mode == 7)
            t.set(kStarted);
        t.restart();
        t.toggle();
    } else if (t.mode == 7 && (t.run.edges & kFallen)) {
        t.clear(kStarted);
        t.run.edges &= uint8_t(~kFallen);
    }
}

void TrailingPulse(const Timer& t) {
    // kPulse keeps a second fall from restarting a running pulse, and such a fall is thrown away
    // when the pulse ends.
    if (!(t.run.edges & kPulse) && (t.run.edges & kFallen)) {
        t.output(true);
        t.restart();
        t.set(kTiming);
        t.run.edges |= kPulse;
        t.run.edges &= uint8_t(~kFallen);
    }
    if ((t.run.edges & kPulse) && t.run.elapsed >= t.p1) {
        t.output(false);
        t.stop();
        t.run.edges &= uint8_t(~(kFallen | kPulse));
        t.run.elapsed = t.p1;
    }
}

void RetriggeredTrailingPulse(const Timer& t) {
    if (t.run.edges & kFallen) {
        t.output(true);
        // Must precede the preset check below: the elapsed time still holds the last pulse's full
        // value and would end the new pulse at once.
        t.restart();
        t.set(kTiming);
        t.run.edges &= uint8_t(~kFallen);
    }
    if (t.run.edges & kHigh) {
        t.output(false);
        t.stop();
    }
    if (t.run.elapsed >= t.p1) {
        t.output(false);
        t.stop();
        t.run.elapsed = t.p1;
    }
}

// Either edge starts the delay, and the output toggles when it runs out. A second edge before that
// cancels it, so with a preset of 20 tenths a 1.5 second change of the trigger leaves the output
// as it was.
void SignalDelay(const Timer& t) {
    if (t.run.edges & kPulse) {
        if ((t.run.edges & kEdge) || t.run.elapsed >= t.p1) {
            if (t.run.elapsed >= t.p1) {
                t.toggle();
                t.run.elapsed = t.p1;
            } else {
                t.run.elapsed = 0;
            }
            t.stop();
            t.run.edges &= uint8_t(~(kEdge | kPulse));
        }
    } else if (t.run.edges & kEdge) {
        t.restart();
        t.run.edges |= kPulse;
        t.run.edges &= uint8_t(~kEdge);
        t.set(kTiming);
    }
}

// Both edges start a pulse, and an edge during a pulse restarts its time.
void EdgePulse(const Timer& t) {
    if (t.run.edges & kEdge) {
        t.output(true);
        t.restart();
        t.set(kTiming);
        t.run.edges |= kPulse;
        t.run.edges &= uint8_t(~kEdge);
    } else if ((t.run.edges & kPulse) && t.run.elapsed >= t.p1) {
        t.output(false);
        t.stop();
        t.run.edges &= uint8_t(~kPulse);
        t.run.elapsed = t.p1;
    }
}

void StepMode(const Timer& t) {
    switch (t.mode) {
    case 0:
        if (t.state() & kStarted)
            OnDelay(t);
        break;
    case 1:
        // kStarted is already set while the trigger is high, so without this test the off delay
        // would begin at the rising edge.
        if (t.run.edges & kFallen)
            OffDelay(t);
        break;
    case 2:
    // Modes 2 and 8 pulse alike and differ only after a reset, where a held trigger restarts mode
    // 2 but not mode 8.
    case 8:
        SinglePulse(t, false);
        break;
    case 9:
        SinglePulse(t, true);
        break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        Cycle(t);
        break;
    case 10:
        TrailingPulse(t);
        break;
    case 11:
        RetriggeredTrailingPulse(t);
        break;
    case 12:
        SignalDelay(t);
        break;
    case 13:
        EdgePulse(t);
        break;
    default:
        break;
    }
}

void RunTimer(int n, uint32_t now) {
    const uint8_t* record = TimerRecord(n);
    Timer t{kTimerIndex + n, record[2], ReadU16(record + 3), ReadU16(record + 5), Run.timers[n], now};
    // Reset needs both the coil's reset bit and the reset rung, and it wins over the trigger.
    bool reset = (Run.coil[t.index] & kReset) && (t.state() & kReset);
    if (reset)
        ApplyReset(t);
    else if (Run.coil[t.index] & kTrigger)
        FollowTrigger(t);

    // Chosen after the trigger is handled, since a start may change the phase. The time bases
    // share one byte: 0x21 means base 1 for the first preset and base 2 for the second.
    bool second = UsesTwoPresets(t.mode) && (t.run.phase & kSecondPreset);
    uint16_t preset = second ? t.p2 : t.p1;
    uint8_t timeBase = second ? uint8_t(record[1] >> 4) : uint8_t(record[1] & 0x0F);
    if (reset)
        return;

    // Updating ends once the preset is reached, so the 16-bit value can't wrap past it before the
    // mode acts on it.
    if ((t.state() & kTiming) && t.run.elapsed < preset)
        t.run.elapsed = ElapsedIn(timeBase, now - t.run.start);
    StepMode(t);
}

} // namespace

void RunTimers() {
    uint32_t now = Run.runMillis;
    for (int n = 0; n < kTimers; ++n)
        if (TimerRecord(n)[0] & 1)
            RunTimer(n, now);
}

// kHigh is left alone because ApplyReset decides it by mode, while ResetAllTimers clears it.
void ResetTimerRun(int n) {
    TimerRun& run = Run.timers[n];
    run.elapsed = 0;
    run.phase = 0;
    run.edges &= uint8_t(~(kEdge | kFallen | kPulse));
}

void ResetAllTimers() {
    for (int n = 0; n < kTimers; ++n) {
        ResetTimerRun(n);
        Run.timers[n].edges &= uint8_t(~kHigh);
    }
}
