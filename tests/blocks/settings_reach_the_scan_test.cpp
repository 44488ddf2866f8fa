// What a user stores beside a run, or between two runs, reaches the very next scan: the block dialogs'
// Update during a run and the scaling dialog's OK between runs change the bytes that the scan reads as
// decoded numbers, and a contact that depends on them must follow at once.
#include "block_fixture.h"

#include "blocks/analog_dialog.h"
#include "blocks/analog_scaling_dialog.h"
#include "blocks/compare_dialog.h"
#include "blocks/time_switch_dialog.h"
#include "model/block_fields.h"
#include "runtime/scan_runner.h"
#include "runtime/simulation_runs.h"
#include "support/ladder_drawing.h"

#include <QPushButton>

#include <memory>

namespace {

using namespace drawing;
using scanning::ScanRunner;
using scanning::Step;

// Positions passed to `slot()` to read one block's result after a scan. Each is for the first
// block of its kind, whose bytes the tests keep at index 0 of its parameter table.
constexpr int kA1 = 256;
constexpr int kP1 = 280;
constexpr int kTimeSwitch1 = 136;

// 2027-01-04 is a Monday.
const QDateTime kMondayNoon(QDate(2027, 1, 4), QTime(12, 0));

// Clears the channel's record, then writes the maximum as five decimal digits, lowest digit last.
// 1000 becomes 0, 1, 0, 0, 0 in the five bytes after the sign byte, which stays 0. A sixth digit
// would be dropped, so maximum must lie in 0 to 99999.
void setScaling(int channel, int maximum) {
    auto& r = model::program().AnalogScalingParams[std::size_t(channel)];
    r = {};
    // Runs from the last digit back to the first, because m % 10 yields the lowest digit first.
    for (int i = 5, m = maximum; i >= 1; --i, m /= 10)
        r[std::size_t(model::AnalogScalingField::MaximumSign + i)] = uint8_t(m % 10);
}

// Returns an action for a scan step that puts v1 on the first analog input. v1 is captured by
// value, so the action stays valid after this function has returned.
std::function<void()> slider(int16_t v1) {
    return [v1] { runtime::runState().SimAnalogValues[0] = v1; };
}

class SettingsReachTheScan : public blocktest::BlockDialogTest {
  protected:
    // The base fixture goes first, then the grid is emptied so that the rung a test draws is the
    // whole program. No answers are scripted for the boxes: the tests expect that none is shown.
    void SetUp() override {
        BlockDialogTest::SetUp();
        model::program().LadderGrid.fill(model::kEmptyCell);
        model::program().ControllerModel = 1;
        boxes = std::make_unique<testsupport::ScriptedBoxes>();
    }
    // The run is ended while the scripted boxes still exist, and before the base fixture takes its
    // own state down.
    void TearDown() override {
        runtime::EndSimulation();
        boxes.reset();
        BlockDialogTest::TearDown();
    }
    static Coil onQ1() { return {model::kCoilStateChange, Q(1)}; }

    std::unique_ptr<testsupport::ScriptedBoxes> boxes;
};

// A1: V1 (0 to 1000) > Vref 500.
TEST_F(SettingsReachTheScan, AnAnalogBlocksNewReferenceDecidesTheNextScan) {
    setScaling(0, 1000);
    // The reference is split over two bytes, high before low: 1 * 256 + 244 = 500.
    model::program().AnalogParams[0] = {0, 1, 244, 8 << 4, 0, 0};
    draw(0, rung(onQ1(), element(model::kAnalogA, 1)));
    ScanRunner runner(kMondayNoon);
    ASSERT_TRUE(runner.start());
    ASSERT_EQ(runner.scan({0, 0, slider(600)}).slot(kA1), 1);

    // The opener takes no block number, so the zero-based current block has to be set before the
    // call. The second argument is false for a dialog that stays open beside the run instead of
    // holding the test in a modal loop.
    editor::currentBlocks().CurrentAnalogBlock = 0;
    blocks::ShowBlockDialog(model::BlockDialog::analog_form, false, nullptr);
    blocks::analog_form* dialog = blocks::OpenAnalogDialog();
    ASSERT_NE(dialog, nullptr);
    type(dialog->Text1, "700");
    // Clicking a disabled Qt button does nothing, so this check separates an edit that failed to
    // enable Update from an Update that stored the wrong bytes.
    ASSERT_TRUE(dialog->Command2->isEnabled());
    dialog->Command2->click();
    // 700 is 2 * 256 + 188, so the low byte must now be 188.
    ASSERT_EQ(model::program().AnalogParams[0][model::AnalogField::ReferenceLow], 700 % 256);

    // The input is the same 600 as in the first scan. The changed reference is thus what turns the
    // contact off.
    const scanning::ScanRecord after = runner.scan({0, 0, slider(600)});
    EXPECT_EQ(after.slot(kA1), 0) << "600 is more than five steps below the new reference 700";
    EXPECT_EQ(after.Q(1), 0);
    EXPECT_TRUE(boxes->shown().empty());
}

// P1: C1 (one unit a pulse) >= 3.
TEST_F(SettingsReachTheScan, ACompareBlocksNewReferenceDecidesTheNextScan) {
    auto& c1 = model::program().CounterParams[0];
    c1[model::CounterField::Pulses + 4] = 1;
    c1[model::CounterField::DisplayUnits + 4] = 1;
    // The reference is held as five decimal digits, and the 3 is the last of them. That is the
    // digit which typing 6 replaces further down.
    model::program().CompareParams[0] = {
        uint8_t(2 << 4 | model::CompareField::ReferenceCountBit), 0, 0, 0, 0, 3, 0};
    draw(0, rung(onQ1(), element(model::kCompareP, 1)));
    ScanRunner runner(kMondayNoon);
    ASSERT_TRUE(runner.start());
    // Sets the pulse count itself to 5 for each scan, so both scans compare the same number: 5 >=
    // 3 holds and 5 >= 6 does not.
    const auto fivePulses = [] { runtime::runState().CounterPulses[0] = 5; };
    ASSERT_EQ(runner.scan({0, 0, fivePulses}).slot(kP1), 1);

    editor::currentBlocks().CurrentCompare = 0;
    blocks::ShowBlockDialog(model::BlockDialog::compare_form, false, nullptr);
    blocks::compare_form* dialog = blocks::OpenCompareDialog();
    ASSERT_NE(dialog, nullptr);
    type(dialog->Text2, "6");
    ASSERT_TRUE(dialog->Command1[0]->isEnabled());
    dialog->Command1[0]->click();
    ASSERT_EQ(model::program().CompareParams[0][model::CompareField::Reference + 4], 6);

    EXPECT_EQ(runner.scan({0, 0, fivePulses}).slot(kP1), 0) << "5 pulses are fewer than the new 6";
    EXPECT_TRUE(boxes->shown().empty());
}

// TS1: Monday to Friday, 08:00 to 17:00, on a day-range model; the clock says Monday noon.
TEST_F(SettingsReachTheScan, ATimeSwitchsNewOffTimeDecidesTheNextScan) {
    // Replaces the model 1 chosen in SetUp. The seven bytes below then hold the first and last
    // day, followed by hours and minutes of the on and off times.
    model::program().ControllerModel = 0;
    model::program().TimeSwitchParams[0] = {0, 1, 5, 8, 0, 17, 0};
    draw(0, rung(onQ1(), element(model::kTimeSwitch, 1)));
    ScanRunner runner(kMondayNoon);
    ASSERT_TRUE(runner.start());
    // An empty step changes no input. The result comes from the clock given to the runner, which
    // stands inside 08:00 to 17:00.
    ASSERT_EQ(runner.scan({}).slot(kTimeSwitch1), 1);

    editor::currentBlocks().CurrentTimeSwitch = 0;
    blocks::ShowBlockDialog(model::BlockDialog::frmTimeswitchBlock, false, nullptr);
    blocks::frmTimeswitchBlock* dialog = blocks::OpenTimeSwitchDialog();
    ASSERT_NE(dialog, nullptr);
    type(dialog->Text3, "11");
    ASSERT_TRUE(dialog->Command2->isEnabled());
    dialog->Command2->click();
    ASSERT_EQ(model::program().TimeSwitchParams[0][model::TimeSwitchField::OffHour], 11);

    EXPECT_EQ(runner.scan({}).slot(kTimeSwitch1), 0) << "noon is past the new off time 11:00";
    // Update has left the dialog open, so the same pointer serves for a second edit within the
    // same run. The period becomes 08:00 to 13:00 and takes in noon again.
    type(dialog->Text3, "13");
    dialog->Command2->click();
    EXPECT_EQ(runner.scan({}).slot(kTimeSwitch1), 1) << "and before 13:00 again";
    EXPECT_TRUE(boxes->shown().empty());
}

// The run before has decoded V1's old range; the next run must scale with the range stored in between.
TEST_F(SettingsReachTheScan, ARangeStoredBetweenTwoRunsScalesTheNextRun) {
    model::program().ExpansionPresent = {-1, -1, -1};
    for (int channel = 0; channel < model::kAnalogInputs; ++channel)
        setScaling(channel, 1000);
    model::program().AnalogParams[0] = {0, 1, 244, 8 << 4, 0, 0};
    draw(0, rung(onQ1(), element(model::kAnalogA, 1)));
    {
        // The scope destroys the first runner before the second is made. The run is also ended
        // here by hand, since TearDown would end it too late for a range that must be stored
        // between two runs.
        ScanRunner runner(kMondayNoon);
        ASSERT_TRUE(runner.start());
        ASSERT_EQ(runner.scan({0, 0, slider(600)}).slot(kA1), 1);
        runtime::EndSimulation();
    }

    blocks::frmAnalogScaling scaling;
    scaling.Form_Load();
    scaling.show();
    type(scaling.txtMax[0], "500");
    scaling.btnOk->click();
    // 500 is stored as the digits 0, 0, 5, 0, 0, so the 5 stands at offset 2.
    ASSERT_EQ(model::program().AnalogScalingParams[0][model::AnalogScalingField::Maximum + 2], 5);

    // With the range 0 to 1000, slider and scaled value were the same number. Now 600 scales to
    // 600 * 500 / 1000 = 300, and 1000 to exactly 500, which still fails because the block asks
    // for more than 500.
    ScanRunner runner(kMondayNoon);
    ASSERT_TRUE(runner.start());
    EXPECT_EQ(runner.scan({0, 0, slider(600)}).slot(kA1), 0) << "600 of 1000 now reads as 300";
    EXPECT_EQ(runner.scan({0, 0, slider(1000)}).slot(kA1), 0) << "and the top of the range as 500";
    EXPECT_TRUE(boxes->shown().empty());
}

} // namespace
