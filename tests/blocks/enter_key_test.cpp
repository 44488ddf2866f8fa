// Enter typed in a box of a parameter dialog presses its default button: OK opened from the ladder, Update
// beside a PC run started from the Simulation menu. Each dialog is driven twice on the same edit, once with
// a click on the button and once with Enter in the box, and the two must leave the same bytes.
#include "dialogs_in_frame_fixture.h"

#include "blocks/analog_dialog.h"
#include "blocks/analog_scaling_dialog.h"
#include "blocks/block_dialogs.h"
#include "blocks/compare_dialog.h"
#include "blocks/counter_dialog.h"
#include "blocks/hour_meter_dialog.h"
#include "blocks/number_box.h"
#include "blocks/time_switch_dialog.h"
#include "blocks/timer_dialog.h"
#include "editor/current_blocks.h"
#include "model/program_file.h"
#include "platform/host.h"
#include "runtime/run_state.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

using namespace laddertest;
using Bytes = std::vector<uint8_t>;

// The parameter tables have rows of different lengths, so a block is copied into a vector that can
// hold any of them. Being a copy, it keeps the old bytes when the program is edited or restored
// later.
template <typename Table> Bytes bytesOf(const Table& table, std::size_t block) {
    return Bytes(table[block].begin(), table[block].end());
}

// One dialog: the ladder line whose contact opens it, the box a user types into, the button Enter stands
// for, and the bytes of the block it edits.
struct DialogRow {
    // The box, the button and the bytes are functions because the dialog does not exist when the
    // table is built, and the bytes must be read at the moment of the call. The form name doubles
    // as the object name by which an open dialog is found.
    const char* formName;
    int line;
    std::function<QLineEdit*(QDialog&)> box;
    const char* typed;
    std::function<QPushButton*(QDialog&)> button;
    std::function<Bytes()> stored;
};

// The cast is to a reference, so a dialog of the wrong type throws std::bad_cast at once instead
// of giving a null pointer that would fail later.
template <typename D> D& as(QDialog& dialog) {
    return dynamic_cast<D&>(dialog);
}

const std::vector<DialogRow>& dialogRows() {
    using namespace blocks;
    // The line numbers tie this table to dialogsProgram, which places the contacts in the same
    // order; a new row needs its line there as well. Each typed value must differ from the stored
    // one, or the tests could not tell a store from no store.
    static const std::vector<DialogRow> rows = {
        {"timer_form", 0, [](QDialog& d) -> QLineEdit* { return as<timer_form>(d).Text1[0]; }, "12.5",
         [](QDialog& d) { return as<timer_form>(d).Command3; },
         [] { return bytesOf(program().TimerParams, 0); }},
        {"counter_form", 1, [](QDialog& d) -> QLineEdit* { return as<counter_form>(d).Text1; }, "321",
         [](QDialog& d) { return as<counter_form>(d).Command2; },
         [] { return bytesOf(program().CounterParams, 0); }},
        {"compare_form", 2, [](QDialog& d) -> QLineEdit* { return as<compare_form>(d).Text2; }, "300",
         [](QDialog& d) { return as<compare_form>(d).Command1[0]; },
         [] { return bytesOf(program().CompareParams, 0); }},
        {"analog_form", 3, [](QDialog& d) -> QLineEdit* { return as<analog_form>(d).Text1; }, "-100",
         [](QDialog& d) { return as<analog_form>(d).Command2; },
         [] { return bytesOf(program().AnalogParams, 0); }},
        {"frmTimeswitchBlock", 4, [](QDialog& d) -> QLineEdit* { return as<frmTimeswitchBlock>(d).Text2; },
         "15", [](QDialog& d) { return as<frmTimeswitchBlock>(d).Command2; },
         [] { return bytesOf(program().TimeSwitchParams, 0); }},
        {"HourMeterFrm", 5, [](QDialog& d) -> QLineEdit* { return as<HourMeterFrm>(d).Text1[0]; }, "42",
         [](QDialog& d) { return as<HourMeterFrm>(d).Command3; },
         [] { return bytesOf(program().HourMeterParams, 0); }},
    };
    return rows;
}

void placeLine(model::ProgramData& p, int line, int16_t contact, int16_t function, int16_t coil,
               int coilOperand) {
    auto at = [&](int column, int16_t value) { p.LadderGrid[std::size_t(line * 12 + column)] = value; };
    at(0, contact), at(1, model::kOperandBase);
    for (int column = 2; column < 9; ++column)
        at(column, model::kJoiningLink);
    at(9, function), at(10, coil), at(11, int16_t(model::kOperandBase + coilOperand));
}

// Blocks that the dialogs' checks and the run take as they stand: P1 compares C1 with a reference, the
// time switch has its days.
void setRunnableBlocks(model::ProgramData& p) {
    p.TimerParams[0] = {0x01, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    // 0x09 is the used bit plus the reference bit, so this block compares C1 with 00125. The
    // reference has to be in use here, because the test types into its box, which the dialog shows
    // just for that choice.
    p.CompareParams[0] = {0x09, 0, 0, 1, 2, 5, 0};
    p.AnalogParams[0] = {0x03, 0, 250, 128, 3, 45};
    p.TimeSwitchParams[0] = {0x01, 1, 5, 7, 30, 16, 45};
}

// Line n (0 to 5): the contact of the row's block 1 drives the relay M(n+1); below them I1 triggers T1, I1
// counts C1 and I1 enables H1, so that the program runs.
model::ProgramData dialogsProgram() {
    model::ProgramData p = testsupport::clearedProgram();
    p.ControllerModel = 1; // a DC model, which takes analog blocks
    // The order must match the line numbers in dialogRows: index 0 is the timer contact that opens
    // timer_form, and index 5 the hour meter contact that opens HourMeterFrm.
    const int16_t contacts[] = {model::kTimerT,  model::kCounterC,   model::kCompareP,
                                model::kAnalogA, model::kTimeSwitch, model::kHourMeterH};
    for (int line = 0; line < 6; ++line)
        placeLine(p, line, contacts[line], model::kCoilStateChange, model::kAuxRelayM, line);
    placeLine(p, 6, model::kInputI, model::kCoilTrigger, model::kTimerT, 0);
    placeLine(p, 7, model::kInputI, model::kCoilCount, model::kCounterC, 0);
    placeLine(p, 8, model::kInputI, model::kCoilEnable, model::kHourMeterH, 0);
    setRunnableBlocks(p);
    return p;
}

// The box gets the focus before the text, as it would from a user. Inserting over the full
// selection replaces the old text, so the typed value is not added to the digits already there.
void typeInto(QLineEdit& box, const char* text) {
    box.setFocus();
    box.selectAll();
    box.insert(QString::fromLatin1(text));
}

void pressEnterIn(QLineEdit& box) {
    // The key goes to the box and not to the button. Qt passes a Return that the box leaves
    // unhandled up to the dialog, which then presses its default button, and that route is what
    // these tests cover.
    QTest::keyClick(&box, Qt::Key_Return);
}

enum class Press { Button, EnterInTheBox };

class EnterInABlockDialog : public blocktest::BlockDialogsInFrame {
  protected:
    // startWithProgram runs the base class's set-up itself, so it is not called a second time
    // here.
    void SetUp() override { startWithProgram(dialogsProgram(), "dialogs.h53"); }

    QWidget* contact(int line) { return ladder().Lab_contact[std::size_t(3 * line)]; }
    void doubleClick(QWidget* cell) {
        QTest::mouseClick(cell, Qt::LeftButton);
        QTest::mouseDClick(cell, Qt::LeftButton);
    }

    // The row's dialog opened modally from the ladder, the edit typed and the button pressed one way.
    // Returns whether the dialog had closed when its modal loop ended.
    bool editOutsideARun(const DialogRow& row, Press press) {
        bool closed = false;
        // The script must be in place before the double click, because the dialog runs modally
        // inside that call. The edit happens in the callback, and by the time doubleClick returns
        // the dialog has been dealt with.
        testsupport::ScriptedModals modals;
        modals.then([&](QDialog& dialog) {
            dialog.show();
            QLineEdit* box = row.box(dialog);
            typeInto(*box, row.typed);
            if (press == Press::Button)
                row.button(dialog)->click();
            else
                pressEnterIn(*box);
            // This is read before the reject below, which would close the dialog in any case and
            // hide that the button or the key had failed to do so.
            closed = static_cast<blocks::BlockDialogFrame&>(dialog).unloaded();
            if (!closed)
                dialog.reject();
            return int(QDialog::Accepted);
        });
        doubleClick(contact(row.line));
        EXPECT_EQ(modals.shown(), std::vector<QString>{row.formName});
        return closed;
    }
};

TEST_F(EnterInABlockDialog, EnterInTheBoxStoresAndClosesAsOkDoes) {
    // The whole program is kept, not just one block, because OK also runs the program check.
    // Restoring it between the two passes lets Enter start from the same bytes as the click did.
    const model::ProgramData opened = program();
    for (const DialogRow& row : dialogRows()) {
        SCOPED_TRACE(row.formName);
        const Bytes before = row.stored();
        EXPECT_TRUE(editOutsideARun(row, Press::Button));
        const Bytes byOk = row.stored();
        // Without this, two passes that both stored nothing would agree with each other and the
        // comparison below would prove nothing.
        ASSERT_NE(byOk, before) << "the edit is one that OK stores";
        program() = opened;
        EXPECT_TRUE(editOutsideARun(row, Press::EnterInTheBox)) << "Enter closed the dialog";
        EXPECT_EQ(row.stored(), byOk);
        EXPECT_TRUE(model::ProgramModified());
        program() = opened;
    }
}

TEST_F(EnterInABlockDialog, EnterRunsOksChecksAndKeepsTheDialogOpenOnARefusal) {
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    const Bytes before = bytesOf(program().CounterParams, 0);
    testsupport::ScriptedModals modals;
    bool openAfterEnter = false;
    modals.then([&](QDialog& dialog) {
        dialog.show();
        auto& f = dynamic_cast<blocks::counter_form&>(dialog);
        typeInto(*f.Text1, "77");
        // 42951 is one above the limit for one unit at position 0, so OK's check must refuse it.
        // The 77 typed before it is a valid edit, and the unchanged bytes show that it was not
        // stored on its own.
        typeInto(*f.txtNumOfPulse, "42951");
        pressEnterIn(*f.txtNumOfPulse);
        // Noted before the Cancel click on the next line, since afterwards the dialog is closed
        // whatever Enter did.
        openAfterEnter = !f.unloaded();
        f.Command1->click();
        return int(QDialog::Rejected);
    });
    doubleClick(contact(1));
    ASSERT_EQ(boxes.prompts().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].startsWith("For Desired Display Unit value One"));
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(bytesOf(program().CounterParams, 0), before);
}

TEST_F(EnterInABlockDialog, EnterInTheScalingDialogStoresAsOkDoes) {
    // This is set before the copy is taken, so restoring the copy between the passes keeps it and
    // the second pass opens the dialog under the same conditions.
    program().ExpansionPresent = {-1, -1, -1};
    const model::ProgramData opened = program();
    auto edit = [&](Press press) {
        bool closed = false;
        testsupport::ScriptedModals modals;
        modals.then([&](QDialog& dialog) {
            dialog.show();
            auto& f = dynamic_cast<blocks::frmAnalogScaling&>(dialog);
            typeInto(*f.txtMax[2], "500");
            if (press == Press::Button)
                f.btnOk->click();
            else
                pressEnterIn(*f.txtMax[2]);
            closed = !f.isVisible();
            // The dialog's own result is handed back, so the menu action that opened it sees what
            // the button or the key set and not a value chosen by the test.
            return f.result();
        });
        frame().item("mnuAnalogScalingConfig")->trigger();
        return closed;
    };
    EXPECT_TRUE(edit(Press::Button));
    const Bytes byOk = bytesOf(program().AnalogScalingParams, 2);
    ASSERT_NE(byOk, bytesOf(opened.AnalogScalingParams, 2));
    program() = opened;
    EXPECT_TRUE(edit(Press::EnterInTheBox));
    EXPECT_EQ(bytesOf(program().AnalogScalingParams, 2), byOk);
}

// Beside a run the dialog is modeless: Enter is Update, which stores and leaves the dialog open.
TEST_F(EnterInABlockDialog, BesideAPcRunEnterInTheBoxUpdatesAsTheButtonDoes) {
    // The edits are made inside a timer callback while the run is going on, so their results are
    // collected here and checked once the run has ended.
    struct Seen {
        Bytes before, byButton, byEnter;
        bool openedBesideTheRun = false, openAfterButton = false, openAfterEnter = false;
    };
    std::vector<Seen> seen(dialogRows().size());
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If the steps never reach the Stop action, clearing the flag ends the run after 20 seconds,
    // so the test fails instead of hanging. A single-shot timer is inactive once it has fired,
    // which is how the check after the run tells the two endings apart.
    QObject::connect(&watchdog, &QTimer::timeout, [] { runtime::runState().SimulationRunning = false; });
    watchdog.start(20000);

    auto openBesideTheRun = [&](const DialogRow& row) -> QDialog* {
        doubleClick(contact(row.line));
        // Beside a run the double click returns with the dialog still open, so the dialog is
        // looked up by its object name. The visibility test passes over a form that exists but is
        // not on screen.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(row.formName) && w->isVisible())
                return qobject_cast<QDialog*>(w);
        return nullptr;
    };
    auto edit = [&](const DialogRow& row, Press press, bool& openAfter) {
        QDialog* dialog = openBesideTheRun(row);
        if (!dialog)
            return false;
        QLineEdit* box = row.box(*dialog);
        typeInto(*box, row.typed);
        if (press == Press::Button)
            row.button(*dialog)->click();
        else
            pressEnterIn(*box);
        openAfter = dialog->isVisible() && !static_cast<blocks::BlockDialogFrame*>(dialog)->unloaded();
        return true;
    };
    std::size_t next = 0;
    QTimer step;
    // The run holds the thread from its menu action until it ends, so the test can act only from
    // timer events handled meanwhile. One tick does one row with both passes, and the tick after
    // the last row stops the run.
    QObject::connect(&step, &QTimer::timeout, [&] {
        if (next == dialogRows().size()) {
            step.stop();
            frame().item("mnuSimulationEnd")->trigger();
            return;
        }
        const DialogRow& row = dialogRows()[next];
        // The index moves on before the edit, so a row that leaves the callback early through the
        // ASSERT is not driven again.
        Seen& s = seen[next++];
        s.before = row.stored();
        const model::ProgramData beforeTheEdit = program();
        s.openedBesideTheRun = edit(row, Press::Button, s.openAfterButton);
        s.byButton = row.stored();
        // The dialog stays open after Update, so it is unloaded before the bytes are put back. The
        // second pass then opens a new one that loads the restored block and not the texts left by
        // the first.
        blocks::UnloadAllBlockDialogs();
        program() = beforeTheEdit;
        ASSERT_EQ(row.stored(), s.before);
        edit(row, Press::EnterInTheBox, s.openAfterEnter);
        s.byEnter = row.stored();
        blocks::UnloadAllBlockDialogs();
    });
    // The timer has to be started first, because the next line does not return until the run is
    // over.
    step.start(60);
    frame().item("mnuSimulateWithPC")->trigger();
    EXPECT_TRUE(watchdog.isActive()) << "the run ended by the watchdog, not by Stop";
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(dialogRows()[i].formName);
        // A dialog that never opened would leave its bytes unchanged in both passes, and they
        // would compare as equal; this stops on the real cause first.
        ASSERT_TRUE(seen[i].openedBesideTheRun);
        EXPECT_NE(seen[i].byButton, seen[i].before) << "the edit is one that Update stores";
        EXPECT_TRUE(seen[i].openAfterButton);
        EXPECT_EQ(seen[i].byEnter, seen[i].byButton);
        EXPECT_TRUE(seen[i].openAfterEnter) << "Update leaves the dialog open";
    }
}

} // namespace
