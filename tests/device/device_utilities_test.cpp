// The Device Utilities windows against the controller emulator, driven through their buttons: which window
// a program model opens and how it is arranged, Start and Stop, and Set Mode with every check that may
// refuse it coming before the stop command.
#include "../comm/device_operation_fixture.h"
#include "comm/comm_settings.h"
#include "comm/link.h"
#include "device/device_utilities.h"
#include "model/program_model.h"
#include "platform/forms.h"
#include "platform/screen_pointer.h"
#include "support/program_fixtures.h"

#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using devicetest::add;
using devicetest::frameNames;
using linktest::Bytes;
using linktest::EmulatorTransport;
using model::program;
using Names = std::vector<std::string>;

using devicetest::kLeaveRunMode;
// Prompts are compared as whole strings, so the trailing space is part of the expected text.
const QString kBacklightSet = QStringLiteral("Backlight mode has been set successfully. ");

// Runs each test against an emulated controller on the link named by the test parameter. Tests
// with a table of rows call SetUp and TearDown themselves for each row, on top of the calls
// GoogleTest makes, so both must bear being repeated.
class DeviceUtilities : public devicetest::DeviceWindowTest {
  protected:
    void TearDown() override {
        // The window goes first, so it never outlives what the base fixture takes down. Resetting
        // an already empty pointer does nothing, which the repeated calls rely on.
        window.reset();
        devicetest::DeviceOperationTest::TearDown();
    }
    // Prepares the emulator and then builds the window. The password bytes 0x04 0xD2 are 4 * 256 +
    // 210 = 1234, byte 2 holds the protection flag and byte 3 the backlight mode. Model codes from
    // 8 up get the 11-byte block, lower ones 8 bytes. A test that needs the other window class
    // replaces the window afterwards.
    testsupport::ControllerEmulator& controllerOnLink(uint8_t modelCode) {
        auto& emulator = emulatorOnLink();
        emulator.controller.modelCode = modelCode;
        // Password 1234 (big-endian on the wire), not enabled; backlight On; bytes the write must keep.
        emulator.controller.configuration = modelCode >= 8
                                                ? Bytes{0x04, 0xD2, 0x00, 1, 0xC2, 7, 0x11, 0x22, 0x02, 5, 6}
                                                : Bytes{0x04, 0xD2, 0x00, 1, 0xC2, 9, 9, 9};
        window = std::make_unique<device::frmDeviceUtilities_Other>();
        return emulator;
    }
    // True once an operation has given everything back: window and buttons enabled, hourglass
    // gone. Checked after refusals and failures as well, since those paths must restore the same
    // state.
    bool idle() const {
        return window->isEnabled() && window->Command3->isEnabled() && window->btnDeviceStop->isEnabled() &&
               !platform::hourglassShown();
    }
    std::unique_ptr<device::DeviceUtilitiesWindow> window;
};

TEST_P(DeviceUtilities, StartAndStopDetectTheControllerAndSendTheirCommand) {
    struct Case {
        const char* name;
        bool start;
        uint8_t before, after;
    };
    // Each row starts in the opposite run mode (1 running, 3 stopped), so a command that never
    // arrived would leave the old value and fail the check.
    for (const Case& row : {Case{"Stop", false, 1, 3}, Case{"Start", true, 3, 1}}) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto& emulator = controllerOnLink(1);
        emulator.controller.runMode = row.before;
        testsupport::ScriptedBoxes boxes;

        (row.start ? window->btnDeviceStart : window->btnDeviceStop)->click();

        EXPECT_EQ(frameNames(emulator), (Names{"ping@254", row.start ? "run" : "stop"}));
        EXPECT_EQ(emulator.controller.runMode, row.after);
        EXPECT_TRUE(boxes.prompts().empty());
        EXPECT_TRUE(idle());
        TearDown();
    }
}

TEST_P(DeviceUtilities, StopWithoutAnAnsweringControllerSendsNoCommand) {
    auto& emulator = controllerOnLink(1);
    emulator.controller.address = 7; // the link asks 254 and 1: nobody answers
    // A serial link opens the communication error dialog; a TCP link shows its give-up message instead.
    testsupport::ScriptedModals modals;
    testsupport::ScriptedBoxes boxes;
    if (GetParam() == EmulatorTransport::Pty)
        modals.then(devicetest::pressInErrorDialog(&frmCommunicationErrorMsg::btCancel));
    else
        boxes.answer(platform::vbOK);

    window->btnDeviceStop->click();

    // The frames sent while looking for a controller are not fixed here; what matters is that no
    // stop command is among them.
    for (const std::string& name : frameNames(emulator))
        EXPECT_NE(name, "stop");
    EXPECT_EQ(emulator.controller.runMode, 1);
    // Pressing Cancel in the error dialog must not leave the cancel flag set once the operation is
    // over.
    EXPECT_FALSE(comm::linkState().CommCancelled);
    EXPECT_TRUE(idle());
}

// One row per way Set Mode can go: what the controller and the user bring, the requests in the frame log,
// the controller's state after and the messages.
TEST_P(DeviceUtilities, SetModeRefusesBeforeTheStopAndWritesOnlyTheBacklightByte) {
    struct Case {
        const char* name;
        uint8_t modelCode;
        bool protectedController;
        const char* typed; // nullptr: no prompt expected
        int answer;        // to leaving run mode; 0: the question must not come
        int16_t programModel;
        bool written;
        Names frames;
        std::vector<QString> messages;
    };
    // The requests up to the password decision. A wrong password ends the sequence here, so that
    // row expects open1 alone.
    Names open1 = {"ping@254", "T", "T", "T", "T", "read4/0", "read4/4"};
    // One more request after the password is accepted and before the user is asked anything. The
    // controller without a display is refused at this point, so its row has no question about
    // leaving run mode.
    Names typeCheck = {"T"};
    // The stop comes first, and the block is read again before it is written.
    Names writeShort = {"stop", "T", "T", "read4/0", "read4/4", "T", "T", "write4/4"};
    // Strings the request groups together into the flat list that the frame log is compared with.
    auto join = [](std::initializer_list<Names> parts) {
        Names all;
        for (const Names& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const std::vector<Case> cases = {
        {"unprotected, Yes",
         1,
         false,
         nullptr,
         platform::vbYes,
         1,
         true,
         join({open1, typeCheck, writeShort}),
         {kLeaveRunMode, kBacklightSet}},
        {"protected, right password",
         1,
         true,
         "1234",
         platform::vbYes,
         1,
         true,
         join({open1, typeCheck, writeShort}),
         {kLeaveRunMode, kBacklightSet}},
        {"protected, wrong password",
         1,
         true,
         "4321",
         0,
         1,
         false,
         open1,
         {QStringLiteral("Invalid password. ")}},
        {"No to leaving run mode",
         1,
         false,
         nullptr,
         platform::vbNo,
         1,
         false,
         join({open1, typeCheck}),
         {kLeaveRunMode}},
        {"controller without display",
         2,
         false,
         nullptr,
         0,
         1,
         false,
         join({open1, typeCheck}),
         {QStringLiteral("Please select proper model from 'Configuration -> PLC Model' menu")}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        program().ControllerModel = row.programModel;
        auto& emulator = controllerOnLink(row.modelCode);
        // Turns protection on by setting byte 2. This has to precede the copy below, which is the
        // reference for the bytes that must stay unchanged.
        if (row.protectedController)
            emulator.controller.configuration[2] = 0x02;
        const Bytes before = emulator.controller.configuration;
        testsupport::ScriptedModals modals;
        if (row.typed)
            modals.then(devicetest::typePassword(row.typed));
        testsupport::ScriptedBoxes boxes;
        // Queues one answer for each expected message, in order. Rows that give 0 as the answer do
        // not list the question, so the 0 is never queued.
        for (const QString& m : row.messages)
            boxes.answer(m == kLeaveRunMode ? row.answer : platform::vbOK);
        // The block starts with backlight 1 and Off is stored as 2, so a successful write shows as
        // a change in byte 3 alone.
        window->optOff->setChecked(true);

        window->SetModeButton->click();

        EXPECT_EQ(frameNames(emulator), row.frames);
        EXPECT_EQ(boxes.prompts(), row.messages);
        EXPECT_EQ(modals.shown().size(), row.typed ? 1u : 0u);
        Bytes expected = before;
        if (row.written) {
            expected[3] = 2;
        }
        EXPECT_EQ(emulator.controller.configuration, expected);
        // After a successful write the controller stays stopped; a refusal leaves it running.
        EXPECT_EQ(emulator.controller.runMode, row.written ? 3 : 1);
        EXPECT_TRUE(idle());
        TearDown();
    }
}

// The window of the two-level program models sets the backlight of a controller of its own display group,
// in the long block; a controller without a display is refused before anything is stopped or written.
TEST_P(DeviceUtilities, SetModeOnTheTwoLevelModelsFollowsTheDisplayGroup) {
    struct Case {
        const char* name;
        uint8_t modelCode;
        bool written;
        std::vector<QString> messages;
    };
    const std::vector<Case> cases = {
        {"controller 9", 9, true, {kLeaveRunMode, kBacklightSet}},
        {"controller 11", 11, true, {kLeaveRunMode, kBacklightSet}},
        {"controller 13, no display",
         13,
         false,
         {QStringLiteral("Please select proper model from 'Configuration -> PLC Model' menu")}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        program().ControllerModel = 9;
        auto& emulator = controllerOnLink(row.modelCode);
        // Replaces the window that controllerOnLink built with the one for the two-level models.
        window = std::make_unique<device::frmDeviceUtilities>();
        const Bytes before = emulator.controller.configuration;
        testsupport::ScriptedBoxes boxes;
        for (const QString& m : row.messages)
            boxes.answer(m == kLeaveRunMode ? platform::vbYes : platform::vbOK);
        window->optOn->setChecked(true);
        // The mode is moved to 2 after the copy was taken, because On is stored as 1 and writing 1
        // over 1 would prove nothing. Byte 3 therefore ends as 1 when written and stays 2 when
        // refused.
        emulator.controller.configuration[3] = 2;

        window->SetModeButton->click();

        EXPECT_EQ(boxes.prompts(), row.messages);
        Bytes expected = before;
        expected[3] = row.written ? 1 : 2;
        EXPECT_EQ(emulator.controller.configuration, expected) << "only the backlight byte changes";
        EXPECT_EQ(emulator.controller.runMode, row.written ? 3 : 1);
        // Rows that write pass at once. For a refused row, no frame may be the stop command or
        // have a name beginning with write.
        for (const std::string& name : frameNames(emulator))
            EXPECT_TRUE(row.written || (name != "stop" && name.rfind("write", 0) != 0)) << name;
        EXPECT_TRUE(idle());
        TearDown();
    }
}

TEST_P(DeviceUtilities, TheWindowRefusesToCloseWhileAnOperationRuns) {
    auto& emulator = controllerOnLink(1);
    // Starts as true so that the test also fails if the handler below never runs.
    bool closedMidway = true;
    // Runs while the window is still waiting for the reply to its stop command, and tries both
    // ways of closing it. The handler then takes the new run mode from byte 6 and answers with the
    // first six bytes of the request, so the operation can finish normally.
    emulator.setAreaWriteHandler(9, [&](const Bytes& q) -> std::optional<Bytes> {
        window->reject();
        window->close();
        closedMidway = !window->isVisible();
        emulator.controller.runMode = q[6];
        return Bytes(q.begin(), q.begin() + 6);
    });
    // The window must be shown first, otherwise isVisible would be false whether or not it had
    // closed.
    window->show();

    window->btnDeviceStop->click();

    EXPECT_FALSE(closedMidway);
    EXPECT_EQ(emulator.controller.runMode, 3);
    // With the operation over, the same window closes normally, so the refusal was only temporary.
    window->Command3->click();
    EXPECT_FALSE(window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Links, DeviceUtilities,
                         testing::Values(EmulatorTransport::Pty, EmulatorTransport::Tcp));

// Which window a program model opens, and the place of the device section without a display.
TEST(DeviceUtilitiesWindows, ProgramModelChoosesTheWindowAndItsArrangement) {
    testsupport::ScriptedModals modals;
    std::vector<QString> widths;
    for (const int16_t model : {9, 1, 3}) {
        program().ControllerModel = model;
        // Queued before the window opens and run while it is shown. It captures the loop variable
        // by reference, so it has to be used up within the same pass.
        modals.then([&](QDialog& d) {
            // Model 9 opens the other class, so the cast gives null and only the OptAuto check
            // below applies to it.
            if (auto* other = dynamic_cast<device::frmDeviceUtilities_Other*>(&d)) {
                const bool led = model == 3;
                EXPECT_EQ(other->SetModeButton->isVisibleTo(other), !led);
                const platform::TwipsRect stop = platform::geometryTwips(*other->btnDeviceStop);
                EXPECT_DOUBLE_EQ(stop.left, led ? 4560 : 6840);
                // The window ends 600 twips to the right of the Stop button, so it narrows when
                // the section moves left from 6840 to 4560. The tolerance of 15 twips is one pixel
                // at 96 dpi.
                EXPECT_NEAR(platform::geometryTwips(*other).width, stop.left + stop.width + 600, 15);
            }
            EXPECT_TRUE(dynamic_cast<device::DeviceUtilitiesWindow&>(d).OptAuto->isChecked());
            return int(QDialog::Rejected);
        });
        device::ShowDeviceUtilities(nullptr);
    }
    EXPECT_EQ(modals.shown(), (std::vector<QString>{QStringLiteral("frmDeviceUtilities"),
                                                    QStringLiteral("frmDeviceUtilities_Other"),
                                                    QStringLiteral("frmDeviceUtilities_Other")}));
}

} // namespace
