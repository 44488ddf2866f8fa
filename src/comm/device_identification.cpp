/*
 * Decodes what a connected controller answers about itself and decides whether the program may
 * work with it. The slave-id reply gives the firmware text and model digits for ReadDeviceType,
 * IdentifyDevice and CheckDeviceModel; area frames give the revision, the firmware version and the
 * compatibility answer. Decoding and deciding work on reply bytes alone, while the operations use
 * the link, show messages and store results in shared state. CheckTransferCompatibility needs the
 * revision beforehand, which ReadDeviceRevision can supply.
 */
#include "comm/device_identification.h"

#include "comm/comm_settings.h"
#include "comm/device_protocol.h"
#include "comm/device_requests.h"
#include "comm/link.h"
#include "model/lang_string.h"
#include "model/model_ui.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "platform/forms.h"

namespace comm {
namespace {

constexpr int kStringModelNotSupported = 520;
constexpr int kStringDeviceTypeUnread = 521;
constexpr int kStringSelectProperModel = 4296;
constexpr int kCompatibilityHelpContext = 15;

// Offsets count from the first byte of the frame, the slave address. The nine firmware characters
// fill bytes 35 to 43 and the two model digits bytes 46 and 47, so 48 bytes are the least that
// hold both.
constexpr size_t kSlaveIdFirmware = 35, kSlaveIdModel = 46, kSlaveIdLength = 48;
// The firmware text ends at byte 14 and five raw bytes follow at 15 to 19. The revision is the
// third of those five, so 18 bytes are enough for it while the full information needs 20.
constexpr size_t kInfoFirmware = 6, kInfoBytes = 15, kInfoRevision = 17, kInfoLength = 20;
constexpr int kFirmwareTextLength = 9;
constexpr size_t kCompatibilityReplyLength = 10;
// An older firmware answers the query with a whole frame of fewer data bytes; the link takes any whole
// answer that reaches its data count, so that the check can say the firmware is not supported instead
// of the link giving up on a controller that answers.
constexpr size_t kCompatibilityHeaderLength = 6;

const std::array<int16_t, 8> kLcdGroup{0, 1, 4, 6, 8, 9, 10, 11};
const std::array<int16_t, 8> kLedGroup{2, 3, 5, 7, 12, 13, 14, 15};

template <size_t N> bool inGroup(const std::array<int16_t, N>& group, int16_t code) {
    return std::find(group.begin(), group.end(), code) != group.end();
}

QString textAt(const Bytes& reply, size_t first, size_t length) {
    QString text;
    for (size_t i = first; i < first + length && i < reply.size(); ++i)
        text += QChar(reply[i]);
    return text;
}

// Each half of the byte is one decimal digit: 0x12 gives 12, while 0x1A gives nothing because its
// low half is 10.
std::optional<uint8_t> fromPackedDecimal(uint8_t byte) {
    const int tens = byte >> 4, units = byte & 0x0F;
    if (tens > 9 || units > 9)
        return std::nullopt;
    return uint8_t(tens * 10 + units);
}

void showSelectProperModel() {
    platform::MsgBox(model::GetLangString(kStringSelectProperModel), platform::vbInformation);
}

void showErrorDescription(model::ErrorKind kind, int style) {
    platform::MsgBox(model::errorDescription(kind), style);
}

// The slave-id reply as the identification reads it: its first N bytes, N its own byte count.
std::optional<Bytes> slaveIdReply() {
    Bytes reply;
    const uint8_t count = ReportSlaveId(reply);
    if (count == 0)
        return std::nullopt;
    // The length now follows the count the controller states: 40 leaves 40 bytes, which the caller
    // refuses as too short. Places beyond the received bytes read as zero, which modelCodeOf does
    // not take for a digit.
    reply.resize(count, 0);
    return reply;
}

// The common start of IdentifyDevice and CheckDeviceModel. A reply too short to hold the model is an
// error, which is shown; a failed request has been reported by the link.
struct SlaveIdReading {
    // Keeps a failed reading apart from an answer with an unusable code: the callers just return
    // false on the first and show the model message on the second.
    bool answered = false;
    std::optional<int16_t> code; // nothing for digits that name no model
};

SlaveIdReading readControllerCode() {
    // Cleared before the request, so a failed reading cannot leave the text of an earlier
    // controller behind.
    linkState().DeviceFirmwareText.clear();
    const std::optional<Bytes> reply = slaveIdReply();
    if (!reply)
        return {};
    const std::optional<QString> firmware = slaveIdFirmwareText(*reply);
    if (!firmware || reply->size() < kSlaveIdLength) {
        showErrorDescription(model::ErrorKind::SubscriptOutOfRange, platform::vbExclamation);
        return {};
    }
    linkState().DeviceFirmwareText = *firmware;
    return {true, modelCodeOf(*reply)};
}

} // namespace

IdentificationState& identificationState() {
    static IdentificationState state;
    return state;
}

CompatibilityLinks& compatibilityLinks() {
    static CompatibilityLinks links;
    return links;
}

// Two decimal digit characters and nothing else: a byte outside "0".."9" would make a negative code
// that passes as a first-generation controller.
std::optional<int16_t> modelCodeOf(const Bytes& slaveIdReply) {
    if (slaveIdReply.size() < kSlaveIdLength)
        return std::nullopt;
    const uint8_t tens = slaveIdReply[kSlaveIdModel], units = slaveIdReply[kSlaveIdModel + 1];
    if (tens < '0' || tens > '9' || units < '0' || units > '9')
        return std::nullopt;
    const auto code = int16_t(10 * (tens - '0') + (units - '0'));
    // Codes 0 to 15 are the ones the two groups and kDeviceCompatTable cover. The digits "12" give
    // 10 * 1 + 2 = 12, while "16" gives nothing.
    if (code > 15)
        return std::nullopt;
    return code;
}

std::optional<QString> slaveIdFirmwareText(const Bytes& slaveIdReply) {
    if (slaveIdReply.size() < kSlaveIdFirmware + kFirmwareTextLength)
        return std::nullopt;
    return textAt(slaveIdReply, kSlaveIdFirmware, kFirmwareTextLength);
}

uint8_t revisionOf(const Bytes& deviceInfoReply) {
    // A missing byte, a byte that is not packed decimal and a revision of zero all give 0, on
    // which judgeCompatibilityReply skips its level test.
    if (deviceInfoReply.size() <= kInfoRevision)
        return 0;
    return fromPackedDecimal(deviceInfoReply[kInfoRevision]).value_or(0);
}

std::optional<DeviceInformation> deviceInformationOf(const Bytes& deviceInfoReply) {
    if (deviceInfoReply.size() < kInfoLength)
        return std::nullopt;
    DeviceInformation information{textAt(deviceInfoReply, kInfoFirmware, kFirmwareTextLength), {}};
    std::copy_n(deviceInfoReply.begin() + kInfoBytes, information.bytes.size(), information.bytes.begin());
    return information;
}

Identification decideIdentification(std::optional<int16_t> controllerCode, int16_t programModel,
                                    bool adoptPending) {
    // When adopting, the program's own model plays no part: codes 0 to 3 are accepted and handed
    // back for the caller to store, and a controller of code 5 is refused even if the program is
    // set to 5.
    if (adoptPending) {
        if (controllerCode && *controllerCode >= 0 && *controllerCode <= 3)
            return {true, *controllerCode};
        return {};
    }
    return {controllerCode && *controllerCode == programModel, std::nullopt};
}

// The controller's display kind must not contradict the program's. Every model code of the family
// belongs to one group, so a controller of the later codes (a two-level one in Device Utilities, say) is
// judged like the first four rather than refused whatever the program.
bool modelGroupMatches(std::optional<int16_t> controllerCode, int16_t programModel) {
    if (!controllerCode)
        return false;
    // The program's model is tested against the opposite group, so a value in neither group
    // passes: controller 4 fits program 9 and also 100, but not 5.
    if (inGroup(kLcdGroup, *controllerCode))
        return !inGroup(kLedGroup, programModel);
    if (inGroup(kLedGroup, *controllerCode))
        return !inGroup(kLcdGroup, programModel);
    return false;
}

CompatibilityDecision judgeCompatibilityReply(const Bytes& request, const Bytes& reply, uint8_t revision) {
    // Six header bytes and four data bytes make the ten that are needed; byte 5 is the data count.
    // This test comes first because the steps below index both frames directly.
    if (reply.size() < kCompatibilityReplyLength || request.size() < kCompatibilityReplyLength ||
        reply[5] != 4)
        return {kNotCompatible, true, false};
    const uint8_t index = request[7];
    // The class is compared only when the reply repeats the index of the query. Index 9 has class
    // 2 in the table, so a 1 in byte 8 is refused; an index past the table is refused before the
    // lookup.
    if (reply[7] == index && (index >= kDeviceCompatTable.size() || kDeviceCompatTable[index] != reply[8]))
        return {kNotCompatible, true, false};
    // With revision 0 the level and the daylight-saving byte are not looked at, so the outcomes
    // below cannot arise.
    if (revision == 0)
        return {kCompatible, false, false};
    const uint8_t level = reply[6];
    if (level == 1)
        return {kNoPermanentDstSave, false, false};
    // Level 1 has been dealt with, so levels 2 to 244 go on; for those a 2 in byte 9 makes the
    // caller ask about the daylight-saving save.
    if (level == 0 || level > 244)
        return {kNotCompatible, true, false};
    return {kCompatible, false, reply[9] == 2};
}

void showNotSupportedMessage() {
    platform::MsgBox(QStringLiteral("The current software version does not support the connected device's "
                                    "firmware version.\n\nSee help for more detail."),
                     platform::vbCritical | platform::vbMsgBoxHelpButton, QString(),
                     kCompatibilityHelpContext);
}

int16_t ReadDeviceType() {
    Bytes request = NewRequest(2);
    request[1] = kReportSlaveId;
    if (comm::OnSerialLink())
        OpenCommPort();
    Bytes reply;
    int16_t result = kUnknownDeviceType;
    if (!ExecuteRequest(request, reply, kSlaveIdLength)) {
        platform::MsgBox(model::GetLangString(kStringDeviceTypeUnread), platform::vbExclamation);
    } else {
        identificationState().FirmwareVersionText = textAt(reply, kSlaveIdFirmware, kFirmwareTextLength);
        const std::optional<int16_t> code = modelCodeOf(reply);
        if (code)
            result = *code;
        else
            platform::MsgBox(model::GetLangString(kStringModelNotSupported), platform::vbExclamation);
    }
    if (comm::OnSerialLink())
        CloseCommPort();
    return result;
}

bool IdentifyDevice() {
    const SlaveIdReading reading = readControllerCode();
    IdentificationState& state = identificationState();
    const bool adopt = state.ModelAdoptPending != 0;
    // The flag is taken and cleared before the reading is judged, so one setting serves one
    // attempt: after a failed reading, the next call compares models instead of adopting.
    state.ModelAdoptPending = 0;
    if (!reading.answered)
        return false;
    const Identification decision =
        decideIdentification(reading.code, model::program().ControllerModel, adopt);
    if (!decision.accepted) {
        showSelectProperModel();
        return false;
    }
    if (decision.adoptedModel) {
        model::program().ControllerModel = *decision.adoptedModel;
        model::ApplyModelToUI();
    }
    return true;
}

// Looser than IdentifyDevice: the same display group is enough, a pending adoption stays pending
// and the program's model is not changed.
bool CheckDeviceModel() {
    const SlaveIdReading reading = readControllerCode();
    if (!reading.answered)
        return false;
    if (!modelGroupMatches(reading.code, model::program().ControllerModel)) {
        showSelectProperModel();
        return false;
    }
    return true;
}

uint8_t ReadDeviceRevision() {
    Bytes request = BuildAreaFrame(AreaRead, kPhaseSingle, kAreaDeviceInformation, 0);
    Bytes reply;
    if (!ExecuteRequest(request, reply, kInfoRevision + 1))
        return 0;
    return revisionOf(reply);
}

QString ReadFirmwareVersion() {
    if (comm::OnSerialLink()) {
        if (OpenCommPort())
            linkState().CommAbortFlag = false;
    }
    Bytes request = BuildAreaFrame(AreaRead, kPhaseSingle, kAreaDeviceInformation, 0);
    Bytes reply;
    QString text;
    if (ExecuteRequest(request, reply, kInfoLength)) {
        // DeviceInfoBytes changes only along with the returned text; after a failure the text is
        // empty and the earlier bytes remain.
        if (const std::optional<DeviceInformation> information = deviceInformationOf(reply)) {
            text = information->firmware;
            identificationState().DeviceInfoBytes = information->bytes;
        }
    }
    if (comm::OnSerialLink())
        CloseCommPort();
    return text;
}

uint8_t CheckTransferCompatibility(uint8_t revision) {
    const bool serial = comm::OnSerialLink();
    if (serial)
        OpenCommPort();
    Bytes request = BuildAreaFrame(AreaRead, kPhaseNext, kAreaCompatibility, 0, Bytes{1, 0, 1, 0});
    Bytes reply;
    if (!ExecuteRequest(request, reply, kCompatibilityHeaderLength, kCompatibilityFrameGap)) {
        if (serial)
            CloseCommPort();
        return kNoCompatibilityAnswer;
    }
    const CompatibilityDecision decision = judgeCompatibilityReply(request, reply, revision);
    if (decision.showNotSupported) {
        showNotSupportedMessage();
        return decision.result;
    }
    if (decision.askDstSave) {
        const CompatibilityLinks& links = compatibilityLinks();
        // Declining leaves the result at kCompatible. After a yes the controller has to stop; if
        // it does not, or the stop link is empty, the result becomes kNoCompatibilityAnswer.
        const bool confirmed = links.DST_ConfirmMsg && links.DST_ConfirmMsg() == platform::vbYes;
        if (confirmed && !(links.DST_DeviceStopQuery && links.DST_DeviceStopQuery()))
            return kNoCompatibilityAnswer;
    }
    if (serial)
        CloseCommPort();
    return decision.result;
}

bool SendSaveRequest() {
    const bool serial = comm::OnSerialLink();
    if (serial && !OpenCommPort())
        return false;
    linkState().CommAbortFlag = false;
    Bytes request = NewRequest(2);
    request[1] = kSaveDstSettings;
    Bytes reply;
    const bool ok = ExecuteRequest(request, reply, 0);
    if (serial)
        CloseCommPort();
    return ok;
}

} // namespace comm
