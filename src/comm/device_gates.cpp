// Run and stop share one sequence around the mode command; the password gate compares on the PC the
// password read from the controller's configuration block, and forgets both numbers at once.
#include "comm/device_gates.h"

#include "comm/area_transfer.h"
#include "comm/comm_settings.h"
#include "comm/config_transfer.h"
#include "comm/device_identification.h"
#include "comm/device_operation_links.h"
#include "comm/device_requests.h"
#include "comm/link.h"
#include "comm/link_state.h"
#include "comm/secret_memory.h"
#include "model/app_identity.h"
#include "model/lang_string.h"
#include "model/program_model.h"
#include "platform/forms.h"

#include <QStringList>

#include <optional>

namespace comm {
namespace {

constexpr uint8_t kModeRun = 1;
constexpr uint8_t kModeStop = 3;
constexpr int kStopPauseMs = 400;
constexpr int kStringInvalidPassword = 4256;
constexpr int kStringLeaveRunMode = 4279;
constexpr int kStringContinue = 4282;

// Each callback is optional and skipped while unset. Disabling also switches off the
// end-of-simulation command, which enabling does not switch back on here.
void enableDeviceCommands(bool enabled) {
    DeviceOperationLinks& links = deviceOperationLinks();
    if (links.UpdateUndoRedoCommands)
        links.UpdateUndoRedoCommands(enabled);
    if (links.EnableMainCommands)
        links.EnableMainCommands(enabled);
    if (!enabled && links.DisableSimulationEnd)
        links.DisableSimulationEnd();
}

// On a serial link the caller must have opened the port. Only a stop waits, 400 ms before its
// command is sent.
bool sendModeCommand(uint8_t mode) {
    linkState().CommAbortFlag = false;
    if (mode == kModeStop)
        platform::pauseWithoutEvents(kStopPauseMs);
    return SetDeviceMode(mode);
}

struct PasswordRecord {
    int16_t password = 0;
    uint8_t flags = 0;
};

// The level-1 password and its flags of the form the model code uses; the records are forgotten.
std::optional<PasswordRecord> readLevel1Password(int16_t modelCode) {
    // TransferDeviceConfiguration fills just the record that fits the model, so the model code
    // must pick the same one here. It also brings the password into the PC's byte order, which
    // lets it be compared directly with the typed number. Both records are wiped even after a
    // failed read.
    ConfigShort cfg8;
    ConfigLong cfg11;
    std::optional<PasswordRecord> record;
    if (TransferDeviceConfiguration(cfg8, true, cfg11)) {
        record = usesLongConfiguration(modelCode) ? PasswordRecord{cfg11.Password1, cfg11.Password1Flags}
                                                  : PasswordRecord{cfg8.Password1, cfg8.Password1Flags};
    }
    forgetSecret(cfg8);
    forgetSecret(cfg11);
    return record;
}

// With no prompt connected the answer is empty, which CheckDevicePassword treats as a refusal.
std::optional<int16_t> askPassword() {
    const auto& ask = deviceOperationLinks().AskDevicePassword;
    return ask ? ask() : std::nullopt;
}

// Names the modules that the program uses but the controller's byte lacks: with A and C used and
// expansions 0x01, only C is listed. An empty text means that nothing is missing, and
// CheckExtensionModules relies on that.
QString missingModulesMessage(uint8_t expansions) {
    static const char* const kModuleNames[] = {"A", "B", "C"};
    const auto& used = model::program().ExpansionPresent;
    QStringList lines;
    for (int module = 0; module < 3; ++module)
        if (used[size_t(module)] != 0 && (expansions & (1u << module)) == 0)
            lines << QStringLiteral("Extension module %1 is not selected in device.")
                         .arg(QLatin1String(kModuleNames[module]));
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

bool RunDevice() {
    // Over TCP this counts as opened without touching a port.
    const bool opened = !comm::OnSerialLink() || OpenCommPort();
    bool accepted = false;
    if (opened) {
        enableDeviceCommands(false);
        accepted = sendModeCommand(kModeRun);
    }
    if (comm::OnSerialLink())
        CloseCommPort();
    // Runs on the failure path as well, so a port that would not open cannot leave the commands
    // disabled.
    enableDeviceCommands(true);
    return accepted;
}

bool StopDevice() {
    // Unlike in RunDevice, the commands are disabled before the port is opened.
    enableDeviceCommands(false);
    const bool opened = !comm::OnSerialLink() || OpenCommPort();
    const bool accepted = opened && sendModeCommand(kModeStop);
    if (comm::OnSerialLink())
        CloseCommPort();
    enableDeviceCommands(true);
    return accepted;
}

bool CheckDevicePassword() {
    const int16_t modelCode = ReadDeviceType();
    if (modelCode == kUnknownDeviceType)
        return false;
    std::optional<PasswordRecord> stored = readLevel1Password(modelCode);
    if (!stored)
        return false;
    // The enabled bit decides, not the number: a stored password without the bit lets the
    // operation pass with no prompt.
    if ((stored->flags & kPasswordEnabledBit) == 0) {
        forgetSecret(*stored);
        return true;
    }
    std::optional<int16_t> entered = askPassword();
    // An empty answer counts as no match. The result is taken before both numbers are wiped, since
    // the comparison is impossible afterwards.
    const bool matches = entered && *entered == stored->password;
    forgetSecret(*stored);
    if (entered)
        forgetSecret(*entered);
    // A dismissed prompt returns false silently; only a wrong number gets the message.
    if (entered && !matches)
        platform::MsgBox(model::GetLangString(kStringInvalidPassword), platform::vbExclamation,
                         model::AppTitle);
    return matches;
}

bool ConfirmLeaveRunMode() {
    const QString question = model::GetLangString(kStringLeaveRunMode) + QStringLiteral("\r\n") +
                             model::GetLangString(kStringContinue);
    return platform::MsgBox(question, platform::vbYesNo + platform::vbQuestion, model::AppTitle) !=
           platform::vbNo;
}

bool CheckExtensionModules() {
    if (comm::OnSerialLink() && !OpenCommPort()) {
        CloseCommPort();
        return false;
    }
    const int16_t modelCode = ReadDeviceType();
    if (modelCode == kUnknownDeviceType)
        return false;
    ConfigShort cfg8;
    ConfigLong cfg11;
    // The block is read without the byte-order swap, which matters only to the password words; the
    // expansions field is a single byte.
    const bool read = ReadDeviceConfiguration(cfg8, cfg11);
    const uint8_t expansions = usesLongConfiguration(modelCode) ? cfg11.Expansions : cfg8.Expansions;
    forgetSecret(cfg8);
    forgetSecret(cfg11);
    if (comm::OnSerialLink())
        CloseCommPort();
    // Tested only after the records are wiped and the port is closed, so a failed read gets the
    // same clean-up; the expansions value taken above is then not used.
    if (!read)
        return false;
    const QString message = missingModulesMessage(expansions);
    if (message.isEmpty())
        return true;
    platform::MsgBox(message, platform::vbExclamation, model::AppTitle);
    return false;
}

} // namespace comm
