// The timer dialog beside a run: the Current Status frame fed from a scripted run state (as the scan
// leaves it after a pass), Update enabling while the set points are edited, and refresh errors.
#include "timer_fixture.h"

#include <QPointer>

namespace {

using namespace timertest;
using blocks::timer_form;

// Puts the dialog beside a run without executing a scan: the simulation flag is set and no timer
// has a trigger or reset connected. Each test writes the run values it needs by hand and
// refreshes.
class TimerLiveStatus : public TimerDialogTest {
  protected:
    // The base goes first because it replaces the run state and the compiled program, which would
    // wipe out what is set here.
    void SetUp() override {
        TimerDialogTest::SetUp();
        runtime::runState().SimulationRunning = true;
        runtime::compiledProgram().TimerTriggerSource.fill(runtime::kNotConnected);
        runtime::compiledProgram().TimerResetSource.fill(runtime::kNotConnected);
    }

    // What a user can read of one interval. A hidden second box counts as empty text, so digits
    // left in it do not matter; pair tells whether the colon is showing.
    struct Shown {
        QString first, second;
        bool pair;
        bool operator==(const Shown&) const = default;
    };
    // Uses isHidden because isVisible is also false for a widget whose parent window is not shown.
    static Shown interval(const timer_form& f, int first, int second, int colon) {
        return {f.Text1[std::size_t(first)]->text(),
                f.Text1[std::size_t(second)]->isHidden() ? QString() : f.Text1[std::size_t(second)]->text(),
                !f.Label5[std::size_t(colon)]->isHidden()};
    }
    static Shown onTime(const timer_form& f) { return interval(f, 2, 3, 1); }
    // The OFF boxes run the other way round from the ON boxes: 7 holds the leading part and 6 the
    // trailing one.
    static Shown offTime(const timer_form& f) { return interval(f, 7, 6, 3); }
};

TEST_F(TimerLiveStatus, TheIntervalBeingTimedCountsInItsUnitAndNeverPassesItsSetPoint) {
    // The low hex digit of units sets the first interval's unit and the high one the second's: 0
    // is seconds to a tenth, 1 MM:SS, 2 HH:MM. The checked options are 3 plus the low digit and 9
    // plus the high one, so 0x12 expects 5 and 10.
    struct Row {
        const char* name;
        uint8_t units;
        uint8_t mode;
        uint8_t phase;
        float elapsed, preset1, preset2;
        Shown on, off;
        int onOption, offOption;
        bool offFrameEnabled;
    };
    // Phases 0 and 1 feed the ON boxes here and phase 2 the OFF boxes; the idle interval shows
    // zero in its own unit. In HH:MM, 4000 s is 66 whole minutes, so 01:06, and 3599.7 s is 00:59,
    // where rounding would give 01:00.
    const Row rows[] = {
        {"MM:SS counting", 0x01, 0, 0, 12.4f, 30, 0, {"00", "12", true}, {"000.0", "", false}, 4, 9, false},
        {"stops at its set point",
         0x01,
         0,
         0,
         45.0f,
         30,
         0,
         {"00", "30", true},
         {"000.0", "", false},
         4,
         9,
         false},
        {"seconds to a tenth",
         0x00,
         2,
         1,
         3.24f,
         10,
         0,
         {"003.2", "", false},
         {"000.0", "", false},
         3,
         9,
         false},
        {"hours and minutes cut, not rounded",
         0x02,
         8,
         0,
         3599.7f,
         7200,
         0,
         {"00", "59", true},
         {"000.0", "", false},
         5,
         9,
         false},
        {"the second interval in its own unit",
         0x20,
         5,
         2,
         4000.0f,
         9,
         7200,
         {"000.0", "", false},
         {"01", "06", true},
         3,
         11,
         true},
        {"the second interval stops at SP2",
         0x12,
         3,
         2,
         100.0f,
         9,
         60,
         {"00", "00", true},
         {"01", "00", true},
         5,
         10,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The framework calls SetUp once per test, so each row calls it again to drop the program
        // and run state of the row before.
        SetUp();
        placeTimerCoil(0, 6, model::kCoilTrigger);
        bytes(6) = {1, row.units, row.mode, 0, 0, 0, 1, 0, 0, 0, 1};
        timer_form& f = open(6);
        runtime::RunState& run = runtime::runState();
        run.TimerPhase[6] = row.phase;
        run.TimerElapsed[6] = row.elapsed;
        run.TimerPreset1[6] = row.preset1;
        run.TimerPreset2[6] = row.preset2;
        ASSERT_TRUE(blocks::RefreshTimerDialog());
        EXPECT_EQ(onTime(f), row.on);
        EXPECT_EQ(offTime(f), row.off);
        EXPECT_TRUE(f.Option2[std::size_t(row.onOption)]->isChecked());
        EXPECT_TRUE(f.Option2[std::size_t(row.offOption)]->isChecked());
        EXPECT_EQ(f.Frame2[3]->isEnabled(), row.offFrameEnabled);
        blocks::UnloadAllBlockDialogs();
    }
}

TEST_F(TimerLiveStatus, APhaseOfNoIntervalLeavesBothFramesAsTheyAre) {
    bytes(0) = {1, 0x01, 0, 0, 0, 3, 0, 0, 0, 0, 0};
    timer_form& f = open(0);
    runtime::runState().TimerElapsed[0] = 17;
    runtime::runState().TimerPreset1[0] = 30;
    ASSERT_TRUE(blocks::RefreshTimerDialog());
    // Phase 3 times neither interval, so the new elapsed time of 25 must not replace the 00:17
    // already on show.
    runtime::runState().TimerPhase[0] = 3;
    runtime::runState().TimerElapsed[0] = 25;
    ASSERT_TRUE(blocks::RefreshTimerDialog());
    EXPECT_EQ(onTime(f), (Shown{"00", "17", true}));
}

TEST_F(TimerLiveStatus, InputStatesFollowTheCompiledSignals) {
    struct Row {
        int16_t trigger, reset;
        int16_t triggerSignal, resetSignal, output;
        const char *triggerText, *resetText, *outputText;
    };
    const Row rows[] = {
        {runtime::kNotConnected, runtime::kNotConnected, 0, 0, 0, "Trigger: Unconnected",
         "Reset: Unconnected", "Output: Not Active"},
        {3, 7, 1, 0, 1, "Trigger: Active", "Reset: Not Active", "Output: Active"},
        {3, 7, 0, 1, 0, "Trigger: Not Active", "Reset: Active", "Output: Not Active"},
    };
    timer_form& f = open(9);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.triggerText);
        runtime::compiledProgram().TimerTriggerSource[9] = row.trigger;
        runtime::compiledProgram().TimerResetSource[9] = row.reset;
        runtime::RunState& run = runtime::runState();
        run.Or3Result.fill(0);
        // The marker for no connection is not an index into the signals. Testing the trigger alone
        // is enough because each row connects both inputs or neither.
        if (row.trigger != runtime::kNotConnected) {
            run.Or3Result[std::size_t(row.trigger)] = row.triggerSignal;
            run.Or3Result[std::size_t(row.reset)] = row.resetSignal;
        }
        run.ElementState[72 + 9] = row.output;
        ASSERT_TRUE(blocks::RefreshBlockDialogs());
        EXPECT_EQ(f.Label6[0]->text(), row.triggerText);
        EXPECT_EQ(f.Label6[1]->text(), row.resetText);
        EXPECT_EQ(f.Label6[2]->text(), row.outputText);
    }
}

TEST_F(TimerLiveStatus, ARefreshErrorIsShownOncePerOpening) {
    runtime::compiledProgram().TimerTriggerSource[1] = 300;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK).answer(platform::vbOK);
    open(1);
    EXPECT_FALSE(blocks::RefreshTimerDialog());
    // The failing source is still in place, yet once its error has been shown, later refreshes of
    // this opening return true without another box.
    EXPECT_TRUE(blocks::RefreshTimerDialog());
    EXPECT_TRUE(blocks::RefreshTimerDialog());
    EXPECT_EQ(boxes.prompts().size(), 1u);
    blocks::UnloadBlockDialog(model::BlockDialog::timer_form);
    open(1);
    EXPECT_FALSE(blocks::RefreshTimerDialog()) << "a new opening reports the error again";
    EXPECT_EQ(boxes.prompts().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].title, "Quorvel Software");
}

TEST_F(TimerLiveStatus, AnUnloadedDialogIsNeverRefreshed) {
    timer_form& f = open(3);
    QPointer<timer_form> gone = &f;
    f.Command4->click();
    // The window is deleted through a posted event, and no event loop runs here to deliver it.
    // After this line f refers to a destroyed object; only the QPointer, which turns null, may be
    // used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(gone);
    editor::currentBlocks().TimerFormOpen = true; // a flag left set cannot lead to the deleted window
    EXPECT_TRUE(blocks::RefreshTimerDialog());
}

TEST_F(TimerLiveStatus, UpdateIsOnlyOfferedForSetPointsTheRunCanTime) {
    // Bytes 3 to 6 hold the digits of the first set point and 7 to 10 those of the second. With
    // units 0x10 they read 005.0 and 00:00.
    bytes(2) = {1, 0x10, 4, 0, 0, 5, 0, 0, 0, 0, 0};
    timer_form& f = open(2);
    EXPECT_FALSE(f.Command3->isEnabled()) << "nothing to update yet";
    type(f.Text1[0], "0");
    EXPECT_FALSE(f.Command3->isEnabled());
    type(f.Text1[0], "0.1");
    EXPECT_FALSE(f.Command3->isEnabled()) << "the OFF time of this mode is 00:00";
    // Box 4 is the seconds part of the OFF time, so this makes it 00:01 and both set points are
    // now above zero.
    type(f.Text1[4], "01");
    EXPECT_TRUE(f.Command3->isEnabled());
    f.Command3->click();
    // Update writes two places: the stored digits, where 000.1 and 00:01 both become 0 0 0 1, and
    // the running presets in seconds.
    EXPECT_EQ(bytes(2), (TimerBytes{1, 0x10, 4, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(runtime::runState().TimerPreset1[2], 0.1f);
    EXPECT_FLOAT_EQ(runtime::runState().TimerPreset2[2], 1.0f);
    EXPECT_EQ(runtime::runState().TimerPresetChanged[2], -1);
    EXPECT_EQ(blocks::OpenTimerDialog(), &f);
    EXPECT_TRUE(f.Command3->isEnabled()) << "Update stays enabled after an update";
}

TEST_F(TimerLiveStatus, ALockedTimerCannotBeEditedBesideARun) {
    bytes(4) = {3, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0};
    timer_form& f = open(4);
    // These are the set point boxes of both intervals; 2, 3, 6 and 7 belong to the status display.
    // The first byte of 3 is what locks them.
    for (int box : {0, 1, 4, 5})
        EXPECT_FALSE(f.Text1[std::size_t(box)]->isEnabled());
    EXPECT_FALSE(f.Option1[1]->isEnabled());
    EXPECT_FALSE(f.Frame4->isEnabled());
    EXPECT_FALSE(f.Command3->isEnabled());
}

} // namespace
