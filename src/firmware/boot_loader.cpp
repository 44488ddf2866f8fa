/*
 * Runs the request and reply procedures of the update over the transaction it was given. A
 * procedure builds a frame, passes it through answered() and then reads lastReply_, which holds
 * the reply to the latest request alone. The block routines repeat single sends and reads and ask
 * abortRequested_ between tries, so a stop ends them without using up the tries that remain.
 */
#include "firmware/boot_loader.h"

#include "comm/link_state.h"

#include <algorithm>

namespace firmware {
namespace {

// A block write is sent at most this often, and each read of a block tried at most this often.
constexpr int WriteSends = 6;
constexpr int ReadTries = 5;

} // namespace

BootLoader::BootLoader(UpdateTransaction transaction, AbortRequested abortRequested)
    : transaction_(std::move(transaction)), abortRequested_(std::move(abortRequested)) {}

bool BootLoader::answered(const UpdateRequest& request) {
    // Cleared first, so that a request without an answer cannot be judged by the reply to the one
    // before it.
    lastReply_.clear();
    return transaction_(request, lastReply_);
}

QString BootLoader::BCL_SendReadDeviceInfoQry(uint8_t modbusId, std::array<uint8_t, 5>& deviceInfoBytes) {
    if (!answered(DeviceInfoRequest(modbusId)))
        return {};
    const std::optional<DeviceInfo> info = DeviceInfoFromReply(lastReply_);
    if (!info)
        return {};
    deviceInfoBytes = info->infoBytes;
    return info->versionText;
}

bool BootLoader::EnterBootLoader(uint8_t modbusId) {
    return answered(EnterBootLoaderRequest(modbusId));
}

uint8_t BootLoader::BCL_ReadSlaveId(uint8_t modbusId, QByteArray& RxBuff) {
    // On failure RxBuff keeps what it held, so the return value has to be tested first.
    if (!answered(ReadSlaveIdRequest(modbusId)) || lastReply_.isEmpty())
        return 0;
    RxBuff = lastReply_;
    return SlaveIdByteCount(lastReply_);
}

uint8_t BootLoader::BCL_GetDeviceType(uint8_t modbusId) {
    comm::linkState().DeviceFirmwareText.clear();
    QByteArray reply;
    if (BCL_ReadSlaveId(modbusId, reply) == 0)
        return UnknownDeviceType;
    return DeviceTypeFromSlaveId(reply);
}

uint8_t BootLoader::BCL_Device_Compatibility_CheckFirmware(uint8_t modbusId, const CompatBytes& compat) {
    // The result is not tested, because an exception reply fails its check and yet carries the
    // verdict bytes. With no reply at all, the empty lastReply_ gives NoUsableAnswer.
    answered(FirmwareCompatibilityRequest(modbusId, compat));
    return FirmwareCompatibilityResult(lastReply_, compat);
}

bool BootLoader::CheckBootLoader() {
    return answered(CheckBootLoaderRequest());
}

bool BootLoader::RebootDevice() {
    return answered(RebootDeviceRequest());
}

bool BootLoader::ProbeNewBootLoader() {
    return answered(ProbeNewBootLoaderRequest());
}

uint8_t BootLoader::BCL_Device_Compatibility_CheckBoot(const CompatBytes& btmaData) {
    answered(BootCompatibilityRequest(btmaData));
    return BootCompatibilityResult(lastReply_, btmaData);
}

bool BootLoader::SendBootCommand(uint8_t command) {
    return answered(BootCommandRequest(command));
}

bool BootLoader::EraseProgramMemory() {
    // all_of stops at the first command that fails, so the commands after it are not sent.
    return std::ranges::all_of(NewEraseCommands,
                               [this](uint8_t command) { return SendBootCommand(command); });
}

bool BootLoader::SendWriteFrame(uint8_t command, QByteArrayView data, int n, int address, int offset) {
    if (offset < 0 || n < 0 || offset + n > data.size())
        return false;
    // The offset counts in the data and in program memory alike: offset 128 sends the data from
    // byte 128 on to address + 128.
    return answered(WriteFrameRequest(command, data.sliced(offset, n), address + offset));
}

uint8_t BootLoader::SendReadFrame(uint8_t command, QByteArray& buffer, int n, int address, int offset) {
    if (!answered(ReadFrameRequest(command, n, address + offset)))
        return 0;
    const std::optional<QByteArray> data = ReadFrameData(lastReply_, n);
    if (!data)
        return 0;
    if (buffer.size() < offset + n)
        buffer.resize(offset + n);
    buffer.replace(offset, n, *data);
    return static_cast<uint8_t>(n);
}

bool BootLoader::WriteImageBlock(uint8_t command, QByteArrayView data, int count, int address,
                                 int blockSize) {
    // One block at most is sent per call: a larger count is cut to blockSize. An abort is looked
    // at before a repeat, not before the first try.
    const int n = std::min(count, blockSize);
    for (int send = 0; send < WriteSends; ++send) {
        if (send > 0 && abortRequested_())
            return false;
        if (SendWriteFrame(command, data, n, address, 0))
            return true;
    }
    return false;
}

uint16_t BootLoader::ReadImageBlock(uint8_t command, QByteArray& buffer, int count, int address,
                                    int blockSize) {
    int got = 0;
    while (got < count) {
        // With count 300 and blockSize 128 the reads ask for 128, 128 and 44 bytes. got doubles as
        // the offset into the buffer and from the address.
        const int n = std::min(count - got, blockSize);
        uint8_t m = 0;
        for (int attempt = 0; attempt < ReadTries && m == 0; ++attempt) {
            m = SendReadFrame(command, buffer, n, address, got);
            if (m == 0 && abortRequested_())
                return 0;
        }
        if (m == 0)
            return 0;
        got += m;
        // An abort gives 0 even after the last block, although the buffer keeps the bytes already
        // read.
        if (abortRequested_())
            return 0;
    }
    return static_cast<uint16_t>(got);
}

} // namespace firmware
