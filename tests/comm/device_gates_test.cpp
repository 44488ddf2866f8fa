// The device gates and the configuration block transfer against the emulator: the expansion check's
// message, the mode commands with the frame's commands held back meanwhile, and the block read and
// written in either byte order and either form.
#include "comm/comm_settings.h"
#include "comm/config_transfer.h"
#include "comm/device_gates.h"
#include "comm/link.h"
#include "device_operation_fixture.h"
#include "model/program_model.h"
#include "platform/screen_pointer.h"
#include "support/program_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace comm;
using devicetest::frameNames;
using linktest::Bytes;
using linktest::EmulatorTransport;
using model::program;

// Each test runs once for each transport. The ones that loop over rows call SetUp and TearDown
// themselves, so that a row starts without the state of the one before.
class DeviceGates : public devicetest::DeviceOperationTest,
                    public testing::WithParamInterface<EmulatorTransport> {
  protected:
    void SetUp() override {
        devicetest::DeviceOperationTest::SetUp();
        // The program is shared state, so modules marked as used by one row would otherwise count
        // in the next.
        program() = testsupport::clearedProgram();
    }
    // The port is closed again once the emulator is attached, so the operation under test has to
    // bring up the link itself.
    testsupport::ControllerEmulator& controllerOnLink() {
        auto& emulator = open(GetParam());
        CloseCommPort();
        return emulator;
    }
};

TEST_P(DeviceGates, ExpansionCheckNamesEveryMissingModuleInOneMessage) {
    // The enabled byte holds the modules in its lowest three bits. 0xF8 has the other five set and
    // these three clear, so modules A and C must be reported missing although the byte is not
    // zero. B is clear too, but the program does not use it and it is not named.
    struct Case {
        const char* name;
        std::array<int16_t, 3> used;
        uint8_t enabled;
        QString message; // empty: the check passes without a message
    };
    const std::vector<Case> cases = {
        {"no module used", {0, 0, 0}, 0x00, {}},
        {"every used module enabled", {1, 0, 1}, 0x05, {}},
        {"A and C missing",
         {1, 0, 1},
         0xF8,
         QStringLiteral(
             "Extension module A is not selected in device.\r\nExtension module C is not selected in "
             "device.")},
        {"only B missing", {1, 1, 0}, 0x01, QStringLiteral("Extension module B is not selected in device.")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto& emulator = controllerOnLink();
        // Byte 4 of the eight-byte block is the one that holds the expansion modules.
        emulator.controller.configuration = Bytes{0, 0, 0, 0, row.enabled, 0, 0, 0};
        program().ExpansionPresent = row.used;
        testsupport::ScriptedBoxes boxes;
        if (!row.message.isEmpty())
            boxes.answer(platform::vbOK);

        // The result and the message go together: the check returns true exactly when no box is
        // due.
        EXPECT_EQ(CheckExtensionModules(), row.message.isEmpty());

        EXPECT_EQ(boxes.prompts(), row.message.isEmpty() ? std::vector<QString>{} : std::vector{row.message});
        // The same frames are expected in each row, so the controller is asked even when the
        // program uses no module.
        EXPECT_EQ(frameNames(emulator), (std::vector<std::string>{"T", "T", "read4/0", "read4/4"}));
        TearDown();
    }
}

TEST_P(DeviceGates, ModeCommandsHoldTheMainCommandsBackWhileTheyRun) {
    auto& emulator = controllerOnLink();
    std::vector<std::string> calls;
    DeviceOperationLinks& links = deviceOperationLinks();
    // These callbacks and the emulator's handler below write to the same list, which puts user
    // interface steps and wire traffic in one order.
    links.UpdateUndoRedoCommands = [&](bool on) { calls.push_back(on ? "undo on" : "undo off"); };
    links.EnableMainCommands = [&](bool on) { calls.push_back(on ? "main on" : "main off"); };
    links.DisableSimulationEnd = [&] { calls.push_back("stop item off"); };
    // This handler replaces the emulator's own handling of the write, so it has to set the mode
    // itself. Byte 6 of the request carries the mode, 3 for stop and 1 for run, and the reply
    // repeats the first six bytes.
    emulator.setAreaWriteHandler(9, [&](const Bytes& q) -> std::optional<Bytes> {
        calls.push_back(q[6] == 3 ? "stop sent" : "run sent");
        emulator.controller.runMode = q[6];
        return Bytes(q.begin(), q.begin() + 6);
    });

    EXPECT_TRUE(StopDevice());
    EXPECT_EQ(emulator.controller.runMode, 3);
    EXPECT_TRUE(RunDevice());
    EXPECT_EQ(emulator.controller.runMode, 1);

    // The commands must be off before the request leaves and back on only after the reply.
    // Otherwise the user could start a second operation while the first one is using the link.
    const std::vector<std::string> once = {"undo off", "main off", "stop item off"};
    std::vector<std::string> expected = once;
    expected.insert(expected.end(), {"stop sent", "undo on", "main on"});
    expected.insert(expected.end(), once.begin(), once.end());
    expected.insert(expected.end(), {"run sent", "undo on", "main on"});
    EXPECT_EQ(calls, expected);
}

TEST_P(DeviceGates, ConfigurationBlockKeepsThePasswordInEitherByteOrderAndForm) {
    // The same password 1234 is 04 D2 on the wire with the swap and D2 04 without it. The long
    // form also carries 5678 = 0x162E in bytes 6 and 7.
    struct Case {
        const char* name;
        uint8_t modelCode;
        bool swap;
        Bytes wire;
        int16_t password1, password2;
    };
    const std::vector<Case> cases = {
        {"short form, swapped", 1, true, {0x04, 0xD2, 2, 1, 0xC1, 7, 7, 7}, 1234, 0},
        {"short form, unswapped", 1, false, {0xD2, 0x04, 2, 1, 0xC1, 7, 7, 7}, 1234, 0},
        {"long form, swapped", 9, true, {0x04, 0xD2, 2, 1, 0x81, 5, 0x16, 0x2E, 2, 8, 8}, 1234, 5678},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto& emulator = controllerOnLink();
        emulator.controller.modelCode = row.modelCode;
        emulator.controller.configuration = row.wire;
        commSettings().ConfigByteOrderFlag = row.swap;
        ConfigShort cfg8;
        ConfigLong cfg11;
        // Copies of the fresh records serve to show that a read fills only the record of the
        // controller's form.
        const ConfigShort untouched8 = cfg8;
        const ConfigLong untouched11 = cfg11;

        // True reads the block from the controller into the record, false writes it back. The type
        // read first decides which of the two records is used.
        ASSERT_TRUE(TransferDeviceConfiguration(cfg8, true, cfg11));
        if (row.modelCode >= 8) {
            EXPECT_EQ(cfg11.Password1, row.password1);
            EXPECT_EQ(cfg11.Password2, row.password2);
            EXPECT_EQ(cfg8, untouched8);
        } else {
            EXPECT_EQ(cfg8.Password1, row.password1);
            EXPECT_EQ(cfg11, untouched11);
        }
        // Written twice, the block reaches the controller as it came both times.
        for (int write = 0; write < 2; ++write) {
            // The controller's block is zeroed first, so a match can come only from this write.
            // The second pass catches a write that leaves the password swapped in the caller's
            // record: 1234 would then go out in the reverse order.
            emulator.controller.configuration.assign(row.wire.size(), 0);
            ASSERT_TRUE(TransferDeviceConfiguration(cfg8, false, cfg11));
            EXPECT_EQ(emulator.controller.configuration, row.wire) << "write " << write + 1;
        }
        TearDown();
    }
}

TEST_P(DeviceGates, ConfigurationBlockWithoutAnAnswerToTheTypeQuerySendsNoBlockRequest) {
    auto& emulator = controllerOnLink();
    emulator.setFaultAlways(testsupport::Fault::Silence);
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK).answer(platform::vbOK);
    ConfigShort cfg8;
    ConfigLong cfg11;

    EXPECT_FALSE(TransferDeviceConfiguration(cfg8, true, cfg11));

    // Three unanswered type queries end the transfer. Without the type the length of the block is
    // unknown, so no block request may follow.
    EXPECT_EQ(frameNames(emulator), (std::vector<std::string>{"T", "T", "T"}));
    // The failure path must also take the hourglass down, or the pointer would stay busy.
    EXPECT_FALSE(platform::hourglassShown());
}

// The generator names each instance after its transport, so a failed test shows which link it ran
// on.
INSTANTIATE_TEST_SUITE_P(Links, DeviceGates, testing::Values(EmulatorTransport::Pty, EmulatorTransport::Tcp),
                         [](const auto& info) { return std::string(linktest::transportName(info.param)); });

} // namespace
