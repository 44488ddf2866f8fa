// The timer dialog opened the way a user opens it: the program started from the command line, a
// double-click on a timer in the ladder window, modal while editing and modeless beside a run; its store
// survives File > Save and File > Open.
#include "dialogs_in_frame_fixture.h"

#include "blocks/block_dialogs.h"
#include "blocks/number_box.h"
#include "blocks/timer_dialog.h"
#include "editor/current_blocks.h"
#include "model/program_file.h"
#include "model/window_links.h"
#include "platform/host.h"
#include "shell/frm_main.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace laddertest;
using blocktest::type;
using blocks::timer_form;

// Line 0: I1 drives T3's trigger coil; line 1: T5's contact drives Q1, and I2 its reset coil.
model::ProgramData timerProgram() {
    model::ProgramData p = testsupport::clearedProgram();
    auto at = [&p](int line, int column, int16_t value) { p.LadderGrid[line * 12 + column] = value; };
    at(0, 0, 73), at(0, 1, 210), at(0, 9, 84), at(0, 10, 84), at(0, 11, 212);
    at(1, 0, 84), at(1, 1, 214), at(1, 9, 148), at(1, 10, 81), at(1, 11, 210);
    at(2, 0, 73), at(2, 1, 211), at(2, 9, 82), at(2, 10, 84), at(2, 11, 214);
    for (int line = 0; line < 3; ++line)
        for (int column = 2; column < 9; ++column)
            if (p.LadderGrid[line * 12 + column] == model::kEmptyCell)
                at(line, column, 133);
    p.TimerParams[2] = {1, 0x00, 0, 0, 0, 5, 0, 0, 0, 0, 0};
    p.TimerParams[4] = {1, 0x01, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    return p;
}

class TimerDialogOpening : public blocktest::BlockDialogsInFrame {
  protected:
    void SetUp() override { startWithProgram(timerProgram(), "timers.h53"); }

    // A double-click on the coil of visible line `line`, or on the first contact of that line: the first
    // click selects the cell, the second opens its properties.
    static void doubleClick(QWidget* label) {
        QTest::mouseClick(label, Qt::LeftButton);
        QTest::mouseDClick(label, Qt::LeftButton);
    }
    static void doubleClickCoil(int line) { doubleClick(ladder().Lab_coil[std::size_t(line)]); }
    static void doubleClickContact(int line) { doubleClick(ladder().Lab_contact[std::size_t(3 * line)]); }

};

TEST_F(TimerDialogOpening, OutsideARunTheDialogIsModalOnTheElementsBlock) {
    testsupport::ScriptedModals modals;
    bool openWhileShown = false;
    modals.then([&](QDialog& dialog) {
        dialog.show();
        auto& f = static_cast<timer_form&>(dialog);
        openWhileShown = editor::currentBlocks().TimerFormOpen;
        EXPECT_EQ(f.Combo1->currentText(), "T3");
        EXPECT_EQ(f.Text1[0]->text(), "005.0");
        EXPECT_EQ(f.Command3->text(), "&OK");
        EXPECT_TRUE(f.Combo1->isEnabled());
        EXPECT_TRUE(f.timer_running->isHidden());
        f.Text1[0]->selectAll();
        f.Text1[0]->insert(QStringLiteral("7.5"));
        f.Command3->click();
        return int(QDialog::Accepted);
    });
    doubleClickCoil(0);
    EXPECT_EQ(modals.shown(), std::vector<QString>{QStringLiteral("timer_form")});
    EXPECT_TRUE(openWhileShown);
    EXPECT_FALSE(editor::currentBlocks().TimerFormOpen);
    EXPECT_EQ(blocks::OpenTimerDialog(), nullptr);
    EXPECT_EQ(program().TimerParams[2][5], 7);
    EXPECT_EQ(program().TimerParams[2][6], 5);
    EXPECT_TRUE(model::ProgramModified());
}

// How the dialog is shown, by the state of the run and what is already open. "line" is the visible line
// double-clicked: its coil (T3) or, with `contact`, its first contact (T5); -1 ends the run instead.
TEST_F(TimerDialogOpening, TheOpenerCases) {
    struct Row {
        const char* name;
        bool running;
        bool openedBefore; // a dialog on T3 is already open beside the run
        int line;
        bool contact;
        int modalShown;
        const char* shownBlock; // the open dialog afterwards, none for nullptr
    };
    const Row rows[] = {
        {"outside a run: modal, and gone once it closes", false, false, 0, false, 1, nullptr},
        {"during a run: modeless beside the run", true, false, 0, false, 0, "T3"},
        {"reopening on another timer loads that one afresh", true, true, 1, true, 0, "T5"},
        {"reopening on the same timer loads it afresh", true, true, 0, false, 0, "T3"},
        {"the end of the run unloads it", true, true, -1, false, 0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        runtime::runState().SimulationRunning = row.running;
        QPointer<timer_form> before;
        if (row.openedBefore) {
            doubleClickCoil(0);
            before = blocks::OpenTimerDialog();
            ASSERT_TRUE(before);
        }
        testsupport::ScriptedModals modals;
        bool modalWhileShown = false;
        if (row.modalShown)
            modals.then([&](QDialog& dialog) {
                dialog.show();
                modalWhileShown = editor::currentBlocks().TimerFormOpen && !dialog.isHidden();
                return int(QDialog::Rejected);
            });
        if (row.line < 0)
            model::windowLinks().UnloadAllBlockDialogs();
        else if (row.contact)
            doubleClickContact(row.line);
        else
            doubleClickCoil(row.line);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(int(modals.shown().size()), row.modalShown);
        EXPECT_EQ(modalWhileShown, row.modalShown == 1);
        EXPECT_FALSE(before) << "a dialog open before is unloaded and gone";
        timer_form* open = blocks::OpenTimerDialog();
        EXPECT_EQ(editor::currentBlocks().TimerFormOpen, open != nullptr);
        if (!row.shownBlock) {
            EXPECT_EQ(open, nullptr);
            continue;
        }
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->Combo1->currentText(), row.shownBlock);
        EXPECT_TRUE(open->isVisible());
        EXPECT_FALSE(open->isModal());
        EXPECT_EQ(open->parentWidget(), &frame());
        blocks::UnloadAllBlockDialogs();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Beside a run only Update stores: a reopening and the end of the run drop what was typed.
TEST_F(TimerDialogOpening, BesideARunOnlyUpdateStores) {
    runtime::runState().SimulationRunning = true;
    const testsupport::ScriptedModals noModalWindow;
    doubleClickCoil(0);
    timer_form* first = blocks::OpenTimerDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Command3->text(), "&Update");
    EXPECT_EQ(first->Command4->text(), "&Close");
    EXPECT_FALSE(first->Combo1->isEnabled());
    EXPECT_FALSE(first->Text2->isEnabled());
    EXPECT_FALSE(first->timer_running->isHidden());
    type(first->Text1[0], "9");
    doubleClickContact(1);
    EXPECT_EQ(program().TimerParams[2][5], 5) << "the reopening dropped the edit of T3";

    timer_form* second = blocks::OpenTimerDialog();
    ASSERT_NE(second, nullptr);
    type(second->Text1[1], "20");
    ASSERT_TRUE(second->Command3->isEnabled());
    second->Command3->click();
    EXPECT_EQ(program().TimerParams[4][5], 2);
    EXPECT_FLOAT_EQ(runtime::runState().TimerPreset1[4], 20.0f);
    EXPECT_EQ(blocks::OpenTimerDialog(), second) << "Update leaves the dialog open";

    type(second->Text1[1], "30");
    model::windowLinks().UnloadAllBlockDialogs();
    EXPECT_EQ(program().TimerParams[4][5], 2) << "the end of the run stores nothing";
    EXPECT_TRUE(model::windowLinks().RefreshBlockDialogs()) << "nothing is left to refresh";
}

TEST_F(TimerDialogOpening, TheStoredBytesSurviveSaveAndOpen) {
    testsupport::ScriptedModals modals;
    modals.then([](QDialog& dialog) {
        dialog.show();
        auto& f = static_cast<timer_form&>(dialog);
        f.gd1->setCurrentCell(4, 1);
        emit f.gd1->cellClicked(4, 1);
        f.Option2[1]->click();
        type(f.Text1[0], "02");
        type(f.Text1[1], "15");
        f.Option2[8]->click();
        type(f.Text1[5], "1");
        type(f.Text1[4], "5");
        f.Option1[0]->click();
        f.Text2->insert(QStringLiteral("Pump"));
        f.Command3->click();
        return int(QDialog::Accepted);
    });
    doubleClickCoil(0);
    const std::array<uint8_t, 11> stored = {0x03, 0x21, 3, 0, 2, 1, 5, 0, 1, 0, 5};
    ASSERT_EQ(program().TimerParams[2], stored);

    frame().item(QStringLiteral("mnuFileSave"))->trigger();
    ASSERT_FALSE(model::ProgramModified());
    frame().item(QStringLiteral("mnuFileNew"))->trigger();
    ASSERT_EQ(program().TimerParams[2], (std::array<uint8_t, 11>{}));
    testsupport::ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    frame().item(QStringLiteral("mnuFileOpen"))->trigger();
    EXPECT_EQ(program().TimerParams[2], stored);
    EXPECT_EQ(program().Comments.TimerComments[2], "Pump");
}

} // namespace
