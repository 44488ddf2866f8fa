/*
 * Carries a checked firmware image into the controller, in either of two formats, and tells the
 * user why an update ended early. RunFirmwareUpdate asks the controller which format it takes,
 * trying the boot loader when the application does not answer, and passes control to
 * UpdateNewFormat or UpdateOldFormat. Both check the file again in memory, bring the controller
 * into its boot loader, erase, write block by block and reboot. Steps return false once an update
 * must end, having shown their message first, so callers simply return. A Stop is honoured with a
 * message up to the erase; updateFlowState carries what was learned about the device.
 */
#include "firmware/update_flows.h"

#include "comm/comm_settings.h"
#include "comm/device_identification.h"
#include "comm/link_state.h"
#include "firmware/image_file.h"
#include "firmware/update_link.h"
#include "model/app_identity.h"
#include "model/controller_models.h"
#include "model/lang_string.h"
#include "platform/forms.h"
#include "platform/regular_file.h"
#include "platform/serial_port.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace firmware {
namespace {

constexpr int FirmwareHelpContext = 15;
// Number of the translated prompt that PressKeyText looks up; an English text stands in when there
// is no translation.
constexpr int PressOkKeyString = 328;
// Record k of a new-format image goes to its area at 128 × (k mod 256).
constexpr int RecordsPerArea = NewAreaSize / NewBlockSize;

const QString SeeHelp = QStringLiteral("See help for more detail.");

void showError(const QString& text) {
    platform::MsgBox(text, platform::vbCritical, model::AppTitle);
}

// Adds a Help button that leads to the firmware topic, for errors whose remedy needs more than one
// sentence.
void showErrorWithHelp(const QString& text) {
    platform::MsgBox(text, platform::vbCritical + platform::vbMsgBoxHelpButton, model::AppTitle,
                     FirmwareHelpContext);
}

void showInvalidFile(const QString& problem) {
    showError(QStringLiteral("Invalid QZVX file selected.\n\n") + problem);
}

void showNotSupported() {
    showErrorWithHelp(QStringLiteral("The current software version does not support the connected device's "
                                     "firmware version.\n\n") +
                      SeeHelp);
}

// Used on both ways into the boot loader, from a running application and after no answer at all.
void showNoBootLoader() {
    showError(CommunicationFailureText() +
              QStringLiteral("\n\nAlso verify that OK key of device is pressed."));
}

void showEraseFailed() {
    showError(QStringLiteral("Failed to erase program memory. Try again.\n") + SeeHelp);
}

void showWriteFailed() {
    showError(QStringLiteral("Unable to write into program memory. ") + SeeHelp);
}

void showReadBackFailed() {
    showError(QStringLiteral("Unable to read the programmed data. ") + SeeHelp);
}

void showVerifyFailed() {
    showError(QStringLiteral("Verification of the programmed data is failed. ") + SeeHelp);
}

void showRebootFailed() {
    showError(QStringLiteral("Unable to reboot. Reset the device manually by power ON.") + SeeHelp);
}

// The version text "vv.vv.vvv" as one number: the characters around its two separators, joined.
long long versionNumber(const QString& text) {
    // Positions 2 and 5 are skipped whatever they hold: "02.05.013" gives "0205013" and so 205013.
    // The fixed widths of the parts make comparing the numbers the same as comparing the versions
    // part by part.
    const QString digits = text.mid(0, 2) + text.mid(3, 2) + text.right(3);
    bool ok = false;
    const long long value = digits.toLongLong(&ok);
    // Text that does not form a number counts as 0, which ranks below a real version.
    return ok ? value : 0;
}

// Puts dots at the two separator positions whatever the device sent there, so "02-05-013" is shown
// as "02.05.013".
QString dottedVersion(const QString& text) {
    return text.mid(0, 2) + u'.' + text.mid(3, 2) + u'.' + text.mid(6, 3);
}

// Read without waiting: a FIFO picked as the image file is refused as the header readers refused it.
std::optional<QByteArray> readWholeFile(const QString& path,
                                        platform::Links links = platform::Links::Follow) {
    // The limit is one byte above the largest whole image, 64 + 138 × 768 = 106048. A longer file
    // therefore cannot pass as one cut to exactly the right size.
    return platform::readRegularFile(path, LargestImageFile + 1, nullptr, links);
}

// The image as it was read for sending must be the image that was checked: the file may change between.
bool isWholeNewImage(const QByteArray& file) {
    // This test also keeps the offsets below in range: the last record starts at 64 + 138 × 767 =
    // 105910 and ends at 106048, the end of the file.
    if (file.size() != NewImageFileSize)
        return false;
    for (int k = 0; k < RecordCount; ++k) {
        const qint64 record = NewHeaderSize + RecordSize * k;
        const CheckField expected = RecordCheckField(QByteArrayView(file).sliced(record, RecordDataSize));
        // The cast is needed because char may be signed, and a stored byte of 0x80 or more would
        // then never equal the unsigned expected value. The 6 bytes after the check field are not
        // compared.
        for (size_t i = 0; i < expected.size(); ++i)
            if (uint8_t(file[record + RecordCheckOffset + qsizetype(i)]) != expected[i])
                return false;
    }
    return true;
}

// The records must end exactly at the end of the file, so neither a cut record nor trailing bytes
// pass. The payload must exceed 1024 bytes, since those are never sent and nothing would be left
// to write.
bool isWholeOldImage(const QByteArray& file) {
    const OldPayload payload = WalkOldPayload(file);
    return file.startsWith(OldFormatMark.toByteArray()) && !payload.recordCutShort &&
           payload.recordsEnd == file.size() && payload.bytes.size() > OldUnsentPayload;
}

uint8_t modbusId() {
    return comm::commSettings().ModbusId;
}

} // namespace

// One state for the whole program, created on first use. The update window reads DeviceType from
// it to choose the key named in its help text.
UpdateFlowState& updateFlowState() {
    static UpdateFlowState state;
    return state;
}

// Models with LEDs only are told to use RUN/STOP; the prompts and the help panel rely on this one
// answer.
bool HasOkKey(uint8_t modelCode) {
    return !model::isLedOnlyModel(int16_t(modelCode));
}

QString PressKeyText(uint8_t modelCode) {
    if (!HasOkKey(modelCode))
        return QStringLiteral("Now Press and Hold the RUN/STOP key on Device.....");
    return model::LanguageText(PressOkKeyString)
        .value_or(QStringLiteral("Now Press and Hold the OK key on Device....."));
}

// Gives 64 lowercase hexadecimal digits, which the user can compare with a published checksum.
QString Sha256Text(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The boot loader object gets two callbacks, one to send a request and one to ask whether to give
// up. Both keep a reference to the link, so the link must outlive this object.
UpdateFlows::UpdateFlows(UpdateLink& link, QLabel& note, QProgressBar& progress)
    : link_(link), boot_([&link](const UpdateRequest& request,
                                 QByteArray& reply) { return link.ExecuteUpdateQuery(request, reply); },
                         [&link] { return link.abortRequested(); }),
      note_(note), progress_(progress) {}

void UpdateFlows::showNote(const QString& text) {
    note_.setText(text);
}

bool UpdateFlows::RunFirmwareUpdate(bool verify, const QString& path, const QString& versionCaption) {
    versionCaption_ = versionCaption;
    imagePath_ = path;
    // Data and device type of an earlier run are dropped first, so an update that ends early
    // cannot show or use them later.
    image_.clear();
    file_.clear();
    UpdateFlowState& state = updateFlowState();
    state.DeviceType = UnknownDeviceType;
    const uint8_t format = DetectUpdateFormat();
    // Tested before the answer is used, because a stopped query can look just like a controller
    // that does not answer.
    if (stoppedBeforeErase())
        return false;
    if (format != NoAnswer) {
        state.UpdateFormat = format;
        return format == OldFormatFlow ? UpdateOldFormat(verify, path) : UpdateNewFormat(verify, path);
    }
    // No answer: the controller may already sit in its boot loader.
    link_.ShowTimeOutMessage = false;
    boot_.EnterBootLoader(modbusId());
    // Silence is a normal outcome here, so the time-out message is off from above, and each way
    // out below turns it on again.
    const bool inBootLoader = boot_.CheckBootLoader();
    if (stoppedBeforeErase()) {
        link_.ShowTimeOutMessage = true;
        return false;
    }
    if (!inBootLoader) {
        link_.ShowTimeOutMessage = true;
        showNoBootLoader();
        return false;
    }
    // The application could not report a format, so the boot loader is probed instead.
    // DeviceInAppMode is already false, which makes the chosen flow skip the steps that need a
    // running application.
    const bool newBootLoader = boot_.ProbeNewBootLoader();
    bool result = false;
    if (!stoppedBeforeErase()) {
        state.UpdateFormat = newBootLoader ? NewFormatFlow : OldFormatFlow;
        result = newBootLoader ? UpdateNewFormat(verify, path) : UpdateOldFormat(verify, path);
    }
    link_.ShowTimeOutMessage = true;
    return result;
}

// Asks the running application for its device information. An empty version means no answer, and
// the time-out message is suppressed because that case is handled by trying the boot loader.
uint8_t UpdateFlows::DetectUpdateFormat() {
    link_.ShowTimeOutMessage = false;
    auto& infoBytes = comm::identificationState().DeviceInfoBytes;
    const QString version = boot_.BCL_SendReadDeviceInfoQry(modbusId(), infoBytes);
    link_.ShowTimeOutMessage = true;
    UpdateFlowState& state = updateFlowState();
    if (version.isEmpty()) {
        state.DeviceInAppMode = false;
        return NoAnswer;
    }
    // The second information byte holds the format flag: 1 selects the new format, another value
    // the old one. It is cleared in the shared bytes once read, so it is used only once.
    const uint8_t flag = infoBytes[1];
    infoBytes[1] = 0;
    state.DeviceInAppMode = true;
    return flag == 1 ? NewFormatFlow : OldFormatFlow;
}

// A Stop before the erase ends the update with the controller's firmware untouched.
bool UpdateFlows::stoppedBeforeErase() {
    // Shows the message itself, so callers return without another one. Its text promises an
    // untouched controller, so it may be called only before the erase command is sent.
    if (!link_.stopRequested())
        return false;
    showError(QStringLiteral("The firmware update was stopped. Nothing was erased or written."));
    return true;
}

bool UpdateFlows::checkFirmwareCompatibility() {
    const uint8_t c =
        boot_.BCL_Device_Compatibility_CheckFirmware(modbusId(), qzvFileState().ImageCompatBytes);
    // A Stop during the query is handled before the result is judged, or it would be reported as a
    // communication failure.
    if (stoppedBeforeErase())
        return false;
    switch (c) {
    case Compatible:
        return true;
    case CompatibilityNotSupported:
        showNotSupported();
        return false;
    case DeviceTypeDiffers:
        showError(QStringLiteral("The connected device type and selected 'QZVX' file types are different."));
        return false;
    case VersionIncompatible:
        showErrorWithHelp(
            QStringLiteral("Device firmware version ") + comm::linkState().DeviceFirmwareText +
            QStringLiteral(" is incompatible with the selected .QZVX files's \nfirmware version ") +
            qzvFileState().ImageVersionText +
            QStringLiteral(".\nPlease select proper .QZVX file and try again.\n\n") + SeeHelp);
        return false;
    // A result outside the known answers, such as no usable reply, is treated as a failed
    // communication and ends the update.
    default:
        showError(CommunicationFailureText());
        return false;
    }
}

// Puts the same question to the boot loader, which needs no Modbus address. UpdateNewFormat asks
// it even if the application has already agreed, since a controller found in its boot loader gets
// no other check.
bool UpdateFlows::checkBootCompatibility() {
    const uint8_t c = boot_.BCL_Device_Compatibility_CheckBoot(qzvFileState().ImageCompatBytes);
    if (stoppedBeforeErase())
        return false;
    switch (c) {
    case Compatible:
        return true;
    case CompatibilityNotSupported:
        showNotSupported();
        return false;
    case DeviceTypeDiffers:
        showError(QStringLiteral("The connected device type and selected 'QZVX' file type is different."));
        return false;
    case VersionIncompatible:
        showErrorWithHelp(QStringLiteral("Firmware version is incompatible.\n\n") + SeeHelp);
        return false;
    default:
        showError(CommunicationFailureText());
        return false;
    }
}

bool UpdateFlows::readDeviceTypeOrTell(uint8_t& modelCode) {
    modelCode = boot_.BCL_GetDeviceType(modbusId());
    if (stoppedBeforeErase())
        return false;
    // Device types are 0 to 15, so a larger value means that the type was not read. The shared
    // DeviceType is set only after this test and keeps its unknown value on failure.
    if (modelCode > 15) {
        showError(QStringLiteral("The type of the connected device could not be read.\n\n") +
                  CommunicationFailureText());
        return false;
    }
    updateFlowState().DeviceType = modelCode;
    return true;
}

// Sends the request to enter and then checks whether the boot loader answers. The user has just
// been asked to hold the key, so a missing answer leads to the message about that key.
bool UpdateFlows::enterBootLoaderOrTell() {
    link_.ShowTimeOutMessage = false;
    boot_.EnterBootLoader(modbusId());
    const bool answered = boot_.CheckBootLoader();
    link_.ShowTimeOutMessage = true;
    if (stoppedBeforeErase())
        return false;
    if (!answered) {
        showNoBootLoader();
        return false;
    }
    return true;
}

bool UpdateFlows::reopenSerialPortOrTell() {
    // Over Ethernet there is no serial port to reopen, so the step counts as done.
    if (!comm::OnSerialLink())
        return true;
    link_.CloseUpdatePort();
    if (link_.OpenUpdatePort())
        return true;
    showError(QStringLiteral("The serial port could not be opened again: ") + link_.Comm1().errorString() +
              QStringLiteral("\n\n") + SerialCommunicationFailureText());
    return false;
}

bool UpdateFlows::eraseNewFormat() {
    if (boot_.EraseProgramMemory())
        return true;
    showEraseFailed();
    return false;
}

// Writes one block and, with verify set, reads it back and compares. The data may be shorter than
// blockSize, as at the end of an old-format payload, so both lengths are passed on.
bool UpdateFlows::writeAndVerifyBlock(uint8_t writeCommand, uint8_t readCommand, const QByteArray& data,
                                      int address, int blockSize, bool verify) {
    const int n = int(data.size());
    if (!boot_.WriteImageBlock(writeCommand, data, n, address, blockSize)) {
        showWriteFailed();
        return false;
    }
    if (verify) {
        QByteArray readBack(n, char(0xFF));
        // Zero means that the read failed, which is reported apart from a read that worked but
        // returned different bytes.
        if (boot_.ReadImageBlock(readCommand, readBack, n, address, blockSize) == 0) {
            showReadBackFailed();
            return false;
        }
        // Only the n bytes that were sent are compared, whatever size the buffer has after the
        // read.
        if (readBack.left(n) != data) {
            showVerifyFailed();
            return false;
        }
    }
    // The bar moves only once the block is written and, if asked for, verified.
    StepProgressBar(progress_);
    return true;
}

// A failed reboot makes the whole update return false, although the image is already written. The
// user is then told to switch the power instead of seeing the success message.
bool UpdateFlows::rebootAtEnd() {
    if (boot_.RebootDevice()) {
        FillProgressBar(progress_);
        return true;
    }
    showRebootFailed();
    return false;
}

bool UpdateFlows::UpdateNewFormat(bool verify, const QString& path) {
    InitProgressBar(progress_);
    if (const std::optional<QString> problem = ImageFileProblem(path, ImageFormat::New)) {
        showInvalidFile(*problem);
        return false;
    }
    const std::optional<QByteArray> file = readWholeFile(path);
    // The check above read the file by its path, and this is a second read. Checking these bytes
    // ensures that what is sent is what was checked, even if the file changed in between.
    if (!file || !isWholeNewImage(*file)) {
        showInvalidFile(QStringLiteral("\"%1\" changed while it was being read.").arg(path));
        return false;
    }
    // file_ feeds the size and checksum in the prompt and image_ feeds the blocks. In this format
    // both are the complete file.
    file_ = *file;
    image_ = *file;
    showNote(QStringLiteral("Connecting..."));
    UpdateFlowState& state = updateFlowState();
    // These steps need the running application: compatibility, version and device type are asked
    // before it gives way to the boot loader.
    if (state.DeviceInAppMode) {
        if (!checkFirmwareCompatibility())
            return false;
        if (!ConfirmVersion() || stoppedBeforeErase())
            return false;
        uint8_t modelCode = UnknownDeviceType;
        if (!readDeviceTypeOrTell(modelCode))
            return false;
        platform::MsgBox(PressKeyText(modelCode), platform::vbInformation, model::AppTitle);
        if (stoppedBeforeErase() || !enterBootLoaderOrTell())
            return false;
    }
    if (!checkBootCompatibility() || !reopenSerialPortOrTell())
        return false;
    // After a No the controller is still in its boot loader with its firmware intact, so a reboot
    // is sent before the update ends. A controller that was already in its boot loader is not
    // asked about.
    if (state.DeviceInAppMode && !ConfirmOverwrite()) {
        boot_.RebootDevice();
        return false;
    }
    // Last point at which a Stop leaves the controller unchanged; the erase follows.
    if (stoppedBeforeErase())
        return false;
    showNote(QStringLiteral("Updating firmware..."));
    if (!eraseNewFormat())
        return false;
    // Record k goes to area k / 256. Record 300 is in area 1 at address 128 × 44 = 5632, and its
    // data starts at file offset 64 + 138 × 300 = 41464. The area selects the pair of write and
    // read commands.
    for (int k = 0; k < RecordCount; ++k) {
        const int area = k / RecordsPerArea;
        const int address = NewBlockSize * (k % RecordsPerArea);
        const QByteArray data = image_.mid(NewHeaderSize + RecordSize * k, RecordDataSize);
        if (!writeAndVerifyBlock(NewWriteCommands[size_t(area)], NewReadCommands[size_t(area)], data, address,
                                 NewBlockSize, verify))
            return false;
    }
    return rebootAtEnd();
}

// The payload is sent from its byte 1024 on, 200 bytes a block; a payload that ends before the last
// block of the address range ends the writing where it ends, so a shorter image is written whole.
bool UpdateFlows::UpdateOldFormat(bool verify, const QString& path) {
    InitProgressBar(progress_);
    if (const std::optional<QString> problem = ImageFileProblem(path, ImageFormat::Old)) {
        showInvalidFile(*problem);
        return false;
    }
    const std::optional<QByteArray> file = readWholeFile(path);
    const std::optional<QByteArray> extracted = readWholeFile(ExtractedImageFile(), platform::Links::Refuse);
    // The scratch file was written at Browse and may have been replaced since, so it must equal
    // the payload worked out afresh from the image. Testing file first keeps it from being
    // dereferenced when the read failed.
    if (!file || !isWholeOldImage(*file) || !extracted || WalkOldPayload(*file).bytes != *extracted) {
        showInvalidFile(QStringLiteral("\"%1\" does not hold the payload of \"%2\". Pick the file again.")
                            .arg(ExtractedImageFile(), path));
        return false;
    }
    file_ = *file;
    // Here the two differ: image_ is the bare payload, so an offset into it is also the program
    // memory address, while file_ remains the file that the user picked.
    image_ = *extracted;
    showNote(QStringLiteral("Connecting..."));
    UpdateFlowState& state = updateFlowState();
    uint8_t modelCode = UnknownDeviceType;
    // A controller already in its boot loader is not asked for its type, so the key prompt below
    // works with the unknown type.
    if (state.DeviceInAppMode && !readDeviceTypeOrTell(modelCode))
        return false;
    platform::MsgBox(PressKeyText(modelCode), platform::vbInformation, model::AppTitle);
    if (stoppedBeforeErase())
        return false;
    if (state.DeviceInAppMode && !enterBootLoaderOrTell())
        return false;
    if (!reopenSerialPortOrTell())
        return false;
    // This flow asks in both cases, also when the controller was found in its boot loader. A No
    // reboots it with nothing erased.
    if (!ConfirmOverwrite()) {
        boot_.RebootDevice();
        return false;
    }
    if (stoppedBeforeErase())
        return false;
    showNote(QStringLiteral("Updating firmware..."));
    if (!boot_.SendBootCommand(OldEraseCommand)) {
        showEraseFailed();
        return false;
    }
    const int payloadEnd = std::min<int>(int(image_.size()), OldFirstAddress + OldBlockSize * OldBlockCount);
    for (int address = OldFirstAddress; address < payloadEnd; address += OldBlockSize) {
        // The last block may be short. With payloadEnd at 1500, blocks start at 1024, 1224 and
        // 1424, and the third carries 76 bytes.
        const QByteArray data = image_.mid(address, std::min(OldBlockSize, payloadEnd - address));
        if (!writeAndVerifyBlock(OldWriteCommand, OldReadCommand, data, address, OldBlockSize, verify))
            return false;
    }
    return rebootAtEnd();
}

bool UpdateFlows::ConfirmVersion() {
    // Cleared first, so that a failed read does not leave the version of another device behind.
    comm::linkState().DeviceFirmwareText.clear();
    link_.ShowTimeOutMessage = false;
    // The information bytes of this read are not kept: the format flag was consumed at the start.
    std::array<uint8_t, 5> infoBytes{};
    const QString device = boot_.BCL_SendReadDeviceInfoQry(modbusId(), infoBytes);
    link_.ShowTimeOutMessage = true;
    // Without a device version there is nothing to compare, so the update goes on without a
    // question.
    if (device.isEmpty())
        return true;
    comm::linkState().DeviceFirmwareText = dottedVersion(device);
    const long long d = versionNumber(device);
    const long long i = versionNumber(versionCaption_);
    // Only an older device passes without a question. A device at 205013 against an image at
    // 204100 is higher and leads to the question, as do equal versions.
    if (d < i)
        return true;
    const QString which = d > i ? QStringLiteral("Firmware in the device is of higher version.")
                                : QStringLiteral("Firmware in the device is of same version.");
    return platform::MsgBox(which + QStringLiteral("\nDo you still want to continue?"),
                            platform::vbQuestion + platform::vbYesNo, model::AppTitle) == platform::vbYes;
}

// The prompt names exactly what is about to be written: the file, its size and its SHA-256.
bool UpdateFlows::ConfirmOverwrite() {
    const QString key =
        HasOkKey(updateFlowState().DeviceType) ? QStringLiteral("OK") : QStringLiteral("RUN/STOP");
    // The size and checksum come from the bytes held in memory, not from another read of the file.
    // The arg calls bind to the literal just before them, so the %1 of the last sentence is filled
    // with the key and not with the path.
    const QString text =
        QStringLiteral("Firmware version - ") + versionCaption_ +
        QStringLiteral(" will overwrite the present firmware in device.\n") +
        QStringLiteral("File: %1\nSize: %2 bytes\nSHA-256: %3\n")
            .arg(imagePath_)
            .arg(file_.size())
            .arg(Sha256Text(file_)) +
        QStringLiteral("If you still want to continue release %1 key of device and press Yes button.")
            .arg(key);
    return platform::MsgBox(text, platform::vbInformation + platform::vbYesNo, model::AppTitle) ==
           platform::vbYes;
}

} // namespace firmware
