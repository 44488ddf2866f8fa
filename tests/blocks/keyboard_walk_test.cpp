// The block dialogs opened from the ladder and worked with the keyboard alone: Tab and Shift+Tab go from
// control to control (the timer's mode grid and the dialogs' lists are one stop each), the arrow keys
// choose in a list, a grid or a Locked pair, Enter is OK, Esc is Cancel and F1 opens the dialog's page.
// Each walk ends with what the block holds afterwards.
#include "dialogs_in_frame_fixture.h"

#include "blocks/analog_dialog.h"
#include "blocks/analog_scaling_dialog.h"
#include "blocks/compare_dialog.h"
#include "blocks/counter_dialog.h"
#include "blocks/hour_meter_dialog.h"
#include "blocks/number_box.h"
#include "blocks/time_switch_dialog.h"
#include "blocks/timer_dialog.h"
#include "model/block_fields.h"
#include "support/help_requests.h"
#include "support/keyboard_walk.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace laddertest;
using testsupport::becomesActive, testsupport::focused, testsupport::keep, testsupport::press,
    testsupport::tabRound, testsupport::tabTo, testsupport::typeKeys;
using Bytes = std::vector<uint8_t>;

template <typename Table> Bytes bytesOf(const Table& table, std::size_t block) {
    return Bytes(table[block].begin(), table[block].end());
}

enum Line { kTimerLine, kCounterLine, kCompareLine, kAnalogLine, kTimeSwitchLine, kHourMeterLine };

// Block 1 of every kind as the first contact of its line, on a DC model that takes analog blocks.
model::ProgramData programOfEveryBlock() {
    model::ProgramData p = testsupport::clearedProgram();
    p.ControllerModel = 1;
    const int16_t contacts[] = {model::kTimerT,  model::kCounterC,   model::kCompareP,
                                model::kAnalogA, model::kTimeSwitch, model::kHourMeterH};
    for (int line = kTimerLine; line <= kHourMeterLine; ++line) {
        p.LadderGrid[std::size_t(line * model::kCellsPerLine)] = contacts[line];
        p.LadderGrid[std::size_t(line * model::kCellsPerLine + 1)] = model::kOperandBase;
    }
    p.CompareParams[0] = {0x09, 0, 0, 1, 2, 5, 0}; // P1 compares C1 with the reference 125
    return p;
}

class KeyboardWalk : public blocktest::BlockDialogsInFrame {
  protected:
    void SetUp() override { startWithProgram(programOfEveryBlock(), "walk.h53"); }

    // The line's dialog opened from the ladder; `walk` works it while it shows. Returns whether the walk
    // left the dialog closed.
    bool walk(int line, const std::function<void(QDialog&)>& keys) {
        bool closed = false;
        testsupport::ScriptedModals modals;
        modals.then([&](QDialog& dialog) {
            EXPECT_TRUE(becomesActive(dialog));
            keys(dialog);
            closed = static_cast<blocks::BlockDialogFrame&>(dialog).unloaded();
            if (!closed)
                dialog.reject();
            return int(QDialog::Rejected);
        });
        QWidget* cell = ladder().Lab_contact[std::size_t(3 * line)];
        QTest::mouseClick(cell, Qt::LeftButton);
        QTest::mouseDClick(cell, Qt::LeftButton);
        EXPECT_EQ(modals.shown().size(), 1u);
        return closed;
    }
};

// Tab went round inside the mode grid, each press moving its row: the mode changed and the set points
// were reset behind the user's back.
TEST_F(KeyboardWalk, TabPassesTheTimersModeGridAsOneStopWithoutChangingTheMode) {
    int gridStopsForward = 0, gridStopsBackward = 0;
    int rowAfterTheRounds = 0;
    EXPECT_TRUE(walk(kTimerLine, [&](QDialog& d) {
        auto& f = dynamic_cast<blocks::timer_form&>(d);
        ASSERT_TRUE(tabTo(f.Text1[0]));
        typeKeys("12.5");
        ASSERT_TRUE(tabTo(f.Text2));
        for (int i = 0; i < 8; ++i)
            press(Qt::Key_Tab);
        keep(d, "timer-after-eight-tabs.png");
        for (bool backwards : {false, true}) {
            ASSERT_TRUE(tabTo(f.Text2));
            int& stops = backwards ? gridStopsBackward : gridStopsForward;
            for (QWidget* w : tabRound(backwards))
                stops += w == f.gd1;
        }
        rowAfterTheRounds = f.gd1->currentRow();
        ASSERT_TRUE(tabTo(f.Command3));
        press(Qt::Key_Space);
    }));
    EXPECT_EQ(gridStopsForward, 1);
    EXPECT_EQ(gridStopsBackward, 1);
    EXPECT_EQ(rowAfterTheRounds, 1) << "the mode stays On-Delay";
    const auto& t = program().TimerParams[0];
    EXPECT_EQ(t[model::TimerField::Mode], 0);
    EXPECT_EQ(Bytes(t.begin() + model::TimerField::SetPoint1, t.begin() + model::TimerField::SetPoint1 + 4),
              (Bytes{0, 1, 2, 5}));
}

// The lists dropped every key with a text, Tab, Enter and Esc among them: the focus stayed in the list
// and neither OK nor Cancel could be reached.
TEST_F(KeyboardWalk, TheAnalogAndTimeSwitchListsLetTabEnterAndEscThrough) {
    struct Case {
        const char* name;
        int line;
        std::function<QComboBox*(QDialog&)> list;
        int downs; // presses of Down that reach an entry the dialog accepts
        Qt::Key closeWith;
        bool stores;
    };
    using blocks::analog_form, blocks::frmTimeswitchBlock;
    const Case cases[] = {
        {"analog F1, Enter", kAnalogLine, [](QDialog& d) { return dynamic_cast<analog_form&>(d).Combo1; }, 1,
         Qt::Key_Return, true},
        {"analog OP, Esc", kAnalogLine, [](QDialog& d) { return dynamic_cast<analog_form&>(d).Combo3; }, 1,
         Qt::Key_Escape, false},
        {"analog F2, Enter", kAnalogLine, [](QDialog& d) { return dynamic_cast<analog_form&>(d).Combo2; }, 2,
         Qt::Key_Return, true},
        {"time switch From, Esc", kTimeSwitchLine,
         [](QDialog& d) { return dynamic_cast<frmTimeswitchBlock&>(d).Combo1; }, 1, Qt::Key_Escape, false},
        {"time switch To, Enter", kTimeSwitchLine,
         [](QDialog& d) { return dynamic_cast<frmTimeswitchBlock&>(d).Combo2; }, 1, Qt::Key_Return, true},
    };
    const model::ProgramData opened = program();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program() = opened;
        if (c.line == kTimeSwitchLine)
            program().TimeSwitchParams[0] = {0x01, 1, 5, 7, 30, 18, 5};
        const model::ProgramData before = program();
        QWidget* afterTab = nullptr;
        QWidget* afterBacktab = nullptr;
        int chosen = -1;
        const bool closed = walk(c.line, [&](QDialog& d) {
            QComboBox* list = c.list(d);
            ASSERT_TRUE(tabTo(list));
            const int shown = list->currentIndex();
            typeKeys("V2");
            EXPECT_EQ(list->currentIndex(), shown) << "a typed character chooses nothing";
            for (int i = 0; i < c.downs; ++i)
                press(Qt::Key_Down);
            chosen = list->currentIndex();
            EXPECT_NE(chosen, shown) << "the arrow keys choose";
            press(Qt::Key_Tab);
            afterTab = focused();
            keep(d, (std::string("list-") + std::to_string(&c - cases) + "-tabbed-out.png").c_str());
            press(Qt::Key_Backtab);
            afterBacktab = focused();
            press(c.closeWith);
        });
        EXPECT_NE(afterTab, afterBacktab) << "Tab left the list";
        EXPECT_TRUE(closed) << "Enter and Esc close the dialog from the list";
        if (!c.stores) {
            EXPECT_EQ(bytesOf(program().AnalogParams, 0), bytesOf(before.AnalogParams, 0));
            EXPECT_EQ(bytesOf(program().TimeSwitchParams, 0), bytesOf(before.TimeSwitchParams, 0));
        } else if (c.line == kAnalogLine) {
            EXPECT_NE(bytesOf(program().AnalogParams, 0), bytesOf(before.AnalogParams, 0));
        } else {
            EXPECT_EQ(program().TimeSwitchParams[0][model::TimeSwitchField::OffDays], chosen + 1);
        }
    }
}

// Every block dialog filled and closed from the keyboard, with what each stores.
TEST_F(KeyboardWalk, EveryBlockDialogIsFilledAndClosedWithTheKeyboardAlone) {
    // Timer: the mode by the arrow keys in the grid, both set points, Locked by the arrow keys, a comment,
    // F1 on the way, Shift+Tab back to the first set point, Enter.
    testsupport::HelpRequests help;
    EXPECT_TRUE(walk(kTimerLine, [&](QDialog& d) {
        auto& f = dynamic_cast<blocks::timer_form&>(d);
        ASSERT_TRUE(tabTo(f.gd1));
        for (int i = 0; i < 3; ++i)
            press(Qt::Key_Down);
        ASSERT_TRUE(tabTo(f.Text1[0]));
        typeKeys("12.5");
        ASSERT_TRUE(tabTo(f.Text1[5]));
        typeKeys("3");
        ASSERT_TRUE(tabTo(f.Option1[0]));
        press(Qt::Key_Space);
        EXPECT_TRUE(f.Option1[0]->isChecked());
        ASSERT_TRUE(tabTo(f.Text2));
        typeKeys("Pump, A&B");
        press(Qt::Key_F1);
        EXPECT_FALSE(f.unloaded());
        ASSERT_TRUE(tabTo(f.Text1[0], true));
        keep(d, "timer-walked.png");
        press(Qt::Key_Return);
    }));
    EXPECT_TRUE(help.onlyAskedFor(70));
    EXPECT_TRUE(help.otherBoxes.empty());
    EXPECT_EQ(bytesOf(program().TimerParams, 0), (Bytes{0x01 | 0x02, 0, 3, 0, 1, 2, 5, 0, 0, 3, 0}));
    EXPECT_EQ(program().Comments.TimerComments[0], "Pump AB");

    EXPECT_TRUE(walk(kCounterLine, [&](QDialog& d) {
        auto& f = dynamic_cast<blocks::counter_form&>(d);
        ASSERT_TRUE(tabTo(f.Text1));
        typeKeys("321");
        press(Qt::Key_Return);
    }));
    const auto& counter = program().CounterParams[0];
    EXPECT_EQ(Bytes(counter.begin() + 1, counter.begin() + 6), (Bytes{0, 0, 3, 2, 1}));

    EXPECT_TRUE(walk(kCompareLine, [&](QDialog& d) {
        auto& f = dynamic_cast<blocks::compare_form&>(d);
        ASSERT_TRUE(tabTo(f.Text2));
        typeKeys("300");
        press(Qt::Key_Return);
    }));
    const auto& compare = program().CompareParams[0];
    EXPECT_EQ(Bytes(compare.begin() + 1, compare.begin() + 6), (Bytes{0, 0, 3, 0, 0}));

    // Analog: F1 = V2 and OP = "<" by the arrow keys, a negative reference.
    EXPECT_TRUE(walk(kAnalogLine, [&](QDialog& d) {
        auto& f = dynamic_cast<blocks::analog_form&>(d);
        ASSERT_TRUE(tabTo(f.Combo1));
        press(Qt::Key_Down);
        ASSERT_TRUE(tabTo(f.Combo3));
        press(Qt::Key_Down);
        ASSERT_TRUE(tabTo(f.Text1));
        typeKeys("-100");
        press(Qt::Key_Return);
    }));
    EXPECT_EQ(bytesOf(program().AnalogParams, 0), (Bytes{0x01, 0, 100, 1 * 2 + 8 * 16, 1, 45}));

    // Time switch: From Monday, To Friday by the arrow keys, the four times, the chart viewed.
    EXPECT_TRUE(walk(kTimeSwitchLine, [&](QDialog& d) {
        auto& f = dynamic_cast<blocks::frmTimeswitchBlock&>(d);
        ASSERT_TRUE(tabTo(f.Combo1));
        press(Qt::Key_Down);
        ASSERT_TRUE(tabTo(f.Combo2));
        for (int i = 0; i < 5; ++i)
            press(Qt::Key_Down);
        for (auto [box, text] : {std::pair{f.Text1, "7"}, std::pair{f.Text2, "30"}, std::pair{f.Text3, "18"},
                                 std::pair{f.Text4, "5"}}) {
            ASSERT_TRUE(tabTo(box));
            typeKeys(text);
        }
        // Enter on View draws the chart; the dialog stays open.
        ASSERT_TRUE(tabTo(f.Command3));
        press(Qt::Key_Return);
        EXPECT_FALSE(f.unloaded());
        keep(d, "time-switch-viewed.png");
        ASSERT_TRUE(tabTo(f.Text4, true));
        press(Qt::Key_Return);
    }));
    EXPECT_EQ(bytesOf(program().TimeSwitchParams, 0), (Bytes{0x01, 1, 5, 7, 30, 18, 5}));

    EXPECT_TRUE(walk(kHourMeterLine, [&](QDialog& d) {
        auto& f = dynamic_cast<blocks::HourMeterFrm&>(d);
        ASSERT_TRUE(tabTo(f.Text1[0]));
        typeKeys("42");
        press(Qt::Key_Return);
    }));
    const auto& meter = program().HourMeterParams[0];
    EXPECT_EQ(Bytes(meter.begin() + 1, meter.begin() + 6), (Bytes{0, 4, 2, 0, 0})) << "042.00 counts of 36 s";

    // Esc after an edit: the dialog closes and the block keeps what it held.
    const Bytes timerBefore = bytesOf(program().TimerParams, 0);
    EXPECT_TRUE(walk(kTimerLine, [&](QDialog& d) {
        auto& f = dynamic_cast<blocks::timer_form&>(d);
        ASSERT_TRUE(tabTo(f.Text1[0]));
        typeKeys("99");
        press(Qt::Key_Escape);
    }));
    EXPECT_EQ(bytesOf(program().TimerParams, 0), timerBefore);
}

// Enter on a button that has the focus presses that button, as Space does: Cancel drops the edit, OK
// stores it. Enter in a box stays OK's.
TEST_F(KeyboardWalk, EnterOnAFocusedButtonPressesThatButton) {
    using namespace blocks;
    struct Row {
        const char* dialog;
        int line;
        std::function<QLineEdit*(QDialog&)> box;
        const char* typed;
        std::function<Bytes()> stored;
    };
    const auto frameOf = [](QDialog& d) -> BlockDialogFrame& { return dynamic_cast<BlockDialogFrame&>(d); };
    const Row rows[] = {
        {"timer", kTimerLine, [](QDialog& d) -> QLineEdit* { return dynamic_cast<timer_form&>(d).Text1[0]; },
         "12.5", [] { return bytesOf(program().TimerParams, 0); }},
        {"counter", kCounterLine,
         [](QDialog& d) -> QLineEdit* { return dynamic_cast<counter_form&>(d).Text1; }, "321",
         [] { return bytesOf(program().CounterParams, 0); }},
        {"compare", kCompareLine,
         [](QDialog& d) -> QLineEdit* { return dynamic_cast<compare_form&>(d).Text2; }, "300",
         [] { return bytesOf(program().CompareParams, 0); }},
        {"analog", kAnalogLine, [](QDialog& d) -> QLineEdit* { return dynamic_cast<analog_form&>(d).Text1; },
         "-100", [] { return bytesOf(program().AnalogParams, 0); }},
        {"time switch", kTimeSwitchLine,
         [](QDialog& d) -> QLineEdit* { return dynamic_cast<frmTimeswitchBlock&>(d).Text2; }, "15",
         [] { return bytesOf(program().TimeSwitchParams, 0); }},
        {"hour meter", kHourMeterLine,
         [](QDialog& d) -> QLineEdit* { return dynamic_cast<HourMeterFrm&>(d).Text1[0]; }, "42",
         [] { return bytesOf(program().HourMeterParams, 0); }},
    };
    program().TimeSwitchParams[0] = {0x01, 1, 5, 7, 30, 18, 5};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dialog);
        const Bytes before = row.stored();
        for (const auto& [button, key] :
             {std::pair{"cancel", Qt::Key_Return}, std::pair{"ok", Qt::Key_Space},
              std::pair{"cancel", Qt::Key_Enter}, std::pair{"ok", Qt::Key_Return}}) {
            SCOPED_TRACE(std::string(button) + " by key " + std::to_string(key));
            const Bytes shown = row.stored();
            EXPECT_TRUE(walk(row.line, [&](QDialog& d) {
                ASSERT_TRUE(tabTo(row.box(d)));
                typeKeys(row.typed);
                ASSERT_TRUE(
                    tabTo(std::string(button) == "ok" ? frameOf(d).okButton : frameOf(d).cancelButton));
                press(key);
            }));
            if (std::string(button) == "ok")
                EXPECT_NE(row.stored(), before);
            else
                EXPECT_EQ(row.stored(), shown);
        }
    }
}

// The scaling dialog from the Analog menu: module A's page chosen on its tab with the arrow keys, a
// maximum typed, Enter stores it.
TEST_F(KeyboardWalk, TheScalingDialogIsFilledAndClosedWithTheKeyboardAlone) {
    program().ExpansionPresent = {-1, -1, -1};
    bool closed = false;
    testsupport::ScriptedModals modals;
    modals.then([&](QDialog& dialog) {
        EXPECT_TRUE(becomesActive(dialog));
        auto& f = dynamic_cast<blocks::frmAnalogScaling&>(dialog);
        EXPECT_TRUE(tabTo(f.tabModule));
        press(Qt::Key_Right);
        EXPECT_TRUE(tabTo(f.txtMax[2]));
        typeKeys("500");
        press(Qt::Key_Return);
        closed = !f.isVisible();
        return f.result();
    });
    frame().item("mnuAnalogScalingConfig")->trigger();
    EXPECT_TRUE(closed);
    const auto& v3 = program().AnalogScalingParams[2];
    EXPECT_EQ(Bytes(v3.begin() + model::AnalogScalingField::Maximum,
                    v3.begin() + model::AnalogScalingField::Maximum + 5),
              (Bytes{0, 0, 5, 0, 0}));
}

} // namespace
