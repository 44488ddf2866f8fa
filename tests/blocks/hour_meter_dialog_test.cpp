// The hour meter dialog driven as a user drives it: the set point in its three units, the messages that
// refuse an entry, OK and the block list with the bytes of HourMeterParams they leave, and beside a run
// the live times, the input lines and Update.
#include "block_fixture.h"

#include "blocks/hour_meter_dialog.h"
#include "blocks/hour_meter_store.h"
#include "model/block_fields.h"
#include "runtime/run_presets.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>

namespace {

using blocks::HourMeterFrm;
using Bytes = std::array<uint8_t, 6>;

// HourMeterParams keeps six bytes per block. The first packs the flags, with 2 for Locked and the
// unit from the 4 bit upwards; the other five are the set point's decimal digits, highest first.
// Unit 0 counts hundredths of an hour (36 s), unit 1 tenths (360 s) and unit 2 whole hours, so {4
// | 2, 0, 0, 1, 5, 0} is a locked 0015.0 h.
class HourMeterDialog : public blocktest::BlockDialogTest {
  protected:
    // CurrentHourMeter picks the block, counted from 0, and has to be set first because the call
    // that shows the dialog names no block. A test therefore writes the record and any run state
    // before it calls this.
    HourMeterFrm& open(int meter) {
        editor::currentBlocks().CurrentHourMeter = int16_t(meter);
        blocks::ShowBlockDialog(model::BlockDialog::HourMeterFrm, false, nullptr);
        HourMeterFrm* dialog = blocks::OpenHourMeterDialog();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    // A reference into the program itself, so a test sets up the record through it and later reads
    // back what the dialog stored. Index 0 is the block the prompts call Hour Meter1.
    static Bytes& bytes(int meter) { return model::program().HourMeterParams[std::size_t(meter)]; }
    // Clicks the button rather than setting its state, so the dialog's click handling runs as it
    // would for a user.
    static void chooseUnit(HourMeterFrm& f, int unit) { f.Option2[std::size_t(unit)]->click(); }
};

TEST_F(HourMeterDialog, OpensOnTheRecordInItsUnit) {
    struct Row {
        Bytes record;
        int unit;
        bool locked;
        const char* shown;
    };
    // The first byte gives unit and lock together: 11 is 8 + 2 + 1, which is unit 2 and locked.
    const Row rows[] = {
        {{4, 0, 1, 2, 3, 4}, 1, false, "0123.4"},
        {{2, 0, 0, 1, 5, 0}, 0, true, "001.50"},
        {{11, 9, 9, 9, 9, 9}, 2, true, "99999"},
        {{12, 0, 0, 0, 4, 2}, 2, false, "00042"}, // the unit 3 no dialog stores shows as hours
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown);
        bytes(1) = row.record;
        HourMeterFrm& f = open(1);
        EXPECT_EQ(f.chosenUnit(), row.unit);
        EXPECT_EQ(f.Option1[0]->isChecked(), row.locked);
        EXPECT_EQ(f.Text1[0]->text(), row.shown);
        EXPECT_EQ(f.Combo1->currentIndex(), 1);
        // Cancelling also ends this row's dialog before the next row writes its record and opens
        // another.
        f.Command4->click();
        EXPECT_EQ(bytes(1), row.record) << "Cancel stores nothing";
        EXPECT_FALSE(model::ProgramModified());
    }
}

TEST_F(HourMeterDialog, ChangingTheUnitKeepsTheDigitsAndOkStoresThem) {
    bytes(0) = {8, 0, 0, 1, 5, 0};
    HourMeterFrm& f = open(0);
    EXPECT_EQ(f.Text1[0]->text(), "00150");
    // The five digits stay put and only the decimal point moves, so the time itself changes: 00150
    // is 150 h, 001.50 is an hour and a half.
    chooseUnit(f, 0);
    EXPECT_EQ(f.Text1[0]->text(), "001.50");
    chooseUnit(f, 1);
    EXPECT_EQ(f.Text1[0]->text(), "0015.0");
    f.Option1[0]->click();
    type(f.Text2, "Pump");
    f.Command3->click();
    // Unit 1 gives 4 and Locked gives 2, while the digits are those the record had at the start.
    EXPECT_EQ(bytes(0), (Bytes{4 | 2, 0, 0, 1, 5, 0}));
    EXPECT_EQ(model::program().Comments.HourMeterComments[0], "Pump");
    EXPECT_TRUE(model::ProgramModified());
    EXPECT_EQ(blocks::OpenHourMeterDialog(), nullptr) << "OK outside a run closes the dialog";
}

TEST_F(HourMeterDialog, TheSetPointBoxLimitsAndNormalisesWhatIsTyped) {
    struct Row {
        int unit;
        const char* typed;
        const char* message; // nullptr: none
        const char* left;    // the box after the focus has left it
    };
    // Too large an entry is reported and replaced by the unit's maximum. Surplus decimals are
    // rounded without a message, a half going up (12.5 becomes 13), and an entry with no digits
    // becomes zero.
    const Row rows[] = {
        {0, "1000", "Maximum Value is 999.99", "999.99"},
        {1, "10000", "Maximum Value is 9999.9", "9999.9"},
        {2, "12.5", nullptr, "00013"},
        {0, "1.006", nullptr, "001.01"},
        {0, "", nullptr, "000.00"},
        {1, ".", nullptr, "0000.0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        // The starting set point of one step differs from every expected result, so a box left
        // unchanged would fail the row.
        bytes(2) = {uint8_t(row.unit << 2), 0, 0, 0, 0, 1};
        HourMeterFrm& f = open(2);
        testsupport::ScriptedBoxes boxes;
        if (row.message)
            boxes.answer(platform::vbOK);
        type(f.Text1[0], row.typed);
        // The limit and the rounding are checked once the focus has gone, which is why the text is
        // read only after this.
        leave(f.Text1[0]);
        EXPECT_EQ(f.Text1[0]->text(), row.left);
        if (row.message)
            EXPECT_EQ(boxes.prompts(), std::vector<QString>{row.message});
        else
            EXPECT_TRUE(boxes.shown().empty());
        f.Command4->click();
    }
}

TEST_F(HourMeterDialog, OkRefusesAZeroSetPointAndStoresNothing) {
    bytes(0) = {0, 0, 0, 1, 0, 0};
    HourMeterFrm& f = open(0);
    // A zero may stand in the box; it is OK that turns it down.
    type(f.Text1[0], "0");
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    f.Command3->click();
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{"Preset count value of Hour Meter should not be zero"});
    EXPECT_EQ(bytes(0), (Bytes{0, 0, 0, 1, 0, 0}));
    EXPECT_FALSE(model::ProgramModified());
    EXPECT_NE(blocks::OpenHourMeterDialog(), nullptr) << "the dialog stays open with the edit";
}

TEST_F(HourMeterDialog, ABlockSwitchAfterAnEditAsksAboutTheBlockShown) {
    bytes(0) = {0, 0, 0, 1, 0, 0};
    bytes(2) = {8, 0, 0, 0, 0, 7};
    HourMeterFrm& f = open(0);
    type(f.Text1[0], "2.5");
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbYes);
    // The edit belongs to the block being left, so the question names that one and Yes stores 2.5
    // there as 0, 0, 2, 5, 0 before block 2 is shown.
    choose(f.Combo1, 2);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{"Save Hour Meter1 ?"});
    EXPECT_EQ(bytes(0), (Bytes{0, 0, 0, 2, 5, 0}));
    EXPECT_TRUE(model::ProgramModified());
    EXPECT_EQ(f.Text1[0]->text(), "00007");
    boxes.clear();
    choose(f.Combo1, 1);
    EXPECT_TRUE(boxes.shown().empty()) << "nothing edited, nothing asked";
}

TEST_F(HourMeterDialog, InputStatusAndUseComeFromTheLadder) {
    // The coils drive Enable and Reset All of block 1 and nothing drives its Reset; block 3 has
    // only a contact that reads it.
    placeCoil(0, model::kCoilEnable, model::kHourMeterH, 1);
    placeCoil(1, model::kCoilResetAll, model::kHourMeterH, 1);
    placeContact(2, 0, model::kHourMeterHClosed, 3);
    HourMeterFrm& f = open(1);
    EXPECT_TRUE(f.Check1[0]->isChecked());
    EXPECT_FALSE(f.Check1[1]->isChecked());
    EXPECT_TRUE(f.Check1[3]->isChecked());
    EXPECT_TRUE(f.Check1[2]->isChecked());
    choose(f.Combo1, 3);
    EXPECT_FALSE(f.Check1[0]->isChecked());
    EXPECT_TRUE(f.Check1[2]->isChecked()) << "a contact alone makes the block used";
}

// Seconds are first rounded to a whole number and then cut down to whole units: 35.5 becomes 36
// and shows one step of 36 s, while 7199 s is still 1 h. Units 0 and 1 differ from unit 2 at the
// top: 40000000 s stops at 9999.9, but whole hours may run to six digits.
TEST(HourMeterLiveTimes, WholeSecondsInWholeUnits) {
    struct Row {
        double seconds;
        int unit;
        const char* shown;
    };
    const Row rows[] = {
        {5400, 0, "001.50"}, {35, 0, "000.00"},       {35.5, 0, "000.01"},      {36.5, 0, "000.01"},
        {7199, 2, "00001"},  {40000000, 1, "9999.9"}, {400000000, 2, "111111"}, {0, 1, "0000.0"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(blocks::LiveHourMeterTime(row.seconds, row.unit, QChar('.')), row.shown)
            << row.seconds << " s in unit " << row.unit;
}

class HourMeterBesideARun : public HourMeterDialog {
  protected:
    // The flag is up before a test opens the dialog, so OK already reads Update when the dialog
    // appears.
    void SetUp() override {
        HourMeterDialog::SetUp();
        runtime::runState().SimulationRunning = true;
    }
};

TEST_F(HourMeterBesideARun, TheLiveValuesFollowTheRun) {
    bytes(1) = {1 | 8, 0, 0, 0, 0, 2};
    auto& compiled = runtime::compiledProgram();
    // The sources are indexes into Or3Result: entry 6 is on and entry 7 is not. Reset All is given
    // no source and so reads Unconnected instead of Not Active.
    compiled.HourMeterEnableSource[1] = 6;
    compiled.HourMeterResetSource[1] = 7;
    auto& run = runtime::runState();
    run.Or3Result[6] = 1;
    run.HourMeterMaintenanceSeconds[1] = 7199;
    run.HourMeterOperateSeconds[1] = 10800;
    // Element 241 is the output of the block at index 1.
    run.ElementState[241] = 1;
    HourMeterFrm& f = open(1);
    EXPECT_TRUE(f.HourCounter_running->isVisibleTo(&f));
    EXPECT_EQ(f.Command3->text(), "&Update");
    EXPECT_FALSE(f.Command3->isEnabled());
    ASSERT_TRUE(blocks::RefreshHourMeterDialog());
    EXPECT_EQ(f.Text1[2]->text(), "00001");
    EXPECT_EQ(f.Text1[1]->text(), "00003");
    EXPECT_TRUE(f.Option2[7]->isChecked());
    EXPECT_TRUE(f.Option2[8]->isChecked());
    EXPECT_EQ(f.Label6[0]->text(), "Enable: Active");
    EXPECT_EQ(f.Label6[1]->text(), "Reset: Not Active");
    EXPECT_EQ(f.Label6[2]->text(), "Reset All:Unconnected");
    EXPECT_EQ(f.Label6[3]->text(), "Output: Active");
    run.Or3Result[6] = 0;
    run.ElementState[241] = 0;
    run.HourMeterMaintenanceSeconds[1] = 7200;
    // The changed run values are checked after another refresh; the one second from 7199 to 7200
    // completes the second hour.
    ASSERT_TRUE(blocks::RefreshHourMeterDialog());
    EXPECT_EQ(f.Text1[2]->text(), "00002");
    EXPECT_EQ(f.Label6[0]->text(), "Enable: Not Active");
    EXPECT_EQ(f.Label6[3]->text(), "Output: Not Active");
}

TEST_F(HourMeterBesideARun, UpdateNeedsOneUnitStepAndReloadsThePresets) {
    bytes(0) = {1, 0, 0, 1, 0, 0}; // 36 s unit, 1.00 h
    HourMeterFrm& f = open(0);
    EXPECT_TRUE(f.Text1[0]->isEnabled());
    // Half of the 0.01 h step is too little for Update, although the box is not empty.
    type(f.Text1[0], "0.005");
    EXPECT_FALSE(f.Command3->isEnabled());
    type(f.Text1[0], "000.50");
    EXPECT_TRUE(f.Command3->isEnabled());
    f.Command3->click();
    EXPECT_EQ(bytes(0), (Bytes{1, 0, 0, 0, 5, 0}));
    // 0.50 h is 50 steps of 36 s, and the run holds its preset in seconds.
    EXPECT_EQ(runtime::runState().HourMeterPreset[0], 1800.0) << "the run takes the new set point";
    EXPECT_NE(blocks::OpenHourMeterDialog(), nullptr) << "Update keeps the dialog open";
}

TEST_F(HourMeterBesideARun, ALockedBlocksSetPointCannotBeChanged) {
    // The record of the test above with the Locked bit added, which is what disables the set point
    // box here.
    bytes(0) = {1 | 2, 0, 0, 1, 0, 0};
    HourMeterFrm& f = open(0);
    EXPECT_FALSE(f.Text1[0]->isEnabled());
    EXPECT_FALSE(f.Command3->isEnabled());
    EXPECT_FALSE(f.Combo1->isEnabled());
}

TEST_F(HourMeterBesideARun, TheDialogAsAUserSeesIt) {
    bytes(0) = {1 | 4, 0, 0, 1, 2, 5};
    model::program().Comments.HourMeterComments[0] = QStringLiteral("Compressor");
    runtime::runState().HourMeterMaintenanceSeconds[0] = 4000;
    runtime::runState().HourMeterOperateSeconds[0] = 90000;
    HourMeterFrm& f = open(0);
    ASSERT_TRUE(blocks::RefreshHourMeterDialog());
    const QImage picture = f.grab().toImage();
    EXPECT_FALSE(picture.isNull());
    // The picture is written only when the variable names a folder; the checks on the times do not
    // depend on it.
    if (const char* folder = std::getenv("QUORVEL_SHOTS"))
        picture.save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("hour_meter_run.png")));
    // In tenths of an hour, 4000 s is 11 whole steps of 360 s and 90000 s is exactly 250.
    EXPECT_EQ(f.Text1[2]->text(), "0001.1");
    EXPECT_EQ(f.Text1[1]->text(), "0025.0");
}

} // namespace
