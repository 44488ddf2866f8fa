// The detection against the emulator: the addresses it tries and in which order, the address it keeps
// and saves, and the communication error dialog with Try Again, Cancel and the Modbus ID scan.
#include "comm/comm_settings.h"
#include "comm/device_detection.h"
#include "device_operation_fixture.h"
#include "model/app_identity.h"

#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace comm;
using devicetest::frameNames;
using linktest::EmulatorTransport;
using Names = std::vector<std::string>;

// A file that cannot be opened gives an empty string, so a configuration that was not saved simply
// contains no ModbusID line.
QString savedConfig() {
    QFile file(model::ConfigFilePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

class DeviceDetection : public devicetest::DeviceOperationTest {};

// The pings are the full list of expected frames in order, so an extra attempt fails the test as
// surely as a missing one. The last field tells whether the address must appear in the
// configuration file.
struct AddressCase {
    const char* name;
    EmulatorTransport transport;
    uint8_t configured;
    uint8_t controllerAt;
    Names pings;
    bool saved;
};

// A silent address is pinged three times before the next one is tried, and the first answer ends
// the search. With the controller at 1 that makes three pings at 7, three at 254 and one at 1. An
// answer at the configured address changes nothing, so nothing is saved.
TEST_F(DeviceDetection, TriesTheConfiguredAddressThen254Then1AndSavesOnlyAnotherAddress) {
    const std::vector<AddressCase> cases = {
        {"configured address answers", EmulatorTransport::Pty, 7, 7, {"ping@7"}, false},
        {"controller at 254",
         EmulatorTransport::Pty,
         7,
         254,
         {"ping@7", "ping@7", "ping@7", "ping@254"},
         true},
        {"controller at 1",
         EmulatorTransport::Pty,
         7,
         1,
         {"ping@7", "ping@7", "ping@7", "ping@254", "ping@254", "ping@254", "ping@1"},
         true},
        {"controller at 254 over TCP",
         EmulatorTransport::Tcp,
         9,
         254,
         {"ping@9", "ping@9", "ping@9", "ping@254"},
         true},
    };
    for (const AddressCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The fixture is set up and torn down by hand around each row, in addition to the
        // framework's own calls, so both must bear being called repeatedly.
        SetUp();
        // Two rows end at address 254. Without this removal, the line saved by the earlier one
        // could pass for a save by the later one.
        QFile::remove(model::ConfigFilePath());
        auto& emulator = open(row.transport);
        emulator.controller.address = row.controllerAt;
        commSettings().ModbusId = row.configured;
        testsupport::ScriptedBoxes boxes;

        EXPECT_TRUE(DetectDeviceForOperation());

        EXPECT_EQ(frameNames(emulator), row.pings);
        EXPECT_EQ(commSettings().ModbusId, row.controllerAt);
        EXPECT_EQ(savedConfig().contains(QStringLiteral("ModbusID:= %1").arg(row.controllerAt)), row.saved);
        // Both flags are in the shared link state and must be down again, or they would carry over
        // into later operations.
        EXPECT_FALSE(linkState().ProbeMode);
        EXPECT_FALSE(linkState().ModbusIdFound);
        EXPECT_TRUE(boxes.shown().empty());
        TearDown();
    }
}

TEST_F(DeviceDetection, ScanFindsTheControllerAt30AndSavesIt) {
    auto& emulator = open(EmulatorTransport::Pty);
    emulator.controller.address = 30;
    commSettings().ModbusId = 7;
    testsupport::ScriptedModals modals;
    // The dialog opens only after the three usual addresses have failed. The scripted user then
    // starts the scan in it.
    modals.then(devicetest::pressInErrorDialog(&frmCommunicationErrorMsg::btScanModbusID));
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);

    EXPECT_TRUE(DetectDeviceForOperation());

    Names pings;
    devicetest::add(pings, {"ping@7"}, 3);
    devicetest::add(pings, {"ping@254"}, 3);
    devicetest::add(pings, {"ping@1"}, 3);
    // The scan starts at 2, as address 1 has just been tried, and pings each address once. It
    // stops at the answer, so reaching 30 adds 29 pings to the 9 before the dialog.
    for (int id = 2; id <= 30; ++id)
        pings.push_back("ping@" + std::to_string(id));
    EXPECT_EQ(frameNames(emulator), pings);
    EXPECT_EQ(boxes.prompts(),
              std::vector<QString>{QStringLiteral("ModBus ID modified\r\nDevice ModBus ID =30")});
    EXPECT_EQ(commSettings().ModbusId, 30);
    EXPECT_TRUE(savedConfig().contains(QStringLiteral("ModbusID:= 30")));
    EXPECT_FALSE(linkState().FastProbe);
}

TEST_F(DeviceDetection, ScanThatFindsNothingKeepsTheAddress) {
    auto& emulator = open(EmulatorTransport::Pty);
    emulator.controller.address = 250; // not an address the scan may try
    commSettings().ModbusId = 7;
    testsupport::ScriptedModals modals;
    modals.then(devicetest::pressInErrorDialog(&frmCommunicationErrorMsg::btScanModbusID));
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);

    EXPECT_FALSE(DetectDeviceForOperation());

    const Names names = frameNames(emulator);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "ping@247");
    // Nine pings come before the dialog, three for each of three addresses. The scan then covers 2
    // to 247, which is 246 addresses with one ping each.
    EXPECT_EQ(names.size(), 9u + 246u);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{QStringLiteral(
                                   "Communication with device is not successful for any valid Modbus "
                                   "Id.\r\nPlease check communication settings other than Modbus ID.")});
    EXPECT_EQ(commSettings().ModbusId, 7);
}

TEST_F(DeviceDetection, CancelInTheDialogOrDuringTheScanEndsTheDetection) {
    // The controller sits at 100 in both passes, which the scan would reach if it were not
    // cancelled.
    for (const bool duringScan : {false, true}) {
        SCOPED_TRACE(duringScan ? "cancel during the scan" : "cancel in the dialog");
        SetUp();
        auto& emulator = open(EmulatorTransport::Pty);
        emulator.controller.address = 100;
        commSettings().ModbusId = 7;
        testsupport::ScriptedModals modals;
        if (duringScan)
            modals.then([](QDialog& d) {
                auto& dialog = dynamic_cast<frmCommunicationErrorMsg&>(d);
                // The trial address field changes as the scan moves on, which lets the test act at
                // a chosen address. Passing the dialog as context ends the connection when the
                // dialog is destroyed.
                QObject::connect(dialog.txtModbusTrialID, &QLineEdit::textChanged, &dialog,
                                 [&dialog](const QString& id) {
                                     // The click arrives as a user's would, while the ping of address 5
                                     // waits.
                                     if (id == QStringLiteral("5"))
                                         QTimer::singleShot(0, dialog.btScanCancel, &QPushButton::click);
                                 });
                // The scan runs inside this click, so the handler has to be connected beforehand,
                // and the result can be read only after the click returns.
                dialog.btScanModbusID->click();
                return dialog.result();
            });
        else
            modals.then(devicetest::pressInErrorDialog(&frmCommunicationErrorMsg::btCancel));

        EXPECT_FALSE(DetectDevice());

        // The cancel flag stays set after the detection, so the caller can tell a cancel from a
        // success, while the probe mode must be off.
        EXPECT_TRUE(linkState().CommCancelled);
        EXPECT_FALSE(linkState().ProbeMode);
        const Names names = frameNames(emulator);
        // The last frame proves that the cancel took effect at once: no ping at 6 follows the one
        // at 5, and no scan starts when the dialog itself is cancelled.
        EXPECT_EQ(names.back(), duringScan ? "ping@5" : "ping@1");
        EXPECT_EQ(commSettings().ModbusId, 7);
        TearDown();
    }
}

TEST_F(DeviceDetection, TryAgainRunsTheDetectionOnceMore) {
    auto& emulator = open(EmulatorTransport::Pty);
    emulator.controller.address = 100;
    commSettings().ModbusId = 7;
    testsupport::ScriptedModals modals;
    // The user fixes the controller's address, then tries again.
    modals.then([&emulator](QDialog& d) {
        emulator.controller.address = 7;
        dynamic_cast<frmCommunicationErrorMsg&>(d).btTryAgain->click();
        return d.result();
    });

    EXPECT_TRUE(DetectDeviceForOperation());

    // A retry starts over at the configured address instead of going on after address 1. The
    // controller is now at 7, so one more ping is enough, ten in total.
    Names expected;
    devicetest::add(expected, {"ping@7"}, 3);
    devicetest::add(expected, {"ping@254"}, 3);
    devicetest::add(expected, {"ping@1"}, 3);
    devicetest::add(expected, {"ping@7"});
    EXPECT_EQ(frameNames(emulator), expected);
    // A retry request left set would ask for yet another round after the success.
    EXPECT_FALSE(linkState().RetryRequested);
    EXPECT_FALSE(linkState().CommCancelled);
}

// No dialog answer is scripted here. The nine pings are three attempts at each of the three usual
// addresses, so no scan follows, and the single box replaces the dialog.
TEST_F(DeviceDetection, OverTcpNoDialogOpensAndTheGiveUpMessageIsShown) {
    auto& emulator = open(EmulatorTransport::Tcp);
    emulator.controller.address = 100;
    commSettings().ModbusId = 7;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);

    EXPECT_FALSE(DetectDeviceForOperation());

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.contains(QStringLiteral("Ethernet Cable")));
    EXPECT_EQ(frameNames(emulator).size(), 9u);
}

} // namespace
