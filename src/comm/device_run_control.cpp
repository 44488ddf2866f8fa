/*
 * Covers the steps around stopping the controller: a question to the user, a comparison of the
 * program's expansion modules with those enabled in the device, and the stop command. The three
 * functions do not call each other, so a caller picks the order. Only the module check reads the
 * program model. On a serial link StopDevice opens and closes the port itself; over Ethernet it
 * leaves the port alone.
 */
#include "comm/device_run_control.h"

#include "comm/area_transfer.h"
#include "comm/comm_settings.h"
#include "comm/config_block.h"
#include "comm/device_identification.h"
#include "comm/device_requests.h"
#include "comm/device_simulation.h"
#include "comm/link.h"
#include "model/lang_string.h"
#include "model/program_model.h"
#include "platform/forms.h"

namespace comm {
namespace {

const QString kTitle = QStringLiteral("Quorvel Software");
constexpr int16_t kStringLeaveRunMode = 4279;
constexpr int16_t kStringContinue = 4282;

bool onSerialLink() {
    return !commSettings().EthernetMode;
}

void enableMainCommands(bool enabled) {
    if (const auto& enable = deviceSimulationLinks().EnableMainCommands)
        enable(enabled);
}

// The configuration's module bits as the controller reports them; nothing when it cannot be read.
std::optional<std::array<int16_t, 3>> readEnabledModules() {
    // The type is read first because it decides which of the two records holds the valid module
    // bits.
    const int16_t model = ReadDeviceType();
    if (model == kUnknownDeviceType)
        return std::nullopt;
    ConfigShort shortRecord;
    ConfigLong longRecord;
    if (!ReadDeviceConfiguration(shortRecord, longRecord))
        return std::nullopt;
    return expansionModulesOf(usesLongConfiguration(model) ? longRecord.Expansions : shortRecord.Expansions);
}

} // namespace

bool ConfirmLeaveRunMode() {
    const QString question = model::GetLangString(kStringLeaveRunMode) + QStringLiteral("\r\n") +
                             model::GetLangString(kStringContinue);
    return platform::MsgBox(question, platform::vbQuestion | platform::vbYesNo, kTitle) != platform::vbNo;
}

bool CheckExtensionModules() {
    const std::optional<std::array<int16_t, 3>> enabled = readEnabledModules();
    if (!enabled)
        return false;
    const auto& used = model::program().ExpansionPresent;
    for (size_t module = 0; module < used.size(); ++module) {
        if (used[module] != 0 && (*enabled)[module] == 0) {
            // Module 0 is named A, so index 2 is reported as C; the first missing module ends the
            // check.
            platform::MsgBox(QStringLiteral("Extension module %1 is not selected in device.")
                                 .arg(QChar(u'A' + char16_t(module))),
                             platform::vbExclamation, kTitle);
            return false;
        }
    }
    return true;
}

bool StopDevice() {
    enableMainCommands(false);
    // Cleared before the command goes out, so that an abort left from an earlier operation is not
    // still set.
    linkState().CommAbortFlag = false;
    if (onSerialLink())
        OpenCommPort();
    platform::pauseWithoutEvents(kStopDevicePauseMs);
    const bool stopped = WriteRunMode(kStopMode);
    if (onSerialLink())
        CloseCommPort();
    // Reached after a failed stop as well, since the outcome is only kept until the port and the
    // commands are restored.
    enableMainCommands(true);
    return stopped;
}

} // namespace comm
