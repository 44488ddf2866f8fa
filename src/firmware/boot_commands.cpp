/*
 * Builds the request frames of the firmware update and turns reply bytes into checks, values and
 * verdicts. A request starts as its data bytes plus two spare ones, and request() fills those with
 * the CRC as the last step before the frame is handed out. On the way back the CRC check comes
 * first, then the address and exception tests, and after that the readers pick data by fixed
 * position, stopping short of the CRC. No state is kept between calls, so a reader knows nothing
 * but the reply passed to it.
 */
#include "firmware/boot_commands.h"

#include "comm/crc_tables.h"
#include "platform/codec1252.h"

#include <algorithm>
#include <initializer_list>
#include <tuple>

namespace firmware {
namespace {

constexpr qsizetype CrcSize = 2;

QByteArray withSpareCrc(std::initializer_list<uint8_t> bytes) {
    QByteArray frame;
    for (uint8_t b : bytes)
        frame.append(static_cast<char>(b));
    // These two zero bytes are room for the CRC. AppendUpdateCrc overwrites the end of the frame,
    // so without them the last two data bytes would be lost.
    frame.append(CrcSize, '\0');
    return frame;
}

UpdateRequest request(QByteArray frame, int gapMs, bool bootFrame) {
    AppendUpdateCrc(frame);
    return {std::move(frame), gapMs, bootFrame};
}

UpdateRequest slaveRequest(std::initializer_list<uint8_t> bytes, int gapMs = NormalFrameGapMs) {
    return request(withSpareCrc(bytes), gapMs, false);
}

UpdateRequest bootRequest(std::initializer_list<uint8_t> bytes, int gapMs = NormalFrameGapMs) {
    return request(withSpareCrc(bytes), gapMs, true);
}

// A reply byte that lies before the CRC; the verdicts never read the CRC as data.
std::optional<uint8_t> dataByte(QByteArrayView reply, qsizetype index) {
    // The sizes are signed, so an empty reply gives a limit of -2 and index 0 is refused.
    if (index < 0 || index >= reply.size() - CrcSize)
        return std::nullopt;
    return static_cast<uint8_t>(reply[index]);
}

} // namespace

void AppendUpdateCrc(QByteArray& frame) {
    if (frame.size() < CrcSize)
        return;
    const comm::Crc16 crc = comm::ModbusCrc(frame.first(frame.size() - CrcSize));
    frame[frame.size() - 2] = static_cast<char>(crc.low);
    frame[frame.size() - 1] = static_cast<char>(crc.high);
}

uint8_t AddressByte(int value, bool low) {
    return static_cast<uint8_t>(low ? (value & 0xFF) : ((value >> 8) & 0xFF));
}

UpdateRequest DeviceInfoRequest(uint8_t modbusId) {
    return slaveRequest({modbusId, AreaRead, 0, DeviceInfoArea});
}

UpdateRequest EnterBootLoaderRequest(uint8_t modbusId) {
    return slaveRequest({modbusId, AreaWrite, 0, BootLoaderArea});
}

UpdateRequest ReadSlaveIdRequest(uint8_t modbusId) {
    return slaveRequest({modbusId, ReportSlaveId});
}

UpdateRequest FirmwareCompatibilityRequest(uint8_t modbusId, const CompatBytes& c) {
    return slaveRequest({modbusId, AreaRead, 0, CompatibilityArea, 0, 4, c[0], c[1], c[2], c[3]},
                        CompatibilityFrameGapMs);
}

UpdateRequest CheckBootLoaderRequest() {
    return bootRequest({CheckBootLoaderCommand, 0, 0, 0});
}

UpdateRequest RebootDeviceRequest() {
    return bootRequest({RebootCommand, 0, 0, 0});
}

UpdateRequest ProbeNewBootLoaderRequest() {
    return bootRequest({ProbeNewBootLoaderCommand, 0, 0, 0});
}

UpdateRequest BootCompatibilityRequest(const CompatBytes& c) {
    return bootRequest({BootCompatibilityCommand, 0, 0, 4, c[0], c[1], c[2], c[3]}, CompatibilityFrameGapMs);
}

UpdateRequest BootCommandRequest(uint8_t command) {
    return bootRequest({command, 0, 0, 0}, EraseFrameGapMs);
}

// Address 1024 goes out as 0 then 4, low byte first. The length is a single byte, so data must not
// exceed 255 bytes; the block sizes of 128 and 200 fit.
UpdateRequest WriteFrameRequest(uint8_t command, QByteArrayView data, int address) {
    QByteArray frame = withSpareCrc({command, AddressByte(address, true), AddressByte(address, false),
                                     static_cast<uint8_t>(data.size())});
    // Position 4 is just behind the header, so the data lands before the spare CRC bytes, which
    // stay last for request() to fill.
    frame.insert(4, data.data(), data.size());
    return request(std::move(frame), NormalFrameGapMs, true);
}

UpdateRequest ReadFrameRequest(uint8_t command, int count, int address) {
    return bootRequest(
        {command, AddressByte(address, true), AddressByte(address, false), static_cast<uint8_t>(count)});
}

int CheckReplyCrc(QByteArrayView reply) {
    // Four bytes are the least accepted, which is why the two checks below may read bytes 0 and 1
    // without a size test of their own.
    if (reply.size() < 4)
        return ResultTooShort;
    const comm::Crc16 crc = comm::ModbusCrc(reply.first(reply.size() - CrcSize).toByteArray());
    const bool same = static_cast<uint8_t>(reply[reply.size() - 2]) == crc.low &&
                      static_cast<uint8_t>(reply[reply.size() - 1]) == crc.high;
    return same ? ResultOk : ResultCrcError;
}

int CheckBootReply(QByteArrayView reply) {
    if (const int crc = CheckReplyCrc(reply); crc != ResultOk)
        return crc;
    // A boot frame starts with the command and has no slave address before it, so the exception
    // bit is looked for in the first byte.
    return (static_cast<uint8_t>(reply[0]) & 0x80) ? ResultException : ResultOk;
}

int CheckSlaveReply(QByteArrayView reply, uint8_t modbusId) {
    if (const int crc = CheckReplyCrc(reply); crc != ResultOk)
        return crc;
    if (static_cast<uint8_t>(reply[0]) != modbusId)
        return ResultWrongSlave;
    return (static_cast<uint8_t>(reply[1]) & 0x80) ? ResultException : ResultOk;
}

std::optional<DeviceInfo> DeviceInfoFromReply(QByteArrayView reply) {
    constexpr qsizetype versionAt = 6, versionLength = 9, infoAt = 15;
    DeviceInfo info;
    // Testing the last byte needed, index 19, covers the earlier ones too: a reply must be at
    // least 22 bytes long, and then the reads below cannot come back empty.
    if (!dataByte(reply, infoAt + static_cast<qsizetype>(info.infoBytes.size()) - 1))
        return std::nullopt;
    info.versionText = platform::fromCp1252(reply.sliced(versionAt, versionLength).toByteArray());
    for (size_t i = 0; i < info.infoBytes.size(); ++i)
        info.infoBytes[i] = *dataByte(reply, infoAt + static_cast<qsizetype>(i));
    return info;
}

uint8_t SlaveIdByteCount(QByteArrayView reply) {
    return dataByte(reply, 2).value_or(0);
}

uint8_t DeviceTypeFromSlaveId(QByteArrayView reply) {
    constexpr qsizetype tensAt = 46, unitsAt = 47;
    const uint8_t count = SlaveIdByteCount(reply);
    const auto tens = dataByte(reply, tensAt);
    const auto units = dataByte(reply, unitsAt);
    if (count <= unitsAt || !tens || !units)
        return UnknownDeviceType;
    // 528 is 10 * 48 + 48, the share of the two ASCII zeros: '2' and '7' give 500 + 55 - 528 = 27.
    // Other characters can push the result out of the byte range, which counts as unknown.
    const int code = 10 * *tens + *units - 528;
    return (code < 0 || code > 255) ? UnknownDeviceType : static_cast<uint8_t>(code);
}

uint8_t FirmwareCompatibilityResult(QByteArrayView r, const CompatBytes& c) {
    constexpr uint8_t exceptionOfAreaRead = AreaRead | 0x80;
    constexpr uint8_t queryUnknownToFirmware = 13;
    const auto function = dataByte(r, 1);
    if (!function)
        return NoUsableAnswer;
    // AreaRead is 100, so its exception reply carries 228. This branch holds the fuller
    // comparison, and an exception can therefore still end as Compatible.
    if (*function == exceptionOfAreaRead) {
        const auto code = dataByte(r, 2);
        if (!code)
            return NoUsableAnswer;
        if (*code == queryUnknownToFirmware)
            return CompatibilityNotSupported;
        // The first difference decides, so a version mismatch at 6 hides a device type mismatch at
        // 7. Byte 8, the place c[2] had in the request, is not compared.
        for (auto [index, expected, verdict] :
             {std::tuple{6, c[0], VersionIncompatible}, std::tuple{7, c[1], DeviceTypeDiffers},
              std::tuple{9, c[3], VersionIncompatible}}) {
            const auto byte = dataByte(r, index);
            if (!byte)
                return NoUsableAnswer;
            if (*byte != expected)
                return verdict;
        }
        return Compatible;
    }
    const auto withoutQuery = dataByte(r, 5);
    if (!withoutQuery)
        return NoUsableAnswer;
    if (*withoutQuery == 1)
        return CompatibilityNotSupported;
    // In an ordinary reply c[3] alone is compared, so a device type difference is not reported
    // from here.
    const auto last = dataByte(r, 9);
    if (!last)
        return NoUsableAnswer;
    return *last != c[3] ? VersionIncompatible : Compatible;
}

uint8_t BootCompatibilityResult(QByteArrayView r, const CompatBytes& c) {
    const auto command = dataByte(r, 1);
    if (!command)
        return NoUsableAnswer;
    if (std::ranges::find(BootCompatibilityUnknown, *command) != BootCompatibilityUnknown.end())
        return CompatibilityNotSupported;
    // The indexes are the places the bytes had in the request, 4 to 7, with c[2] at 6 left out.
    for (auto [index, expected, verdict] :
         {std::tuple{4, c[0], VersionIncompatible}, std::tuple{5, c[1], DeviceTypeDiffers},
          std::tuple{7, c[3], VersionIncompatible}}) {
        const auto byte = dataByte(r, index);
        if (!byte)
            return NoUsableAnswer;
        if (*byte != expected)
            return verdict;
    }
    return Compatible;
}

std::optional<QByteArray> ReadFrameData(QByteArrayView reply, int count) {
    const auto reported = dataByte(reply, 1);
    // The reported count, the count asked for and the real length must agree: 128 data bytes need
    // a reply of 132, with two bytes in front and the CRC behind. A count above 255 can never
    // match the single reported byte.
    if (!reported || *reported == 0 || *reported != count || reply.size() - 2 - CrcSize != count)
        return std::nullopt;
    return reply.sliced(2, count).toByteArray();
}

} // namespace firmware
