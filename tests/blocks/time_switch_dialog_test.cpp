// The time-switch dialog and its bytes: days as a range or as weekday masks, the time boxes and their
// limits, the day check, the save prompt, the chart drawn from unsaved entries, and the live output.
#include "block_fixture.h"

#include "blocks/time_switch_chart.h"
#include "blocks/time_switch_dialog.h"
#include "blocks/time_switch_store.h"
#include "model/block_fields.h"
#include "platform/clock.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

namespace {

using blocks::frmTimeswitchBlock;
using blocks::TimeSwitchEntry;
using Bytes = std::array<uint8_t, 7>;

// Stores each entry over existing bytes and then reads it back. Chosen days are zero-based indexes
// in the entry but one-based in the bytes, so Saturday, index 5, is stored as 6.
TEST(TimeSwitchStore, AnEntryBecomesItsSevenBytes) {
    struct Row {
        const char* name;
        TimeSwitchEntry entry;
        Bytes before, after;
    };
    TimeSwitchEntry range;
    range.from = 5;
    range.to = 1;
    range.times = {"8", "05", "17", "30"};
    // The masks copy the range's times but replace its days. Bit 0 is Monday: Monday and Sunday
    // give 1 + 64 = 65, Tuesday and Friday give 2 + 16 = 18.
    TimeSwitchEntry masks = range;
    masks.weekdayMasks = true;
    masks.locked = true;
    masks.onDays = {true, false, false, false, false, false, true};
    masks.offDays = {false, true, false, false, true, false, false};
    TimeSwitchEntry missing;
    missing.times = {"", "x", "23", "59"};
    // The first byte is merged, not overwritten. Bit 0 survives from the old value, while bit 1
    // follows the entry's lock, which is why 0x02 turns into 0x00 for the unlocked entry.
    const Row rows[] = {
        {"Saturday to Tuesday", range, {0x01, 0, 0, 0, 0, 0, 0}, {0x01, 6, 2, 8, 5, 17, 30}},
        {"masks Monday and Sunday, locked", masks, {0x01, 0, 0, 0, 0, 0, 0}, {0x03, 65, 18, 8, 5, 17, 30}},
        {"no days chosen store 0; a box without a digit is 0",
         missing,
         {0x02, 3, 4, 1, 1, 1, 1},
         {0x00, 0, 0, 0, 0, 23, 59}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes fields = row.before;
        blocks::StoreTimeSwitchEntry(row.entry, fields);
        EXPECT_EQ(fields, row.after);
        TimeSwitchEntry shown = blocks::ShownTimeSwitchEntry(fields, row.entry.weekdayMasks);
        // In mask mode the days read back must give the stored byte again. In range mode that byte
        // is a day number, such as 6, and must not be taken for a mask, so no day box may be set.
        EXPECT_EQ(blocks::MaskOfDays(shown.onDays), row.entry.weekdayMasks ? fields[1] : 0);
    }
}

TEST(TimeSwitchStore, BytesShownAndTimeBoxLimits) {
    // The last day is 9, outside 1 to 7, and so gives -1, the index of an empty choice. Times come
    // back padded to two digits, as the boxes show them.
    const TimeSwitchEntry range = blocks::ShownTimeSwitchEntry({0, 6, 9, 7, 5, 23, 0}, false);
    EXPECT_EQ(range.from, 5);
    EXPECT_EQ(range.to, -1) << "a day past Sunday shows no choice";
    EXPECT_EQ(range.times, (std::array<QString, 4>{"07", "05", "23", "00"}));
    // 0x82 has bit 7 set beside Tuesday's bit 1. Seven days use bits 0 to 6, so bit 7 is ignored.
    const TimeSwitchEntry masks = blocks::ShownTimeSwitchEntry({2, 65, 0x82, 0, 0, 0, 0}, true);
    EXPECT_TRUE(masks.locked);
    EXPECT_EQ(masks.onDays, (std::array<bool, 7>{true, false, false, false, false, false, true}));
    EXPECT_EQ(masks.offDays, (std::array<bool, 7>{false, true, false, false, false, false, false}));

    // While the user types, a value is replaced only once it exceeds the limit. The empty result
    // means that the text may stay as it is, so a value equal to the limit is left alone.
    EXPECT_EQ(blocks::LimitedWhileTyping("75", 23), "23");
    EXPECT_EQ(blocks::LimitedWhileTyping("60", 59), "59");
    EXPECT_EQ(blocks::LimitedWhileTyping("59", 59), std::nullopt);
    // The other function settles a finished entry: it pads to two digits, turns an empty box into
    // 00 and brings a larger value down to the limit.
    EXPECT_EQ(blocks::NormaliseTimeBox("5", 59), "05");
    EXPECT_EQ(blocks::NormaliseTimeBox("", 23), "00");
    EXPECT_EQ(blocks::NormaliseTimeBox("99", 23), "23");
    // 8 and 15 are both ends of the range of models that use weekday masks, and 16 is the first
    // one past it.
    EXPECT_TRUE(blocks::UsesWeekdayMasks(8));
    EXPECT_TRUE(blocks::UsesWeekdayMasks(15));
    EXPECT_FALSE(blocks::UsesWeekdayMasks(3));
    EXPECT_FALSE(blocks::UsesWeekdayMasks(16));
}

class TimeSwitchDialog : public blocktest::BlockDialogTest {
  protected:
    // Opens the dialog on a zero-based block without a modal loop, so the test goes on while it is
    // open. The current block must be set before the opener runs, as it is not passed along.
    frmTimeswitchBlock& open(int block) {
        editor::currentBlocks().CurrentTimeSwitch = int16_t(block);
        blocks::ShowBlockDialog(model::BlockDialog::frmTimeswitchBlock, false, nullptr);
        frmTimeswitchBlock* dialog = blocks::OpenTimeSwitchDialog();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    // Returns a reference into the program itself. Tests use it both to lay down bytes before
    // opening and to read what the dialog stored.
    static Bytes& bytes(int block) { return model::program().TimeSwitchParams[std::size_t(block)]; }
    static void setTimes(frmTimeswitchBlock& f, const char* onH, const char* onM, const char* offH,
                         const char* offM) {
        type(f.Text1, onH);
        type(f.Text2, onM);
        type(f.Text3, offH);
        type(f.Text4, offM);
    }
    // Counts visible blocks in both of the chart's lists, so it works whichever list a drawing
    // mode uses. Each true adds 1.
    static int shownBlocks(const blocks::TimeSwitchChart& chart) {
        int shown = 0;
        for (const auto& b : chart.Shape2)
            shown += b.visible;
        for (const auto& b : chart.Filled)
            shown += b.visible;
        return shown;
    }
};

TEST_F(TimeSwitchDialog, OkStoresADayRangeAndTimes) {
    frmTimeswitchBlock& f = open(2);
    EXPECT_EQ(f.windowTitle(), "Time switches (RTC)");
    // isVisibleTo() asks whether the frame would be seen if the dialog itself were shown. The
    // answer does not depend on the window being on the screen.
    EXPECT_TRUE(f.frameOldTimeSwitch->isVisibleTo(&f));
    EXPECT_FALSE(f.frameNewTimeSwitch->isVisibleTo(&f));
    EXPECT_EQ(f.Combo1->count(), 7);
    EXPECT_EQ(f.Combo1->itemText(6), "Sunday");
    // The lists are zero-based: entry 5 is Saturday and is stored as 6, and entry 1 is Tuesday and
    // is stored as 2.
    choose(f.Combo1, 5);
    choose(f.Combo2, 1);
    setTimes(f, "7", "5", "18", "30");
    f.Text20->insert("Lights");
    f.Command2->click();
    EXPECT_EQ(bytes(2), (Bytes{0, 6, 2, 7, 5, 18, 30}));
    EXPECT_EQ(model::program().Comments.TimeSwitchComments[2], "Lights");
    EXPECT_TRUE(model::ProgramModified());
    EXPECT_FALSE(editor::currentBlocks().TimeSwitchFormOpen);
}

TEST_F(TimeSwitchDialog, WeekdayMasksOnTheSecondGeneration) {
    model::program().ControllerModel = 9;
    // The on mask 65 is Monday and Sunday, the off mask 2 is Tuesday. The chart has a block on
    // Monday, one on Tuesday up to 17:00 and one on Sunday.
    bytes(0) = {0, 65, 2, 8, 0, 17, 0};
    frmTimeswitchBlock& f = open(0);
    EXPECT_TRUE(f.frameNewTimeSwitch->isVisibleTo(&f));
    EXPECT_FALSE(f.frameOldTimeSwitch->isVisibleTo(&f));
    EXPECT_TRUE(f.chkStartDay[0]->isChecked());
    EXPECT_TRUE(f.chkStartDay[6]->isChecked());
    EXPECT_TRUE(f.chkSelectEndDay[1]->isChecked());
    EXPECT_EQ(shownBlocks(*f.Picture1), 3) << "Monday and Sunday on at 08:00, Tuesday off at 17:00";
    // The click takes Sunday out of the on days, 65 - 64 = 1. The next one adds Wednesday to the
    // off days, 2 + 4 = 6.
    f.chkStartDay[6]->click();
    f.chkSelectEndDay[2]->click();
    f.Command2->click();
    EXPECT_EQ(bytes(0), (Bytes{0, 1, 6, 8, 0, 17, 0}));
}

TEST_F(TimeSwitchDialog, TimeBoxesKeepTheirLimits) {
    frmTimeswitchBlock& f = open(0);
    f.Text1->setFocus();
    // Selecting the text first makes the typed digits replace it instead of being added to it.
    f.Text1->selectAll();
    QTest::keyClicks(f.Text1, "75");
    EXPECT_EQ(f.Text1->text(), "23") << "the second digit brings the limit at once";
    // A single digit is within the limit, so it is left alone while typing. The padding to 05
    // comes when the box is left.
    type(f.Text4, "5");
    leave(f.Text4);
    EXPECT_EQ(f.Text4->text(), "05");
    type(f.Text2, "");
    leave(f.Text2);
    EXPECT_EQ(f.Text2->text(), "00");
    // A plain QComboBox would jump to the first entry starting with the typed letter, here Monday.
    // An accidental key must not choose a day that then gets stored.
    QTest::keyClicks(f.Combo1, "m");
    EXPECT_EQ(f.Combo1->currentIndex(), -1) << "typed keys do not choose a day";
}

TEST_F(TimeSwitchDialog, OkAndViewRefuseADayChoiceThatIsNotComplete) {
    struct Row {
        const char* name;
        int16_t model;
        std::function<void(frmTimeswitchBlock&)> user;
        QString message;
    };
    // The model decides which day controls are in use: 0 has the From and To lists, 8 has the day
    // boxes. The second row of each pair completes the first choice, so that the check moves on to
    // the other one.
    const Row rows[] = {
        {"no From day", 0, [](frmTimeswitchBlock&) {}, "Please select \"From\" Weekday"},
        {"no To day", 0, [](frmTimeswitchBlock& f) { choose(f.Combo1, 2); }, "Please select \"To\" Weekday"},
        {"no On day", 8, [](frmTimeswitchBlock&) {}, "Select Proper Start Day."},
        {"no OFF day", 8, [](frmTimeswitchBlock& f) { f.chkStartDay[3]->click(); }, "Select Proper End Day."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model::program().ControllerModel = row.model;
        testsupport::ScriptedBoxes boxes;
        // View and OK each run the day check and each show the message, hence two answers for
        // every row.
        boxes.answer(platform::vbOK).answer(platform::vbOK);
        frmTimeswitchBlock& f = open(4);
        row.user(f);
        f.Command3->click();
        f.Command2->click();
        EXPECT_EQ(boxes.prompts(), (std::vector<QString>{row.message, row.message}));
        EXPECT_EQ(boxes.shown().at(0).icon(), platform::vbInformation);
        EXPECT_EQ(bytes(4), Bytes{});
        EXPECT_TRUE(editor::currentBlocks().TimeSwitchFormOpen);
        // The refusals have left the dialog open, so Cancel closes it before the next row opens
        // block 4 again.
        f.Command1->click();
        EXPECT_EQ(bytes(4), Bytes{}) << "Cancel stores nothing";
    }
}

// Unlike OK, Yes to the save prompt does not check the days: the hour 9 is stored along with two
// days of 0. Whichever answer is given, the dialog then moves on to the chosen block.
TEST_F(TimeSwitchDialog, TheBlockListAsksAndYesStoresAnIncompleteChoice) {
    struct Row {
        int answer;
        Bytes left;
    };
    const Row rows[] = {{platform::vbYes, {0, 0, 0, 9, 0, 0, 0}}, {platform::vbNo, Bytes{}}};
    for (const Row& row : rows) {
        // Both rows use the same block, so the bytes that Yes stored must be cleared before the
        // row for No.
        bytes(2) = Bytes{};
        testsupport::ScriptedBoxes boxes;
        boxes.answer(row.answer);
        frmTimeswitchBlock& f = open(2);
        type(f.Text1, "9");
        choose(f.Combo3, 5);
        // The prompt counts blocks from 1, so index 2 is named Clock3.
        EXPECT_EQ(boxes.prompts(), std::vector<QString>{"Save Clock3 ?"});
        EXPECT_EQ(bytes(2), row.left);
        EXPECT_EQ(editor::currentBlocks().CurrentTimeSwitch, 5);
        f.Command1->click();
    }
}

TEST_F(TimeSwitchDialog, ViewDrawsTheUnsavedEntries) {
    // Monday to Monday, 08:00 to 09:00, draws the single block seen at opening. The contact placed
    // below is a normally-closed one, and it must tick the check box.
    bytes(1) = {0, 1, 1, 8, 0, 9, 0};
    placeContact(3, 6, model::kTimeSwitchClosed, 1);
    frmTimeswitchBlock& f = open(1);
    EXPECT_TRUE(f.Check1->isChecked());
    EXPECT_EQ(shownBlocks(*f.Picture1), 1);
    // Entry 2 makes Wednesday the last day. 22:00 to 06:00 then gives an evening block on each of
    // three days and a morning block on the day after each.
    choose(f.Combo2, 2);
    setTimes(f, "22", "00", "06", "00");
    f.Command3->click();
    EXPECT_EQ(shownBlocks(*f.Picture1), 6) << "three evenings and three mornings";
    EXPECT_EQ(bytes(1), (Bytes{0, 1, 1, 8, 0, 9, 0})) << "View stores nothing";
}

class TimeSwitchBesideARun : public TimeSwitchDialog {
  protected:
    // The flag has to be set before a test opens the dialog, whose buttons and frames differ
    // beside a run.
    void SetUp() override {
        TimeSwitchDialog::SetUp();
        runtime::runState().SimulationRunning = true;
    }
    // Restores the real clock here and not at the end of a test, so that a fake one cannot leak
    // into later tests when an assertion ends a test early.
    void TearDown() override {
        platform::useRealClock();
        TimeSwitchDialog::TearDown();
    }
};

TEST_F(TimeSwitchBesideARun, UpdateEnablingFollowsTheTimesAndTheDays) {
    model::program().ControllerModel = 8;
    bytes(0) = {0, 1, 1, 8, 0, 9, 0};
    frmTimeswitchBlock& f = open(0);
    EXPECT_EQ(f.Command2->text(), "&Update");
    EXPECT_FALSE(f.Command2->isEnabled());
    EXPECT_FALSE(f.Combo3->isEnabled());
    EXPECT_TRUE(f.clock_running->isVisibleTo(&f));
    EXPECT_FALSE(f.Frame4->isVisibleTo(&f));
    EXPECT_TRUE(f.Picture1->markersShown);
    // Four zero times leave Update disabled even though they were typed. One minute in the off
    // time is enough to enable it.
    setTimes(f, "0", "0", "0", "0");
    EXPECT_FALSE(f.Command2->isEnabled());
    type(f.Text4, "1");
    EXPECT_TRUE(f.Command2->isEnabled());
    // The times go back to zero, the state in which Update was disabled above, so the day click
    // has to enable it by itself.
    setTimes(f, "0", "0", "0", "0");
    f.chkSelectEndDay[1]->click();
    EXPECT_TRUE(f.Command2->isEnabled()) << "a weekday click always enables Update";
    type(f.Text3, "12");
    f.Command2->click();
    // The off mask was Monday, 1, and gains Tuesday, 2, which makes 3. Update stores the bytes but
    // leaves the dialog open, where OK without a run closes it.
    EXPECT_EQ(bytes(0), (Bytes{0, 1, 3, 0, 0, 12, 0}));
    EXPECT_TRUE(editor::currentBlocks().TimeSwitchFormOpen);
}

TEST_F(TimeSwitchBesideARun, ALockedBlockKeepsItsTimesAndListsButNotItsWeekdays) {
    model::program().ControllerModel = 8;
    // The 2 in the first byte is the lock bit.
    bytes(3) = {2, 1, 1, 8, 0, 9, 0};
    frmTimeswitchBlock& f = open(3);
    // The list's type is spelled out because the controls belong to different classes, and no
    // common element type could be deduced from them.
    for (QWidget* w : std::initializer_list<QWidget*>{f.Text1, f.Text2, f.Text3, f.Text4, f.Combo1, f.Combo2,
                                                      f.Command3, f.Option1[0], f.Option1[1]})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f.chkStartDay[2]->isEnabled());
    f.chkStartDay[2]->click();
    EXPECT_TRUE(f.Command2->isEnabled());
}

TEST_F(TimeSwitchBesideARun, TheMarkersAndTheOutputFollowTheClockAndTheRun) {
    // Set before the dialog opens, so the markers have one known time throughout the test.
    platform::setFakeClock(QDateTime(QDate(2026, 12, 27), QTime(14, 30, 10)));
    frmTimeswitchBlock& f = open(5);
    // Time-switch results start at position 136 of the element states, so block 5 is at 141. The
    // test writes the result itself, as no scan is running here.
    runtime::runState().ElementState[136 + 5] = 1;
    ASSERT_TRUE(blocks::RefreshTimeSwitchDialog());
    EXPECT_EQ(f.Label6->text(), "Output: Active");
    // 14:30 is minute 870, which stands at 4687.25 twips.
    EXPECT_FLOAT_EQ(float(f.Picture1->Line2[0].x1), 870 * (5772.0f / 1440) + 1200);
    EXPECT_DOUBLE_EQ(f.Picture1->Line2[3].y1, 720 + 240 * 6) << "27 December 2026 is a Sunday";
    // The clock has not moved, so this second refresh shows that the label follows the block's
    // stored result and not the time.
    runtime::runState().ElementState[136 + 5] = 0;
    ASSERT_TRUE(blocks::RefreshTimeSwitchDialog());
    EXPECT_EQ(f.Label6->text(), "Output: Not Active");
}

} // namespace
