#pragma once
// What is connected: the controller's model code and firmware text from its slave-id reply, its
// revision and firmware version from the device-information area, and whether its firmware accepts this
// software. The decisions are pure functions of the reply bytes; the operations around them send the
// requests and show the messages.
#include "comm/link_state.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace comm {

struct IdentificationState {
    // Set by Device > PC just before it identifies the controller, whose model the program then adopts.
    uint8_t ModelAdoptPending = 0;
    QString FirmwareVersionText; // of the last successful ReadDeviceType
    std::array<uint8_t, 5> DeviceInfoBytes{};
};
IdentificationState& identificationState();

// The clock window's part of the compatibility check; empty until that window fills them in. Without
// them the daylight-saving save is taken as not confirmed.
struct CompatibilityLinks {
    std::function<int()> DST_ConfirmMsg;       // a message box result: vbYes confirms
    std::function<bool()> DST_DeviceStopQuery; // true when the controller stopped
};
CompatibilityLinks& compatibilityLinks();

// Results of CheckTransferCompatibility.
enum CompatibilityResult : uint8_t {
    kCompatible = 0,
    kNoCompatibilityAnswer = 1,
    kNoPermanentDstSave = 2,
    kNotCompatible = 3, // the message has been shown
};

constexpr int16_t kUnknownDeviceType = 100;

// Reply decoding. A reply too short for the field gives nothing (or 0 for the revision).
std::optional<int16_t> modelCodeOf(const Bytes& slaveIdReply);
std::optional<QString> slaveIdFirmwareText(const Bytes& slaveIdReply);
uint8_t revisionOf(const Bytes& deviceInfoReply);
struct DeviceInformation {
    QString firmware;
    std::array<uint8_t, 5> bytes{};
};
std::optional<DeviceInformation> deviceInformationOf(const Bytes& deviceInfoReply);

struct Identification {
    bool accepted = false;
    std::optional<int16_t> adoptedModel; // the program takes this model
};
Identification decideIdentification(std::optional<int16_t> controllerCode, int16_t programModel,
                                    bool adoptPending);
// The model groups: a controller with a display fits only a program for one, and so for LEDs.
bool modelGroupMatches(std::optional<int16_t> controllerCode, int16_t programModel);

struct CompatibilityDecision {
    uint8_t result = kCompatible;
    bool showNotSupported = false;
    bool askDstSave = false; // the result then depends on the daylight-saving question
};
// Judges the compatibility reply against the query as last sent (the link patches the query when the
// controller answers with its own values).
CompatibilityDecision judgeCompatibilityReply(const Bytes& request, const Bytes& reply, uint8_t revision);

void showNotSupportedMessage();

// The operations.
int16_t ReadDeviceType();
bool IdentifyDevice();
bool CheckDeviceModel();
uint8_t ReadDeviceRevision();
QString ReadFirmwareVersion();
uint8_t CheckTransferCompatibility(uint8_t revision);
bool SendSaveRequest();

} // namespace comm
