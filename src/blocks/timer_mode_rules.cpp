#include "blocks/timer_mode_rules.h"

namespace blocks {

TimerModeMachine::TimerModeMachine(int mode, int setPoint1, int setPoint2)
    : mode_(mode), sp1_(setPoint1), sp2_(setPoint2) {}

void TimerModeMachine::start(int state) {
    state_ = state;
    elapsed_ = 0;
}

bool TimerModeMachine::measure(Timing against) {
    const int preset = against == Timing::SetPoint2 ? sp2_ : sp1_;
    if (elapsed_ >= preset)
        return true;
    if (++elapsed_ >= preset) {
        completed_ = against;
        return true;
    }
    return false;
}

bool TimerModeMachine::step(bool t, bool r) {
    completed_ = Timing::None;
    switch (mode_) {
    case 0:
        stepOnDelay(t, r);
        break;
    case 1:
        stepOffDelay(t, r);
        break;
    case 2:
        stepSinglePulse(t, r);
        break;
    case 3:
    case 4:
        stepFreeCycle(t, r, mode_ == 3 ? 1 : 2);
        break;
    case 5:
    case 6:
        stepHeldCycle(t, r, mode_ == 5 ? 1 : 2);
        break;
    case 7:
        stepDelayedImpulse(t, r);
        break;
    case 8:
    case 9:
        stepLeadingEdge(t, r, mode_ == 9);
        break;
    case 10:
    case 11:
        stepTrailingEdge(t, r, mode_ == 11);
        break;
    case 12:
        stepSignalOffOn(t, r);
        break;
    case 13:
        stepImpulseOnOff(t, r);
        break;
    default:
        break;
    }
    return output_;
}

// T with R off starts the timer; the output comes on once SP1 has run out and stays on until T goes or
// R comes. T removed early stops the timer, and the next T starts from zero.
void TimerModeMachine::stepOnDelay(bool t, bool r) {
    if (r || !t) {
        state_ = 0;
        elapsed_ = 0;
        output_ = false;
    } else if (state_ == 0) {
        start(1);
    } else if (state_ == 1 && measure(Timing::SetPoint1)) {
        output_ = true;
        state_ = 2;
    }
}

// The output is on with T; the fall of T starts SP1, after which the output goes off. T during the delay
// stops it; R holds the output off, and once R goes a T still applied switches it on again.
void TimerModeMachine::stepOffDelay(bool t, bool r) {
    if (r) {
        state_ = 0;
        output_ = false;
    } else if (t) {
        state_ = 1;
        output_ = true;
    } else if (state_ == 1) {
        start(2);
    } else if (state_ == 2 && measure(Timing::SetPoint1)) {
        output_ = false;
        state_ = 0;
    }
}

// One pulse of SP1 per start, whatever T does meanwhile; a new pulse needs T to be off once.
void TimerModeMachine::stepSinglePulse(bool t, bool r) {
    if (r) {
        state_ = 0;
        output_ = false;
    } else if (state_ == 0 && t) {
        start(1);
        output_ = true;
    } else if (state_ == 1 && measure(Timing::SetPoint1)) {
        output_ = false;
        state_ = 2;
    } else if (state_ == 2 && !t) {
        state_ = 0;
    }
}

// ON for SP1 and OFF for SP2 (or OFF first), over and over once T has started it; only R stops it.
void TimerModeMachine::stepFreeCycle(bool t, bool r, int firstPhase) {
    if (r) {
        state_ = 0;
        output_ = false;
    } else if (state_ == 0 && t) {
        start(firstPhase);
        output_ = firstPhase == 1;
    } else if (state_ == 1 && measure(Timing::SetPoint1)) {
        start(2);
        output_ = false;
    } else if (state_ == 2 && measure(Timing::SetPoint2)) {
        start(1);
        output_ = true;
    }
}

// The cycle runs while T is held; T removed stops it. After R the timer waits for T to fall, so only the
// next rising edge of T starts it again.
void TimerModeMachine::stepHeldCycle(bool t, bool r, int firstPhase) {
    if (r) {
        state_ = t ? 3 : 0;
        output_ = false;
    } else if (!t) {
        state_ = 0;
        output_ = false;
    } else if (state_ == 0) {
        start(firstPhase);
        output_ = firstPhase == 1;
    } else if (state_ == 1 && measure(Timing::SetPoint1)) {
        start(2);
        output_ = false;
    } else if (state_ == 2 && measure(Timing::SetPoint2)) {
        start(1);
        output_ = true;
    }
}

// SP2 with the output off, then SP1 on, then the timer stops. During the OFF time T released and applied
// again starts it afresh; during the pulse T changes nothing. After R only a new rising edge starts it.
void TimerModeMachine::stepDelayedImpulse(bool t, bool r) {
    if (r) {
        state_ = t ? 3 : 0;
        output_ = false;
        return;
    }
    switch (state_) {
    case 0:
        if (t) {
            start(2);
            released_ = false;
        }
        break;
    case 2:
        if (t && released_) {
            start(2);
            released_ = false;
            break;
        }
        released_ = released_ || !t;
        if (measure(Timing::SetPoint2)) {
            start(1);
            output_ = true;
        }
        break;
    case 1:
        if (measure(Timing::SetPoint1)) {
            output_ = false;
            state_ = t ? 3 : 0;
        }
        break;
    default:
        if (!t)
            state_ = 0;
        break;
    }
}

// A pulse of SP1 from each rising edge of T; with `cutOnRelease` the fall of T ends it early. R cuts the
// pulse, and a new rising edge is needed.
void TimerModeMachine::stepLeadingEdge(bool t, bool r, bool cutOnRelease) {
    if (r) {
        state_ = t ? 3 : 0;
        output_ = false;
        return;
    }
    switch (state_) {
    case 0:
        if (t) {
            start(1);
            output_ = true;
        }
        break;
    case 1:
        if (cutOnRelease && !t) {
            state_ = 0;
            output_ = false;
        } else if (measure(Timing::SetPoint1)) {
            output_ = false;
            state_ = t ? 2 : 0;
        }
        break;
    default:
        output_ = false;
        if (!t)
            state_ = 0;
        break;
    }
}

// A pulse of SP1 from each falling edge of T. With `cutOnReturn` a T that comes back during the pulse
// ends it and arms the timer for the next fall; otherwise the pulse runs to its end.
void TimerModeMachine::stepTrailingEdge(bool t, bool r, bool cutOnReturn) {
    if (r) {
        state_ = 0;
        output_ = false;
        return;
    }
    switch (state_) {
    case 0:
    case 2:
        if (t)
            state_ = 1;
        break;
    case 1:
        if (!t) {
            start(4);
            output_ = true;
        }
        break;
    case 4:
        if (cutOnReturn && t) {
            state_ = 1;
            output_ = false;
        } else if (measure(Timing::SetPoint1)) {
            output_ = false;
            state_ = t ? 1 : 2;
        }
        break;
    default:
        break;
    }
}

// The output follows T delayed by SP1 both ways: a T shorter than SP1 leaves it off, a gap shorter than
// SP1 leaves it on. After R only a new rising edge starts the timer.
void TimerModeMachine::stepSignalOffOn(bool t, bool r) {
    if (r) {
        state_ = t ? 3 : 0;
        output_ = false;
        return;
    }
    switch (state_) {
    case 0:
        if (t)
            start(1);
        break;
    case 1:
        if (!t)
            output_ ? start(2) : start(0);
        else if (!output_ && measure(Timing::SetPoint1))
            output_ = true;
        break;
    case 2:
        if (t)
            start(1);
        else if (measure(Timing::SetPoint1)) {
            output_ = false;
            state_ = 0;
        }
        break;
    case 3:
        if (!t)
            state_ = 0;
        break;
    default:
        break;
    }
}

// A pulse of SP1 at each rise and at each fall of T; an edge during a pulse starts the next pulse afresh.
// After R the next edge starts it: a fall when T is high, a rise when T is low. States: 0 idle, 1 T high,
// 2 T low after a fall, 3 waiting after R for T to fall.
void TimerModeMachine::stepImpulseOnOff(bool t, bool r) {
    if (r) {
        state_ = t ? 3 : 0;
        output_ = false;
        return;
    }
    const bool high = state_ == 1 || state_ == 3;
    if (t != high && (state_ != 0 || t)) {
        start(t ? 1 : 2);
        output_ = true;
    } else if (output_ && measure(Timing::SetPoint1)) {
        output_ = false;
    }
}

ModeRun RunMode(int mode, int setPoint1, int setPoint2, const std::vector<bool>& trigger,
                const std::vector<bool>& reset) {
    ModeRun run{trigger, reset, {}, {}};
    TimerModeMachine machine(mode, setPoint1, setPoint2);
    for (std::size_t tick = 0; tick < trigger.size(); ++tick) {
        run.output.push_back(machine.step(trigger[tick], tick < reset.size() && reset[tick]));
        const Timing done = machine.completed();
        if (done == Timing::None)
            continue;
        const int preset = done == Timing::SetPoint2 ? setPoint2 : setPoint1;
        run.timed.push_back({int(tick) - preset, int(tick), done});
    }
    return run;
}

} // namespace blocks
