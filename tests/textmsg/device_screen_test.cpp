// The text-message window during a run: the Z keys and their element states, the Z-key mode, paging
// through the active messages, the return to the first message, keys from a connected controller and
// Shift+F5 ending the run.
#include "editor_fixture.h"

#include "comm/link_state.h"

#include <QGroupBox>
#include <QLabel>

using namespace textmsgtest;

namespace {

// Each test sets up the shared run, text and program state, calls open() and then calls the
// window's handlers directly. A timer's handler is called in place of its timeout, so no test
// waits for real time to pass.
class DeviceScreenTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Replaces the whole link state, so a CommAbortFlag raised by an earlier test does not
        // carry over into the next one.
        comm::linkState() = comm::LinkState{};
        runtime::runState().SimulationRunning = true;
        textmsg::textState().DeviceScreenChecked = true;
        // 32 is the blank character. Whatever title() does not write stays blank, which
        // shownTitle() and the untouched column 4 in the Shift+F5 test rely on.
        for (auto& message : model::program().TextMessageData)
            message.fill(32);
    }
    // Ties trigger block n to message n and sets its result to 1, so activate(8) makes the message
    // written by title(8, ...) an active one.
    void activate(int block) {
        auto& run = runtime::runState();
        run.TextTriggerSource[block] = uint8_t(block);
        run.Or3Result[block] = 1;
    }
    // Writes from column 0 and adds no terminator or padding, so a shorter title leaves the end of
    // a longer earlier one standing.
    void title(int message, const char* text) {
        for (int i = 0; text[i]; ++i)
            model::program().TextMessageData[message][i] = uint8_t(text[i]);
    }
    // For Z1 to Z3, key index k has its pressed state in slot 64 + k and its released state in
    // slot 68 + k; Z2 (k = 1) uses 65 and 69.
    int16_t state(int slot) const { return runtime::runState().ElementState[slot]; }
    QString shownTitle() const { return shownRow(0).trimmed(); }
};

TEST_F(DeviceScreenTest, TheWindowLoadsAsTheDeviceScreen) {
    open(0);
    EXPECT_TRUE(window->runMode());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Device Screen"));
    EXPECT_TRUE(window->frameCommandButtons->isHidden());
    EXPECT_FALSE(window->frameKeys->isHidden());
    EXPECT_TRUE(window->Command3->isHidden());
    EXPECT_FALSE(window->Picture1->isEnabled());
    EXPECT_FALSE(window->Timer1->isActive()) << "no cursor blinks on the device screen";
    // The other indexes are Z1 to Z4 (0 to 3) and ALT (5); the controller test checks those during
    // a device session.
    for (int i : {4, 6, 7})
        EXPECT_FALSE(window->ZKeyButton[i]->isEnabled()) << i;
}

TEST_F(DeviceScreenTest, ZKeysPressOnlyInTheZKeyModeAndAlwaysRelease) {
    open(0);
    window->ZKeyButton_MouseDown(0);
    EXPECT_EQ(state(64), 0) << "outside the Z-key mode Z1 does nothing";
    // A release with no press before it: slot 66 stays 0, yet slot 70 is still set to 1.
    window->ZKeyButton_MouseUp(2);
    EXPECT_EQ(state(66), 0);
    EXPECT_EQ(state(70), 1) << "a release writes the released states in either mode";
    EXPECT_EQ(window->picZKeys[2]->property("Picture").toString(), QStringLiteral("Z3 Unpressed"));

    window->ZKeyButton_MouseDown(5); // ALT
    EXPECT_TRUE(window->gblnAllowZKeys);
    EXPECT_FALSE(window->frameZKeysPics->isHidden());
    window->ZKeyButton_MouseDown(1);
    EXPECT_EQ(state(65), 1);
    EXPECT_EQ(state(69), 0);
    EXPECT_EQ(window->picZKeys[1]->property("Picture").toString(), QStringLiteral("Z2 Pressed"));
    EXPECT_TRUE(window->ZKeyTimer->isActive());

    window->ZKeyTimer_Timer(); // ten seconds after the press, the key still held
    EXPECT_FALSE(window->gblnAllowZKeys);
    EXPECT_TRUE(window->frameZKeysPics->isHidden());
    EXPECT_EQ(state(65), 1) << "leaving the mode does not release a held key";
    window->ZKeyButton_MouseUp(1);
    EXPECT_EQ(state(65), 0);
    EXPECT_EQ(state(69), 1);
}

// The higher message number comes first, so 8 is shown before 2. The keys and the timer only
// change the position or a flag; the next ShowTextMessages() brings the label and rows up to date,
// hence the call after each step.
TEST_F(DeviceScreenTest, Z2AndZ4PageThroughTheActiveMessages) {
    activate(2);
    activate(8);
    title(2, "THIRD");
    title(8, "NINTH");
    open(0);
    ASSERT_TRUE(window->ShowTextMessages());
    EXPECT_EQ(shownTitle(), QStringLiteral("NINTH"));
    window->ZKeyButton_MouseDown(1); // Z2 on the first message
    ASSERT_TRUE(window->ShowTextMessages());
    EXPECT_EQ(window->lblMessageNum->text(), QStringLiteral("Priority Message 1 of 2"));
    window->ZKeyButton_MouseDown(3); // Z4
    EXPECT_TRUE(window->TimerSoftTextBox->isActive());
    EXPECT_FALSE(textmsg::textState().TextDisplayTimeout);
    ASSERT_TRUE(window->ShowTextMessages());
    EXPECT_EQ(window->lblMessageNum->text(), QStringLiteral("Priority Message 2 of 2"));
    EXPECT_EQ(shownTitle(), QStringLiteral("THIRD"));
    // The position stops at the last message: with two active it stays at 2 and does not wrap to
    // 1.
    window->ZKeyButton_MouseDown(3); // Z4 on the last message
    ASSERT_TRUE(window->ShowTextMessages());
    EXPECT_EQ(window->lblMessageNum->text(), QStringLiteral("Priority Message 2 of 2"));

    window->TimerSoftTextBox_Timer(); // ten seconds after the last paging
    EXPECT_TRUE(textmsg::textState().TextDisplayTimeout);
    ASSERT_TRUE(window->ShowTextMessages());
    EXPECT_EQ(window->lblMessageNum->text(), QStringLiteral("Priority Message 1 of 2"));
    EXPECT_EQ(shownTitle(), QStringLiteral("NINTH"));
    EXPECT_FALSE(textmsg::textState().TextDisplayTimeout) << "the return to 1 restarts the timer";
}

TEST_F(DeviceScreenTest, TheScanRefreshesTheLoadedScreenAndEndsOnAMissingModule) {
    // This call has to come before open(), while no window exists; it must return true, since
    // false is the result that ends the run.
    EXPECT_TRUE(textmsg::EvaluateSoftTextBlocks::ShowTextMessages()) << "no window, nothing to refresh";
    activate(0);
    title(0, "LEVEL");
    open(0);
    EXPECT_TRUE(textmsg::EvaluateSoftTextBlocks::ShowTextMessages());
    EXPECT_EQ(shownTitle(), QStringLiteral("LEVEL"));
    auto& message = model::program().TextMessageData[0];
    message[12] = 96;
    message[13] = 4;
    message[14] = 7; // V7 on module C, which the program does not have
    message[15] = 32;
    testsupport::ScriptedBoxes boxes;
    // The answer is queued first because the box appears inside the call below. Comparing the
    // whole list of prompts also proves that only one box came up.
    boxes.answer(platform::vbOK);
    EXPECT_FALSE(textmsg::EvaluateSoftTextBlocks::ShowTextMessages());
    EXPECT_EQ(boxes.prompts(), std::vector<QString>({QStringLiteral("Extension module C is not selected.")}));
}

// A run shows one scan per picture the screen shows; the scans in between leave the screen as it is, and
// the next shown scan brings it up to date.
TEST_F(DeviceScreenTest, AScanTheRunDoesNotShowLeavesTheScreenAsItIs) {
    activate(0);
    title(0, "LEVEL");
    open(0);
    ASSERT_TRUE(textmsg::EvaluateSoftTextBlocks::ShowTextMessages());
    ASSERT_EQ(shownTitle(), QStringLiteral("LEVEL"));
    // The trailing blank overwrites the last letter of LEVEL; without it the row would read PUMPL.
    title(0, "PUMP ");
    runtime::runState().ScanShown = false;
    // A scan that is not shown still returns true, so skipping the refresh does not count as a
    // failure.
    EXPECT_TRUE(textmsg::EvaluateSoftTextBlocks::ShowTextMessages());
    EXPECT_EQ(shownTitle(), QStringLiteral("LEVEL"));
    runtime::runState().ScanShown = true;
    EXPECT_TRUE(textmsg::EvaluateSoftTextBlocks::ShowTextMessages());
    EXPECT_EQ(shownTitle(), QStringLiteral("PUMP"));
}

TEST_F(DeviceScreenTest, WithoutTheCheckMarkTheScreenStays) {
    activate(0);
    title(0, "HELLO");
    open(0);
    // Cleared only after open(), so the window exists and the empty row comes from the missing
    // check mark alone.
    textmsg::textState().DeviceScreenChecked = false;
    ASSERT_TRUE(window->ShowTextMessages());
    EXPECT_TRUE(shownTitle().isEmpty());
}

TEST_F(DeviceScreenTest, ControllerKeysActOnTheirChangesOnly) {
    runtime::runState().DeviceSessionActive = true;
    // Three messages are needed to expose a repeated page: if every pass with Z4 held paged, the
    // position would go on from 2 to 3.
    activate(1);
    activate(4);
    activate(9);
    open(0);
    for (int i : {0, 1, 2, 3, 5})
        EXPECT_FALSE(window->ZKeyButton[i]->isEnabled()) << i;
    ASSERT_TRUE(window->ShowTextMessages());
    // Each pass reports all eight keys, as the exchange with the controller does.
    auto pass = [&](uint8_t keyBits) {
        // Bit k stands for key k. For the Z4 mask, 8, only k = 3 reports 1 and the other seven
        // report 0.
        for (int16_t k = 0; k < 8; ++k)
            window->MirrorDeviceKey(k, (keyBits >> k) & 1);
    };
    const uint8_t z4 = 1 << 3, alt = 1 << 5, z1 = 1 << 0;
    pass(z4);
    pass(z4);
    pass(z4);
    EXPECT_EQ(window->deviceScreen().ScrollValue, 2) << "a held Z4 pages once";
    pass(0);
    pass(alt);
    // If ALT acted on every pass, this second one would switch the mode off again.
    pass(alt);
    EXPECT_TRUE(window->gblnAllowZKeys) << "a held ALT toggles once";
    // ALT stays held and so does not toggle, which leaves the mode on for the new Z1 press to
    // count.
    pass(alt | z1);
    EXPECT_EQ(state(64), 1);
    // Dropping the Z1 bit while ALT stays down is a release of Z1 alone, so slots 64 and 68 swap
    // values.
    pass(alt);
    EXPECT_EQ(state(64), 0);
    EXPECT_EQ(state(68), 1);
}

TEST_F(DeviceScreenTest, ShiftF5EndsTheRunAndNoOtherKeyActs) {
    title(0, "KEEP");
    activate(0);
    open(0);
    ASSERT_TRUE(window->ShowTextMessages());
    type(QStringLiteral("xy"));
    key(Qt::Key_Backspace);
    key(Qt::Key_Left);
    // F5 without Shift must leave the run going; the same key with the modifier ends it below.
    key(Qt::Key_F5);
    key(Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible()) << "Esc does not close the device screen";
    EXPECT_TRUE(runtime::runState().SimulationRunning);
    EXPECT_EQ(shownTitle(), QStringLiteral("KEEP"));
    // Column 4 is the first after KEEP and still holds the blank from SetUp(), so the typed keys
    // did not reach the program data there.
    EXPECT_EQ(model::program().TextMessageData[0][4], 32);
    key(Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_FALSE(runtime::runState().SimulationRunning);
    EXPECT_TRUE(comm::linkState().CommAbortFlag);
}

TEST_F(DeviceScreenTest, TheKeyPanelButtonHidesAndShowsThePanel) {
    open(0);
    const int full = window->width();
    window->HideKeyWndButton->click();
    EXPECT_EQ(window->HideKeyWndButton->text(), QStringLiteral(">>"));
    EXPECT_LT(window->width(), full);
    // Being narrower is not enough: the window must end at or before the panel's left edge, so
    // that no strip of the panel remains visible.
    EXPECT_LE(window->width(), window->frameKeys->x());
    window->HideKeyWndButton->click();
    EXPECT_EQ(window->HideKeyWndButton->text(), QStringLiteral("<<"));
    // QRect::right() is x + width - 1, so a panel at x = 400 that is 100 wide gives 499.
    EXPECT_GE(window->width(), window->frameKeys->geometry().right());
}

} // namespace
