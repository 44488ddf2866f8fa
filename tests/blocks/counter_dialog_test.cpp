// The counter dialog driven as a user drives it: its boxes, OK, Update and the block list, with the bytes
// of CounterParams they leave, the messages that refuse an entry and the live status beside a run.
#include "block_fixture.h"

#include "blocks/counter_dialog.h"
#include "model/block_fields.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace {

using blocks::counter_form;
using Bytes = std::array<uint8_t, 16>;

// Both the OK button and a change in the block list can raise this message, so the two tests
// compare with one copy of the text.
const QString kPulseLimitText =
    "For Desired Display Unit value One and Decimal Point Position value Zero, Number "
    "Of Pulses can not be greater than 42950.";
// Byte 0 holds the flags, bytes 1 to 5 the preset digits, bytes 6 to 10 the pulses and bytes 11 to
// 15 the display units, each number with its highest digit first. Pulses and units are 1 in a
// cleared counter because a scaling value of zero is not accepted.
const Bytes kCleared = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class CounterDialog : public blocktest::BlockDialogTest {
  protected:
    counter_form& open(int counter) {
        // The dialog loads the counter that CurrentCounter names, so this must come before it is
        // shown. The number counts from 0: counter 2 is called Counter 3 in the prompts.
        editor::currentBlocks().CurrentCounter = int16_t(counter);
        blocks::ShowBlockDialog(model::BlockDialog::counter_form, false, nullptr);
        counter_form* dialog = blocks::OpenCounterDialog();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    // A reference into the program's own table, so a test can seed the bytes before opening and
    // read what the dialog stored afterwards through the same call.
    static Bytes& bytes(int counter) { return model::program().CounterParams[std::size_t(counter)]; }
};

TEST_F(CounterDialog, OkStoresWhatTheBoxesShow) {
    struct Row {
        const char* name;
        std::function<void(counter_form&)> user;
        Bytes stored;
    };
    // The decimal position sits in the top three bits of byte 0, so position 2 gives 2 * 32 = 0x40
    // and position 1 gives 0x20; retentive adds 0x10 and locked 0x02. At position 2 the whole part
    // has three digits and the fraction two, so 12 and 5 are stored as 0 1 2 5 0. Units typed as
    // 70000 are stored as the largest value, 65535.
    const Row rows[] = {
        {"a preset typed and left",
         [](counter_form& f) {
             type(f.Text1, "123");
             leave(f.Text1);
         },
         {0, 0, 0, 1, 2, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"a decimal position, then the fraction typed and Enter pressed in it",
         [](counter_form& f) {
             choose(f.cboDecimalPos, 2);
             type(f.Text1, "12");
             type(f.txtSPFlotVal, "5");
         },
         {0x40, 0, 1, 2, 5, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"a whole number typed with an empty fraction and Enter",
         [](counter_form& f) {
             choose(f.cboDecimalPos, 2);
             type(f.Text1, "12");
             f.txtSPFlotVal->clear();
         },
         {0x40, 0, 1, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"the point moved after the digits: they stay",
         [](counter_form& f) {
             type(f.Text1, "123");
             choose(f.cboDecimalPos, 1);
         },
         {0x20, 0, 0, 1, 2, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"scaling, locked and retentive",
         [](counter_form& f) {
             type(f.txtNumOfPulse, "250");
             type(f.txtDesireUnit, "70000");
             f.Option1[0]->click();
             f.chkRetentive->click();
         },
         {0x12, 0, 0, 0, 0, 0, 0, 0, 2, 5, 0, 6, 5, 5, 3, 5}},
        {"42950 pulses for one unit at position 0 pass",
         [](counter_form& f) { type(f.txtNumOfPulse, "42950"); },
         {0, 0, 0, 0, 0, 0, 4, 2, 9, 5, 0, 0, 0, 0, 0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bytes(2) = kCleared;
        counter_form& f = open(2);
        row.user(f);
        // The button is clicked straight after the typing, and most rows never leave their last
        // box. OK therefore has to complete the digits itself instead of relying on the
        // normalising done when a box is left.
        f.Command2->click();
        EXPECT_EQ(bytes(2), row.stored);
        EXPECT_TRUE(model::ProgramModified());
        EXPECT_FALSE(editor::currentBlocks().CounterFormOpen) << "OK closes the dialog";
        // The flag outlives the dialog, so without this reset a later row would pass its check on
        // the change made by an earlier one.
        model::ProgramModified() = false;
    }
}

TEST_F(CounterDialog, RefusedEntriesShowTheirMessageAndStoreNothing) {
    struct Row {
        const char* name;
        std::function<void(counter_form&)> user;
        QString message;
        int icon;
        const char* presetShown;
    };
    // The refusals differ in what they do to the other boxes. Going over the pulse limit reloads
    // the stored counter, so the typed 77 is gone and the preset shows 00000. The zero check
    // leaves the boxes as they were, and the 77 remains as 00077.
    const Row rows[] = {
        {"more than 42950 pulses for one unit",
         [](counter_form& f) {
             type(f.Text1, "77");
             type(f.txtNumOfPulse, "42951");
         },
         kPulseLimitText, platform::vbExclamation, "00000"},
        {"zero pulses not yet left",
         [](counter_form& f) {
             type(f.Text1, "77");
             // The zero has to be still in the box when OK is clicked, because leaving the box
             // would turn it into 00001 and the refusal could not be reached.
             type(f.txtNumOfPulse, "0");
         },
         "Number of Pulses value of counter should not be zero", platform::vbInformation, "00077"},
        {"zero units", [](counter_form& f) { type(f.txtDesireUnit, "00000"); },
         "Desired Display Units value of counter should not be zero", platform::vbInformation, "00000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bytes(0) = kCleared;
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        counter_form& f = open(0);
        row.user(f);
        f.Command2->click();
        EXPECT_EQ(boxes.prompts(), std::vector<QString>{row.message});
        EXPECT_EQ(boxes.shown().at(0).icon(), row.icon);
        EXPECT_EQ(bytes(0), kCleared);
        EXPECT_FALSE(model::ProgramModified());
        EXPECT_TRUE(editor::currentBlocks().CounterFormOpen) << "the dialog stays open";
        EXPECT_EQ(f.Text1->text(), row.presetShown)
            << "the stored values come back only after the pulse limit";
        // A refusal leaves the dialog open, so it is closed here before the next row resets the
        // bytes and opens it again.
        f.Command1->click();
    }
}

TEST_F(CounterDialog, OkWithoutAnEditStoresNothing) {
    bytes(4) = {0x10, 0, 0, 0, 0, 5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // A nonzero running value shows whether OK did any work: a store that changes the retentive
    // choice sets the value to 0, so 17 surviving means that nothing was reset.
    runtime::runState().CounterValue[4] = 17;
    counter_form& f = open(4);
    EXPECT_TRUE(f.chkRetentive->isChecked());
    f.Command2->click();
    EXPECT_FALSE(model::ProgramModified());
    EXPECT_EQ(runtime::runState().CounterValue[4], 17);
}

TEST_F(CounterDialog, ChangingTheRetentiveChoiceOutsideARunResetsTheValue) {
    bytes(1) = kCleared;
    runtime::runState().CounterValue[1] = 9;
    counter_form& f = open(1);
    f.chkRetentive->click();
    f.Command2->click();
    // Byte 0 holds nothing but the retentive bit, so the click has changed no other flag. The
    // change of that bit is what sets the running value from 9 back to 0.
    EXPECT_EQ(bytes(1)[0], model::CounterField::RetentiveBit);
    EXPECT_EQ(runtime::runState().CounterValue[1], 0);
}

TEST_F(CounterDialog, ShowingACounterSplitsItsPresetAndReadsTheLadder) {
    // 0x42 is decimal position 2 with the locked bit. The five digits 01234 are split after the
    // third one, giving 012 and 34. The lock doesn't disable the fraction box here, since no run
    // is going on.
    bytes(5) = {0x42, 0, 1, 2, 3, 4, 0, 0, 2, 5, 0, 0, 0, 0, 0, 3};
    placeCoil(0, model::kCoilCount, model::kCounterC, 5);
    placeCoil(1, model::kCoilResetNonRetentive, model::kCounterC, 5);
    // This contact belongs to counter 6, not to counter 5, and is of the closed kind. It is there
    // for the second half of the test, where a contact alone must be found in the ladder.
    placeContact(2, 3, model::kCounterC + model::kClosedOffset, 6);
    counter_form& f = open(5);
    EXPECT_EQ(f.Text1->text(), "012");
    EXPECT_EQ(f.txtSPFlotVal->text(), "34");
    EXPECT_TRUE(f.txtSPFlotVal->isEnabled());
    EXPECT_EQ(f.cboDecimalPos->currentIndex(), 2);
    EXPECT_EQ(f.txtNumOfPulse->text(), "00250");
    EXPECT_EQ(f.txtDesireUnit->text(), "00003");
    EXPECT_TRUE(f.Option1[0]->isChecked());
    EXPECT_EQ(f.windowTitle(), "Counters");
    const std::array<bool, 4> wired = {f.Check1[0]->isChecked(), f.Check1[1]->isChecked(),
                                       f.Check1[2]->isChecked(), f.Check1[3]->isChecked()};
    // Counter 5 has a count coil and a reset coil but no direction coil, hence the gap at the
    // third box. The fourth box is on although counter 5 has no contact of its own, so it can't be
    // read as a sign that a contact exists.
    EXPECT_EQ(wired, (std::array<bool, 4>{true, true, false, true}));

    // Nothing has been edited, so the block list switches without a prompt, and this test needs no
    // scripted answer.
    choose(f.Combo1, 6);
    const std::array<bool, 4> contactOnly = {f.Check1[0]->isChecked(), f.Check1[1]->isChecked(),
                                             f.Check1[2]->isChecked(), f.Check1[3]->isChecked()};
    EXPECT_EQ(contactOnly, (std::array<bool, 4>{false, false, false, true}));
    EXPECT_FALSE(f.txtSPFlotVal->isEnabled()) << "position 0 has no fraction";
    EXPECT_EQ(f.Text1->text(), "00000");
}

TEST_F(CounterDialog, LeavingTheBoxesNormalisesThem) {
    counter_form& f = open(0);
    // The position is chosen first because it fixes the box lengths: three digits for the whole
    // part and two for the fraction. A 7 is filled on the left to 007, but a 5 after the point is
    // filled on the right to 50, since .5 and .50 are the same value.
    choose(f.cboDecimalPos, 2);
    type(f.Text1, "7");
    leave(f.Text1);
    type(f.txtSPFlotVal, "5");
    leave(f.txtSPFlotVal);
    type(f.txtNumOfPulse, "0");
    leave(f.txtNumOfPulse);
    EXPECT_EQ(f.Text1->text(), "007");
    EXPECT_EQ(f.txtSPFlotVal->text(), "50");
    EXPECT_EQ(f.txtNumOfPulse->text(), "00001");
}

TEST_F(CounterDialog, TheBlockListAsksBeforeDroppingAnEdit) {
    struct Row {
        const char* name;
        int answer;
        Bytes leftBehind;
    };
    const Row rows[] = {
        {"Yes stores the counter left", platform::vbYes, {0, 0, 0, 0, 4, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"No keeps its stored values", platform::vbNo, kCleared},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bytes(2) = kCleared;
        // The Yes row leaves this flag set, so it is cleared for the No row, which expects it to
        // stay false.
        model::ProgramModified() = false;
        testsupport::ScriptedBoxes boxes;
        boxes.answer(row.answer);
        counter_form& f = open(2);
        type(f.Text1, "42");
        // The 42 is still in its box when the block changes. The prompt names the counter being
        // left, index 2 as Counter 3, and a Yes stores 42 as 0 0 0 4 2 into that counter and not
        // into the newly chosen one.
        choose(f.Combo1, 7);
        EXPECT_EQ(boxes.prompts(), std::vector<QString>{"Save Counter 3 ?"});
        EXPECT_EQ(bytes(2), row.leftBehind);
        EXPECT_EQ(model::ProgramModified(), row.answer == platform::vbYes);
        EXPECT_EQ(editor::currentBlocks().CurrentCounter, 7);
        EXPECT_EQ(f.DataChanged, 0);
        f.Command1->click();
    }
}

TEST_F(CounterDialog, AStoreNeverLeavesZeroPulses) {
    // Pulses and units are both zero here, a state that OK would refuse with a message. Answering
    // Yes in the block list does not go through that refusal, so the store itself has to raise
    // both to 1.
    bytes(3) = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbYes);
    counter_form& f = open(3);
    EXPECT_EQ(f.txtNumOfPulse->text(), "00000");
    type(f.Text1, "2");
    choose(f.Combo1, 0);
    EXPECT_EQ(bytes(3), (Bytes{0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

TEST_F(CounterDialog, ABlockSwitchOverThePulseLimitStaysOnTheCounter) {
    bytes(2) = kCleared;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    counter_form& f = open(2);
    type(f.txtNumOfPulse, "50000");
    // The limit is checked before the save prompt, so the one scripted answer belongs to the limit
    // message. After it the list goes back to the counter being edited, the stored bytes are shown
    // again and the edit is forgotten.
    choose(f.Combo1, 9);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kPulseLimitText}) << "no save prompt follows";
    EXPECT_EQ(editor::currentBlocks().CurrentCounter, 2);
    EXPECT_EQ(f.Combo1->currentIndex(), 2);
    EXPECT_EQ(f.txtNumOfPulse->text(), "00001") << "the stored values come back";
    EXPECT_EQ(f.DataChanged, 0);
    EXPECT_EQ(bytes(2), kCleared);
}

class CounterBesideARun : public CounterDialog {
  protected:
    void SetUp() override {
        CounterDialog::SetUp();
        // The flag is set once the base fixture is ready and before a test opens the dialog,
        // because the dialog's layout, with its Update button and hidden frame, depends on it.
        runtime::runState().SimulationRunning = true;
    }
};

TEST_F(CounterBesideARun, UpdateStoresReloadsThePresetsAndStaysOpen) {
    bytes(0) = kCleared;
    counter_form& f = open(0);
    EXPECT_EQ(f.Command2->text(), "&Update");
    EXPECT_FALSE(f.Command2->isEnabled());
    EXPECT_FALSE(f.Combo1->isEnabled());
    EXPECT_FALSE(f.Frame4->isVisibleTo(&f));
    EXPECT_TRUE(f.counter_running->isVisibleTo(&f));
    // Beside a run the position can change while the preset still stands in one box of five
    // digits. Update then joins and splits the digits: 1234 becomes 01234, and at position 2 that
    // is 012 and 34, with 12.34 handed to the run as its preset.
    choose(f.cboDecimalPos, 2);
    EXPECT_EQ(f.Text1->text(), "00000") << "beside a run the split stays until Update";
    type(f.Text1, "1234");
    EXPECT_TRUE(f.Command2->isEnabled());
    f.Command2->click();
    EXPECT_EQ(bytes(0), (Bytes{0x40, 0, 1, 2, 3, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(runtime::runState().CounterPreset[0], 12.34f);
    EXPECT_EQ(f.Text1->text(), "012");
    EXPECT_EQ(f.txtSPFlotVal->text(), "34");
    EXPECT_TRUE(editor::currentBlocks().CounterFormOpen);
}

TEST_F(CounterBesideARun, ZeroInAScalingBoxTurnsUpdateOffAndAStoreKeepsOne) {
    counter_form& f = open(0);
    // The button follows the text as it is typed, without waiting for the box to be left: a zero
    // in the pulses disables Update at once, and a 3 enables it again.
    type(f.txtNumOfPulse, "0");
    EXPECT_FALSE(f.Command2->isEnabled());
    type(f.txtNumOfPulse, "3");
    EXPECT_TRUE(f.Command2->isEnabled());
    type(f.txtDesireUnit, "0");
    EXPECT_FALSE(f.Command2->isEnabled());
    f.Command2->click();
    EXPECT_EQ(bytes(0)[15], 1) << "Update pressed by the keyboard still stores at least one unit";
}

TEST_F(CounterBesideARun, ALockedCounterCannotBeEdited) {
    // 0x02 is the locked bit. The lock closes the boxes beside a run, and Update goes with them,
    // so the dialog can still be opened to watch the counter but not to change it.
    bytes(1) = {0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    counter_form& f = open(1);
    for (QWidget* entry : std::initializer_list<QWidget*>{f.Text1, f.txtSPFlotVal, f.txtNumOfPulse,
                                                          f.txtDesireUnit, f.cboDecimalPos, f.Command2})
        EXPECT_FALSE(entry->isEnabled()) << entry->objectName().toStdString();
}

TEST_F(CounterBesideARun, TheLiveStatusFollowsTheRun) {
    bytes(3) = {0x20, 0, 0, 1, 2, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    auto& compiled = runtime::compiledProgram();
    // A source is an index into Or3Result, whose value says whether that input is active. Count
    // reads result 4, which is set to 1 below, and reset reads result 5, which is still 0.
    // Direction has been given no source, which shows as Unconnected and not as Not Active.
    compiled.CounterCountSource[3] = 4;
    compiled.CounterResetSource[3] = 5;
    auto& run = runtime::runState();
    run.Or3Result[4] = 1;
    run.CounterValue[3] = 12.3f;
    // The counter outputs start at element 104, so counter 3 is element 107. State 1 shows as
    // Active, and state 2, set further down, shows as Not Active, so the label can't simply test
    // for a nonzero state.
    run.ElementState[104 + 3] = 1;
    counter_form& f = open(3);
    ASSERT_TRUE(blocks::RefreshCounterDialog());
    EXPECT_EQ(f.Label3->text(), "0012.3");
    EXPECT_EQ(f.Label2[0]->text(), "Count: Active");
    EXPECT_EQ(f.Label2[1]->text(), "Reset: Not Active");
    EXPECT_EQ(f.Label2[2]->text(), "Direction: Unconnected");
    EXPECT_EQ(f.Label2[3]->text(), "Output: Active");
    run.Or3Result[4] = 0;
    run.ElementState[104 + 3] = 2;
    compiled.CounterDirectionSource[3] = 5;
    run.Or3Result[5] = 1;
    ASSERT_TRUE(blocks::RefreshCounterDialog());
    EXPECT_EQ(f.Label2[0]->text(), "Count: Not Active");
    EXPECT_EQ(f.Label2[2]->text(), "Direction: Active (down)");
    EXPECT_EQ(f.Label2[3]->text(), "Output: Not Active");
}

TEST_F(CounterBesideARun, ARefreshErrorIsShownOnceAndEndsThePass) {
    // A source index of 300 makes the refresh fail. The first call reports it and returns false;
    // the second returns true without trying again, so a caller that refreshes repeatedly does not
    // bring up the same box each time.
    runtime::compiledProgram().CounterCountSource[0] = 300;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    open(0);
    EXPECT_FALSE(blocks::RefreshCounterDialog());
    EXPECT_TRUE(blocks::RefreshCounterDialog()) << "not refreshed again";
    EXPECT_EQ(boxes.shown().size(), 1u);
}

} // namespace
