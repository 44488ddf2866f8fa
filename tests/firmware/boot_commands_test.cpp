// The boot-loader requests byte by byte, and what the replies of a controller mean, with the replies
// closed by a CRC computed here bit by bit, apart from the table method under test.
#include "firmware/boot_commands.h"

#include "comm/crc_tables.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using namespace firmware;

// Taking int lets callers write bytes above 127 such as 228 directly, which a braced list of
// signed char would reject as narrowing.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// Works through the data lowest bit first with the reflected polynomial 0xA001, starting from
// 0xFFFF. For a first byte of 0x01 the register becomes 0xFFFE, shifts to 0x7FFF, and the next
// bit, being 1, gives 0x3FFF ^ 0xA001 = 0x9FFE.
uint16_t bitwiseModbusCrc(QByteArrayView data) {
    uint16_t crc = 0xFFFF;
    for (char c : data) {
        // Without the cast a byte above 127 could be sign-extended where char is signed, and would
        // then disturb the high half of the register as well.
        crc ^= static_cast<uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

// Takes the frame by value, so the caller's array stays without the CRC. The low byte goes first,
// as Modbus sends it.
QByteArray withCrc(QByteArray frame) {
    const uint16_t crc = bitwiseModbusCrc(frame);
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
    return frame;
}

// The CRC tables must be built before a request is made or a reply is checked, so this runs ahead
// of each test.
class BootCommands : public testing::Test {
  protected:
    void SetUp() override { comm::BuildCrcTables(); }
};

TEST_F(BootCommands, TheCrcIsModbusCrcLowByteFirst) {
    // The two zero bytes are room for the CRC: AppendUpdateCrc fills the last two bytes and leaves
    // them out of the sum. The CRC of the nine digits is 0x4B37, hence 0x37 before 0x4B.
    QByteArray frame = QByteArray("123456789") + QByteArray(2, '\0');
    AppendUpdateCrc(frame);
    EXPECT_EQ(frame.right(2), bytes({0x37, 0x4B}));
}

TEST_F(BootCommands, EveryRequestHasItsBytesGapAndCheck) {
    // Four different values, so that a swapped or repeated byte shows up in the frame.
    const CompatBytes compat{7, 3, 0, 9};
    struct Case {
        const char* name;
        UpdateRequest request;
        // The expected frame without its CRC. withCrc adds that below, so the expected check bytes
        // do not come from the code under test.
        QByteArray beforeCrc;
        int gapMs;
        // True for frames that start with a command byte, false for those that start with the
        // slave id, here 5.
        bool bootFrame;
    };
    // Block addresses go out low byte first and are followed by the count: 0x7F80 becomes 0x80,
    // 0x7F, and 65424, which is 0xFF90, becomes 0x90, 0xFF. A write adds its data after the count.
    // The erase rows expect a gap of 2000 ms, far longer than the 50 or 80 ms of the rest.
    const Case cases[] = {
        {"device information", DeviceInfoRequest(5), bytes({5, 100, 0, 1}), 80, false},
        {"enter boot loader", EnterBootLoaderRequest(5), bytes({5, 101, 0, 11}), 80, false},
        {"report slave id", ReadSlaveIdRequest(5), bytes({5, 17}), 80, false},
        {"firmware compatibility", FirmwareCompatibilityRequest(5, compat),
         bytes({5, 100, 0, 14, 0, 4, 7, 3, 0, 9}), 50, false},
        {"check boot loader", CheckBootLoaderRequest(), bytes({14, 0, 0, 0}), 80, true},
        {"reboot", RebootDeviceRequest(), bytes({13, 0, 0, 0}), 80, true},
        {"probe new boot loader", ProbeNewBootLoaderRequest(), bytes({35, 0, 0, 0}), 80, true},
        {"boot compatibility", BootCompatibilityRequest(compat), bytes({45, 0, 0, 4, 7, 3, 0, 9}), 50, true},
        {"erase area 2", BootCommandRequest(NewEraseCommands[1]), bytes({24, 0, 0, 0}), 2000, true},
        {"old erase", BootCommandRequest(OldEraseCommand), bytes({1, 0, 0, 0}), 2000, true},
        {"read area 3", ReadFrameRequest(NewReadCommands[2], 128, 0x7F80), bytes({33, 0x80, 0x7F, 128}), 80,
         true},
        {"old read", ReadFrameRequest(OldReadCommand, 200, 65424), bytes({7, 0x90, 0xFF, 200}), 80, true},
        {"old write", WriteFrameRequest(OldWriteCommand, bytes({1, 2, 3}), 1024),
         bytes({4, 0x00, 0x04, 3, 1, 2, 3}), 80, true},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the trace names the row that
    // failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.request.frame, withCrc(c.beforeCrc));
        EXPECT_EQ(c.request.frameGapMs, c.gapMs);
        EXPECT_EQ(c.request.bootFrame, c.bootFrame);
    }
}

TEST_F(BootCommands, AFullWriteFrameCarriesItsBlockAfterTheAddress) {
    QByteArray block;
    for (int i = 0; i < 128; ++i)
        block.append(static_cast<char>(i * 3));
    const UpdateRequest write = WriteFrameRequest(NewWriteCommands[1], block, 0x1280);
    // 4 bytes of command, address and count, 128 of data and 2 of CRC. This has to be an ASSERT,
    // because the slices below need a frame of that length.
    ASSERT_EQ(write.frame.size(), 134);
    EXPECT_EQ(write.frame.first(4), bytes({29, 0x80, 0x12, 128}));
    EXPECT_EQ(write.frame.sliced(4, 128), block);
    EXPECT_EQ(write.frame, withCrc(write.frame.first(132)));
    // A read request carries the count but no data, so it stays at 4 + 2 bytes however large the
    // block is.
    EXPECT_EQ(ReadFrameRequest(NewReadCommands[0], 128, 0).frame.size(), 6);
}

TEST_F(BootCommands, RepliesAreCheckedForLengthCrcAddressAndErrorBit) {
    const QByteArray goodBoot = withCrc(bytes({14, 0}));
    QByteArray badCrc = goodBoot;
    // Flips one bit in the high CRC byte, so the reply keeps its length and content and fails on
    // the CRC alone.
    badCrc[3] = static_cast<char>(badCrc[3] ^ 1);
    struct Case {
        const char* name;
        QByteArray reply;
        bool boot;
        int result;
    };
    // An error reply has the top bit of the command set: 14 becomes 0x8E and 100 becomes 228. The
    // last row shows the order of the checks: its first byte is 14, not slave 5, yet the result is
    // the CRC error, so the CRC is judged before the address.
    const Case cases[] = {
        {"three bytes", bytes({14, 0, 0}), true, ResultTooShort},
        {"one byte", bytes({14}), false, ResultTooShort},
        {"four bytes with a good crc", goodBoot, true, ResultOk},
        {"a bad crc", badCrc, true, ResultCrcError},
        {"boot error reply", withCrc(bytes({0x8E, 0})), true, ResultException},
        {"slave reply", withCrc(bytes({5, 100, 4, 1, 2, 3, 4})), false, ResultOk},
        {"another slave", withCrc(bytes({6, 100, 4, 1, 2, 3, 4})), false, ResultWrongSlave},
        {"slave exception", withCrc(bytes({5, 228, 2})), false, ResultException},
        {"slave check of a bad crc", badCrc, false, ResultCrcError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.boot ? CheckBootReply(c.reply) : CheckSlaveReply(c.reply, 5), c.result);
    }
}

TEST_F(BootCommands, CompatibilityVerdictsFollowTheReplyBytes) {
    const CompatBytes c{7, 3, 0, 9};
    enum Check { Firmware, Boot };
    struct Case {
        const char* name;
        Check check;
        // Includes the CRC, which must not pass for data. The firmware reply that ends before byte
        // 9 has 8 bytes and 2 of CRC, so a byte 9 does exist in it, but it is a check byte and the
        // verdict is NoUsableAnswer. The boot reply that ends before byte 7 works the same way.
        QByteArray reply;
        // A normal firmware reply is judged by byte 9 alone once byte 5 is 0. The longer exception
        // replies and the boot replies are also compared in their first two compatibility bytes: a
        // different first one means VersionIncompatible, a different second one DeviceTypeDiffers.
        // The third does not count in a boot reply.
        uint8_t verdict;
    };
    // Firmware replies: id, 100 or its exception 228, ..., bytes 6 to 9 echo the device's compatibility
    // bytes. Boot replies: 45, ..., bytes 4 to 7 echo them.
    const Case cases[] = {
        {"firmware: no reply", Firmware, QByteArray(), NoUsableAnswer},
        {"firmware: same bytes", Firmware, withCrc(bytes({5, 100, 4, 0, 4, 0, 7, 3, 0, 9})), Compatible},
        {"firmware: only byte 9 is compared", Firmware, withCrc(bytes({5, 100, 4, 0, 4, 0, 1, 1, 1, 9})),
         Compatible},
        {"firmware: other last byte", Firmware, withCrc(bytes({5, 100, 4, 0, 4, 0, 7, 3, 0, 8})),
         VersionIncompatible},
        {"firmware: query unknown (byte 5)", Firmware, withCrc(bytes({5, 100, 4, 0, 4, 1, 7, 3, 0, 9})),
         CompatibilityNotSupported},
        {"firmware: reply ends before byte 9", Firmware, withCrc(bytes({5, 100, 4, 0, 4, 0, 7, 3})),
         NoUsableAnswer},
        {"firmware: exception 13", Firmware, withCrc(bytes({5, 228, 13})), CompatibilityNotSupported},
        {"firmware: short exception of another code", Firmware, withCrc(bytes({5, 228, 2})), NoUsableAnswer},
        {"firmware: exception, other first byte", Firmware, withCrc(bytes({5, 228, 2, 0, 0, 0, 8, 3, 0, 9})),
         VersionIncompatible},
        {"firmware: exception, other device type", Firmware, withCrc(bytes({5, 228, 2, 0, 0, 0, 7, 4, 0, 9})),
         DeviceTypeDiffers},
        {"firmware: exception, other last byte", Firmware, withCrc(bytes({5, 228, 2, 0, 0, 0, 7, 3, 0, 1})),
         VersionIncompatible},
        {"firmware: exception, same bytes", Firmware, withCrc(bytes({5, 228, 2, 0, 0, 0, 7, 3, 0, 9})),
         Compatible},
        {"boot: no reply", Boot, QByteArray(), NoUsableAnswer},
        {"boot: same bytes", Boot, withCrc(bytes({45, 0, 0, 4, 7, 3, 0, 9})), Compatible},
        {"boot: byte 6 is not compared", Boot, withCrc(bytes({45, 0, 0, 4, 7, 3, 8, 9})), Compatible},
        {"boot: without the check (16)", Boot, withCrc(bytes({45, 16, 0, 4, 1, 1, 1, 1})),
         CompatibilityNotSupported},
        {"boot: without the check (19)", Boot, withCrc(bytes({45, 19})), CompatibilityNotSupported},
        {"boot: other first byte", Boot, withCrc(bytes({45, 0, 0, 4, 6, 3, 0, 9})), VersionIncompatible},
        {"boot: other device type", Boot, withCrc(bytes({45, 0, 0, 4, 7, 2, 0, 9})), DeviceTypeDiffers},
        {"boot: other last byte", Boot, withCrc(bytes({45, 0, 0, 4, 7, 3, 0, 1})), VersionIncompatible},
        {"boot: ends before byte 7", Boot, withCrc(bytes({45, 0, 0, 4, 7, 3})), NoUsableAnswer},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Both functions get the whole reply with its CRC and the bytes that were asked about.
        EXPECT_EQ(row.check == Firmware ? FirmwareCompatibilityResult(row.reply, c)
                                        : BootCompatibilityResult(row.reply, c),
                  row.verdict);
    }
}

TEST_F(BootCommands, DeviceInformationNeedsBytesSixToNineteenBeforeTheCrc) {
    // Six leading bytes, nine of version text and five of information make 20, so the text is
    // bytes 6 to 14 and the information bytes 15 to 19.
    QByteArray reply = bytes({5, 100, 0, 1, 0, 14});
    reply += "01.02.003";
    reply += bytes({1, 2, 3, 4, 5});
    const auto info = DeviceInfoFromReply(withCrc(reply));
    // Stops here when there is no value, since the lines below dereference it.
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->versionText, "01.02.003");
    EXPECT_EQ(info->infoBytes, (std::array<uint8_t, 5>{1, 2, 3, 4, 5}));
    // One byte less leaves 19 bytes plus the CRC. The reply is still longer than 20 bytes in all,
    // so this passes only if the CRC is left out of the length.
    EXPECT_FALSE(DeviceInfoFromReply(withCrc(reply.chopped(1))).has_value());
    EXPECT_FALSE(DeviceInfoFromReply(QByteArray()).has_value());
}

TEST_F(BootCommands, TheModelCodeComesFromTwoAsciiDigitsOfTheSlaveIdReply) {
    // Builds a reply with its count in byte 2 and the model digits in bytes 46 and 47. The length
    // must be at least 48, or the two assignments would fall outside the array.
    auto slaveId = [](int count, char tens, char units, int length = 48) {
        QByteArray reply = bytes({5, 17, count});
        reply.append(length - reply.size(), 'x');
        reply[46] = tens;
        reply[47] = units;
        return withCrc(reply);
    };
    struct Case {
        const char* name;
        QByteArray reply;
        uint8_t count;
        uint8_t model;
    };
    // The digits stay at bytes 46 and 47 however long the reply is, as the row with 60 bytes
    // shows, and '1' and '5' give 15. A count of 47 is refused although both digits are present.
    const Case cases[] = {
        {"model 05", slaveId(48, '0', '5'), 48, 5},
        {"model 15", slaveId(60, '1', '5', 60), 60, 15},
        {"a count of 47", slaveId(47, '0', '5'), 47, UnknownDeviceType},
        {"a count of 0", slaveId(0, '0', '5'), 0, UnknownDeviceType},
        {"digits below '0'", slaveId(48, '\0', '\0'), 48, UnknownDeviceType},
        {"a count beyond the reply", withCrc(bytes({5, 17, 200, 1, 2})), 200, UnknownDeviceType},
        {"no reply", QByteArray(), 0, UnknownDeviceType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is reported as the reply states it, even 200 in a reply of 7 bytes. The model
        // is what gets refused then.
        EXPECT_EQ(SlaveIdByteCount(c.reply), c.count);
        EXPECT_EQ(DeviceTypeFromSlaveId(c.reply), c.model);
    }
}

// A read-back whose count or length differs from the block asked for is a failed read, whatever it says.
TEST_F(BootCommands, ABlockReadIsGoodOnlyWithExactlyTheCountAskedFor) {
    const QByteArray data = bytes({9, 8, 7, 6});
    struct Case {
        const char* name;
        QByteArray reply;
        bool good;
    };
    // Apart from the single byte, these replies have a correct CRC, so a refusal comes from the
    // count or the length. The row that reports none agrees with itself and still fails, because 4
    // bytes were asked for.
    const Case cases[] = {
        {"exact", withCrc(bytes({44, 4}) + data), true},
        {"reports fewer", withCrc(bytes({44, 3}) + data), false},
        {"reports more", withCrc(bytes({44, 5}) + data), false},
        {"carries more than it reports", withCrc(bytes({44, 4}) + data + 'x'), false},
        {"carries less than it reports", withCrc(bytes({44, 4}) + data.first(3)), false},
        {"reports none", withCrc(bytes({44, 0})), false},
        {"too short to say", bytes({44}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = ReadFrameData(c.reply, 4);
        EXPECT_EQ(read.has_value(), c.good);
        if (c.good) {
            // The result is the data alone, without command, count or CRC.
            EXPECT_EQ(*read, data);
        }
    }
}

} // namespace
