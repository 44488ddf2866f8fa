#pragma once
// The boot-loader command set as frames and replies: every request the firmware update sends, with the
// frame gap and the reply check it needs, and what each reply means. Nothing here touches a link; the
// update's transaction sends these frames and hands the replies back to be read.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace firmware {

using CompatBytes = std::array<uint8_t, 4>;

// Modbus functions of the running firmware.
inline constexpr uint8_t AreaRead = 100;
inline constexpr uint8_t AreaWrite = 101;
inline constexpr uint8_t ReportSlaveId = 17;
inline constexpr uint8_t DeviceInfoArea = 1;
inline constexpr uint8_t BootLoaderArea = 11;
inline constexpr uint8_t CompatibilityArea = 14;

// Boot-loader commands. The new-format boot loader has three program-memory areas, each with its own
// erase, write and read command; the old one has one address space.
inline constexpr uint8_t RebootCommand = 13;
inline constexpr uint8_t CheckBootLoaderCommand = 14;
inline constexpr uint8_t ProbeNewBootLoaderCommand = 35;
inline constexpr uint8_t BootCompatibilityCommand = 45;
inline constexpr std::array<uint8_t, 3> NewEraseCommands = {42, 24, 23};
inline constexpr std::array<uint8_t, 3> NewWriteCommands = {43, 29, 28};
inline constexpr std::array<uint8_t, 3> NewReadCommands = {44, 34, 33};
inline constexpr uint8_t OldEraseCommand = 1;
inline constexpr uint8_t OldWriteCommand = 4;
inline constexpr uint8_t OldReadCommand = 7;
// The answers to the boot compatibility check of a boot loader that does not know it.
inline constexpr std::array<uint8_t, 2> BootCompatibilityUnknown = {16, 19};

// The silence that closes a serial reply: an erase reply is complete only two seconds after its last byte.
inline constexpr int NormalFrameGapMs = 80;
inline constexpr int CompatibilityFrameGapMs = 50;
inline constexpr int EraseFrameGapMs = 2000;

// Blocks: 128 bytes into each of three 32 KiB areas (new format), or 200 bytes from address 1024 to
// 65623 (old format).
inline constexpr int NewBlockSize = 128;
inline constexpr int NewAreaSize = 32768;
inline constexpr int OldBlockSize = 200;
inline constexpr int OldFirstAddress = 1024;
inline constexpr int OldBlockCount = 323;

// Link-layer result codes.
enum LinkResult : int {
    ResultOk = 0,
    ResultErrorCaught = 1,
    ResultStopped = 2,
    ResultWrongSlave = 4,
    ResultException = 5,
    ResultCrcError = 6,
    ResultTooShort = 7,
    ResultEmptyReply = 8,
    ResultTimeOut = 9,
};

// Results of the two compatibility checks.
enum CompatibilityResult : uint8_t {
    Compatible = 0,
    CompatibilityNotSupported = 1,
    DeviceTypeDiffers = 2,
    VersionIncompatible = 3,
    NoUsableAnswer = 4,
};

// The model code given when the controller's type cannot be read.
inline constexpr uint8_t UnknownDeviceType = 100;

// One request: its frame with the CRC in its last two bytes, the frame gap, and which reply check it needs.
struct UpdateRequest {
    QByteArray frame;
    int frameGapMs = NormalFrameGapMs;
    bool bootFrame = false;
};

// Writes the CRC of all bytes but the last two into the last two, low byte first.
void AppendUpdateCrc(QByteArray& frame);
// The low or high byte of a program-memory address below 65536.
uint8_t AddressByte(int value, bool low);

UpdateRequest DeviceInfoRequest(uint8_t modbusId);
UpdateRequest EnterBootLoaderRequest(uint8_t modbusId);
UpdateRequest ReadSlaveIdRequest(uint8_t modbusId);
UpdateRequest FirmwareCompatibilityRequest(uint8_t modbusId, const CompatBytes& compat);
UpdateRequest CheckBootLoaderRequest();
UpdateRequest RebootDeviceRequest();
UpdateRequest ProbeNewBootLoaderRequest();
UpdateRequest BootCompatibilityRequest(const CompatBytes& compat);
UpdateRequest BootCommandRequest(uint8_t command);
UpdateRequest WriteFrameRequest(uint8_t command, QByteArrayView data, int address);
UpdateRequest ReadFrameRequest(uint8_t command, int count, int address);

// Reply checks: 0 when the reply passes, else the link-layer result code.
int CheckReplyCrc(QByteArrayView reply);
int CheckBootReply(QByteArrayView reply);
int CheckSlaveReply(QByteArrayView reply, uint8_t modbusId);

// The version text and the five information bytes of a device-information reply; nothing when the reply
// is too short to hold them before its CRC.
struct DeviceInfo {
    QString versionText;
    std::array<uint8_t, 5> infoBytes{};
};
std::optional<DeviceInfo> DeviceInfoFromReply(QByteArrayView reply);

// The byte count of a report-slave-ID reply, or 0.
uint8_t SlaveIdByteCount(QByteArrayView reply);
// The model code from the two ASCII digits of a report-slave-ID reply, or UnknownDeviceType.
uint8_t DeviceTypeFromSlaveId(QByteArrayView reply);

// The compatibility verdicts, read from the last reply received (also after a failed transaction).
uint8_t FirmwareCompatibilityResult(QByteArrayView lastReply, const CompatBytes& compat);
uint8_t BootCompatibilityResult(QByteArrayView lastReply, const CompatBytes& compat);

// The data of a block-read reply, only when it carries exactly the count asked for.
std::optional<QByteArray> ReadFrameData(QByteArrayView reply, int count);

} // namespace firmware
