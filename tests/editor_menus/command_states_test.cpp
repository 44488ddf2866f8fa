// The frame's command states: Cut, Copy and Paste with their buttons, and the switch between editing and a
// running simulation or device operation.
#include "editor_menus/command_states.h"

#include "editor/ladder_window.h"
#include "model/app_state.h"
#include "runtime/run_state.h"
#include "shell/frm_main.h"

#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The functions under test take no frame argument, so each test builds its own frmMain and
// publishes it through model::MainWindow() before calling them.
class CommandStates : public testing::Test {
  protected:
    void SetUp() override {
        frame = std::make_unique<frmMain>();
        model::MainWindow() = frame.get();
    }
    void TearDown() override {
        frame.reset();
        // The run state is shared by the whole program, and one test leaves SimulationRunning set.
        // Without this reset the clipboard commands would stay off in whichever test came next.
        runtime::runState() = runtime::RunState{};
    }

    bool itemEnabled(const char* name) const { return frame->item(QString::fromLatin1(name))->isEnabled(); }
    bool buttonEnabled(const char* key) const {
        return frame->toolbarButton(QString::fromLatin1(key))->isEnabled();
    }
    void expectClipboard(bool enabled) const {
        for (const char* name : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste"})
            EXPECT_EQ(itemEnabled(name), enabled) << name;
        for (const char* key : {"Cut", "Copy", "Paste"})
            EXPECT_EQ(buttonEnabled(key), enabled) << key;
    }

    std::unique_ptr<frmMain> frame;
};

TEST_F(CommandStates, ClipboardCommandsAndTheirButtonsMoveTogether) {
    struct Case {
        const char* name;
        bool running;
        bool argument;
        bool expected;
    };
    const Case cases[] = {
        {"enabled while editing", false, true, true},
        {"disabled while editing", false, false, false},
        {"a run keeps them off", true, true, false},
        {"off during a run", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needs SimulationRunning to be false: case three expects off, so this call must first
        // turn the commands on. The run flag is therefore raised only afterwards.
        editor_menus::EnableClipboardCommands(!c.expected); // start from the opposite state
        runtime::runState().SimulationRunning = c.running;
        editor_menus::EnableClipboardCommands(c.argument);
        expectClipboard(c.expected);
        // Left true, the flag would defeat the priming call of the next case: "off during a run"
        // would begin already off and prove nothing.
        runtime::runState().SimulationRunning = false;
    }
}

TEST_F(CommandStates, ClipboardToolTipsFollowTheCaptionsAsTheyStandWithoutTheirAccessKeys) {
    frame->item("mnuEditCut")->setText(QStringLiteral("Cu&t Line"));
    // A single ampersand marks the access key and is dropped, while a doubled one stands for a
    // real ampersand. Find is no clipboard command, yet the same call refreshes its tip.
    frame->item("mnuEditFind")->setText(QStringLiteral("&Find && Replace"));
    editor_menus::EnableClipboardCommands(true);
    EXPECT_EQ(frame->toolbarButton("Cut")->toolTip(), QStringLiteral("Cut Line"));
    EXPECT_EQ(frame->toolbarButton("Find")->toolTip(), QStringLiteral("Find & Replace"));
}

TEST_F(CommandStates, DisablingTheClipboardEmptiesTheCellItems) {
    // Shown first, so that finding them hidden later is the work of the disabling call. The
    // separator mnuEditBar3 is shown too, but it has to stay visible.
    for (QAction* item : frame->mnuEditProperties)
        item->setVisible(true);
    frame->item("mnuEditBar3")->setVisible(true);
    frame->item("mnuEditPaste")->setText(QStringLiteral("Co&lar"));
    editor_menus::EnableClipboardCommands(true);
    editor_menus::DisableClipboardCommands();
    expectClipboard(false);
    for (QAction* item : frame->mnuEditProperties)
        EXPECT_FALSE(item->isVisible()) << item->objectName().toStdString();
    EXPECT_TRUE(frame->item("mnuEditBar3")->isVisible());
    EXPECT_EQ(frame->toolbarButton("Paste")->toolTip(), QStringLiteral("Colar"));
}

// The items and buttons EnableMainCommands switches, and whether each follows the argument (true) or its
// negation (false).
struct Switched {
    // An object name for frame->item() in the first table, a key for frame->toolbarButton() in the
    // second.
    const char* name;
    bool followsArgument;
};
const Switched kMainItems[] = {
    {"mnuFileNew", true},
    {"mnuFileOpen", true},
    {"mnuFileSave", true},
    {"mnuFileSaveAs", true},
    {"mnuPrint", true},
    {"mnuFilePrintShort", true},
    {"mnuFilePrintDetail", true},
    {"mnuFileSend", true},
    {"mnuFileUpdateFirware", true},
    {"mnuPrintComments", true},
    {"mnuPrintParameters", true},
    {"mnuEditCut", true},
    {"mnuEditCopy", true},
    {"mnuEditPaste", true},
    {"mnuEditPrintFooter", true},
    {"mnuViewFuncSelector", true},
    {"mnuViewFullScreen", true},
    {"mnuViewErrors", true},
    {"mnuViewZKeys", false},
    {"mnuViewTextDisplay", false},
    {"mnuViewToolbar", true},
    {"mnuConfigModel", true},
    {"mnuConfigDeviceUtilities", true},
    {"mnuSimulateWithPC", true},
    {"mnuSimulateWithPLC", true},
    {"mnuSimulationEnd", false},
    {"mnuTransferProg", true},
    {"mnuTransferDeviceClock", true},
    {"mnuOptionCommPort", true},
    {"mnuOptionDevSim", true},
    {"mnuOptionUSBDrv", true},
};
const Switched kMainButtons[] = {
    {"New", true},
    {"Open", true},
    {"Save", true},
    {"Print", true},
    {"Cut", true},
    {"Copy", true},
    {"Paste", true},
    {"SimulationWithPC", true},
    {"SimulationWithPLC", true},
    {"SimulationEnd", false},
    {"Transfer", true},
    {"ClockTransfer", true},
};

TEST_F(CommandStates, MainCommandsSwitchBetweenEditingAndBusy) {
    // Qt reports a hidden action as disabled, and some of these items are hidden until a model shows them.
    for (const Switched& s : kMainItems)
        frame->item(QString::fromLatin1(s.name))->setVisible(true);
    // The final false matters: whatever state the frame starts in, this order passes through both
    // changes, busy to editing and back.
    for (bool enabled : {false, true, false}) {
        SCOPED_TRACE(enabled ? "editing" : "busy");
        editor_menus::EnableMainCommands(enabled);
        // With enabled false, mnuSimulationEnd has followsArgument false as well; false == false
        // is true, so that item must be enabled while mnuFileNew is off.
        for (const Switched& s : kMainItems)
            EXPECT_EQ(itemEnabled(s.name), s.followsArgument == enabled) << s.name;
        for (const Switched& s : kMainButtons)
            EXPECT_EQ(buttonEnabled(s.name), s.followsArgument == enabled) << s.name;
    }
}

TEST_F(CommandStates, MainCommandsLeaveTheUnlistedOnesAlone) {
    const char* untouched[] = {"mnuEditUndo", "mnuEditRedo", "mnuEditFind", "mnuViewParameters",
                               "mnuFileExit"};
    // Each pass starts from the opposite of the argument it passes on, here off before the
    // enabling call. An item already in the state asked for would hide an unwanted switch.
    for (const char* name : untouched)
        frame->item(QString::fromLatin1(name))->setEnabled(false);
    editor_menus::EnableMainCommands(true);
    for (const char* name : untouched)
        EXPECT_FALSE(itemEnabled(name)) << name;
    for (const char* name : untouched)
        frame->item(QString::fromLatin1(name))->setEnabled(true);
    editor_menus::EnableMainCommands(false);
    for (const char* name : untouched)
        EXPECT_TRUE(itemEnabled(name)) << name;
}

TEST_F(CommandStates, EditingDuringARunKeepsTheClipboardOff) {
    // The run flag wins over the argument for the clipboard, though not for the whole call: New
    // still becomes enabled.
    runtime::runState().SimulationRunning = true;
    editor_menus::EnableMainCommands(true);
    expectClipboard(false);
    EXPECT_TRUE(itemEnabled("mnuFileNew"));
}

TEST_F(CommandStates, LineButtonsFollowUnlessThePrintFooterModeLasts) {
    auto ladder = std::make_unique<Form1>();
    // EnableMainCommands finds the line buttons through this shared pointer. The form belongs to
    // the test, so the pointer is cleared at the end, before the form is destroyed.
    editor::LadderWindow() = ladder.get();
    struct Case {
        const char* name;
        bool footerChecked;
        bool argument;
        bool expected; // every line button, starting from enabled
    };
    const Case cases[] = {
        {"busy disables them", false, false, false},
        {"editing enables them", false, true, true},
        {"footer mode leaves them", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the state the call should change: enabled for busy, disabled for editing.
        // The footer case starts enabled because its argument is false and the buttons must stay
        // as they are.
        for (QPushButton* button : ladder->Command2)
            button->setEnabled(!c.argument || c.footerChecked ? true : false);
        frame->item("mnuEditPrintFooter")->setChecked(c.footerChecked);
        editor_menus::EnableMainCommands(c.argument);
        for (QPushButton* button : ladder->Command2)
            EXPECT_EQ(button->isEnabled(), c.expected);
    }
    editor::LadderWindow() = nullptr;
}

} // namespace
