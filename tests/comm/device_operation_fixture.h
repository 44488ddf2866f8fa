#pragma once
// Device operations as a user runs them against the controller emulator: the windows the operations
// open are connected as the main frame connects them, and the emulator's frame log reads back as a list
// of short names, one per request, so that a test states the order of a whole conversation as a table.
#include "comm/comm_settings.h"
#include "comm/device_identification.h"
#include "comm/device_operation_links.h"
#include "comm/link_state.h"
#include "comm_setup/communication_error_dialog.h"
#include "device/device_settings.h"
#include "device/password_check.h"
#include "link_fixture.h"
#include "model/model_ui.h"
#include "model/program_model.h"
#include "shell/config_ini.h"
#include "support/program_fixtures.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace devicetest {

using linktest::Bytes;

// "ping@254", "T", "read2/4", "write3/1", "stop", "run", "compat" ...
inline std::string frameName(const Bytes& f) {
    if (f.size() < 4)
        return "short";
    const std::string area = std::to_string(f[3]), phase = std::to_string(f[2]);
    switch (f[1]) {
    case 17:
        return "T";
    case 100:
        if (f[3] == 6)
            return "ping@" + std::to_string(f[0]);
        if (f[3] == 14)
            return "compat";
        return "read" + area + "/" + phase;
    case 101:
        if (f[3] == 9 && f.size() > 6)
            return f[6] == 3 ? "stop" : f[6] == 1 ? "run" : "mode";
        return "write" + area + "/" + phase;
    default:
        return "fn" + std::to_string(f[1]);
    }
}

inline std::vector<std::string> frameNames(const testsupport::ControllerEmulator& emulator) {
    std::vector<std::string> names;
    for (const Bytes& request : emulator.requests())
        names.push_back(frameName(request));
    return names;
}

// Appends `times` copies of each name.
inline void add(std::vector<std::string>& into, std::initializer_list<const char*> names, int times = 1) {
    for (int i = 0; i < times; ++i)
        for (const char* n : names)
            into.emplace_back(n);
}

inline void connectDeviceWindows() {
    comm::DeviceOperationLinks& links = comm::deviceOperationLinks();
    links.WriteConfigFile = [] { shell::WriteConfigFile(); };
    links.AskDevicePassword = [] { return device::AskDevicePassword(); };
    comm_setup::connectCommunicationErrorDialog();
}

// A modal step that types into the password prompt and presses OK.
inline testsupport::ScriptedModals::Step typePassword(const char* digits) {
    return [digits](QDialog& d) {
        auto& prompt = dynamic_cast<frmPasswordCheck&>(d);
        QTest::keyClicks(prompt.Text1, QString::fromLatin1(digits));
        prompt.OKButton->click();
        return prompt.result();
    };
}

// A modal step that presses one button of the communication error dialog.
inline testsupport::ScriptedModals::Step pressInErrorDialog(QPushButton* frmCommunicationErrorMsg::*which) {
    return [which](QDialog& d) {
        auto& dialog = dynamic_cast<frmCommunicationErrorMsg&>(d);
        (dialog.*which)->click();
        return dialog.result();
    };
}

class DeviceOperationTest : public linktest::LinkTest {
  protected:
    void SetUp() override {
        linktest::LinkTest::SetUp();
        comm::identificationState() = comm::IdentificationState{};
        model::uiHooks() = model::ModelUiHooks{};
        device::deviceSettings() = device::DeviceSettings{};
        comm::linkTiming().ReplyTimeoutMs = 250;
        comm::linkTiming().FastProbeTimeoutMs = 40;
        connectDeviceWindows();
    }
    void TearDown() override {
        model::uiHooks() = model::ModelUiHooks{};
        linktest::LinkTest::TearDown();
    }
};

// The question every operation asks before it takes the controller out of run mode.
inline const QString kLeaveRunMode =
    QStringLiteral("If device is in  run mode, the requested operation will move the "
                   "device out from the Run Mode.\r\nDo you want to continue?");

// A device window's test on one transport: a cleared program of model 1, the configuration block's words
// big-endian on the wire, and the emulator on the link with the serial port closed between operations.
class DeviceWindowTest : public DeviceOperationTest,
                         public testing::WithParamInterface<testsupport::EmulatorTransport> {
  protected:
    void SetUp() override {
        DeviceOperationTest::SetUp();
        model::program() = testsupport::clearedProgram();
        model::program().ControllerModel = 1;
        comm::commSettings().ConfigByteOrderFlag = true;
    }
    testsupport::ControllerEmulator& emulatorOnLink() {
        auto& emulator = open(GetParam());
        comm::CloseCommPort();
        return emulator;
    }
};

} // namespace devicetest
