// The CRC-16 of the link against the standard's vectors, and the reply's CRC check.
#include "comm/link.h"
#include "support/controller_emulator.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Bytes;
using testsupport::hexBytes;
using testsupport::hexText;

struct CrcCase {
    const char* frame;   // bytes before the CRC
    const char* crcSent; // the two bytes that follow, in the order sent
};

// The request example of the protocol, the standard's check string, and frames of the controller's set.
const CrcCase kCrcCases[] = {
    {"01 03 00 00 00 01", "84 0A"},
    {"31 32 33 34 35 36 37 38 39", "37 4B"}, // "123456789": CRC-16/MODBUS check value 0x4B37
    {"FE 11", "81 DC"},
    {"01 11", "C0 2C"},
    {"FE 64 00 02 00 00", "C5 CD"},
    {"FE 65 00 09 00 01 03", "4F 37"},
    {"01 03 03 E8 00 04", "C4 79"},
    {"FE 0F 00 00 00 10 02 12 80", "AA D4"},
};

TEST(Crc, AppendCrcWritesTheStandardCrcLowByteFirst) {
    for (const CrcCase& c : kCrcCases) {
        Bytes frame = hexBytes(c.frame);
        frame.resize(frame.size() + 2, 0);
        comm::AppendCrc(frame);
        const Bytes crc(frame.end() - 2, frame.end());
        EXPECT_EQ(hexText(crc), hexText(hexBytes(c.crcSent))) << c.frame;
    }
}

TEST(Crc, EmptyFrameCrcIsTheInitialRegister) {
    EXPECT_EQ(comm::ModbusCrc(nullptr, 0), 0xFFFF);
}

TEST(Crc, CheckCrcJudgesLengthThenCrc) {
    struct Case {
        const char* reply;
        uint8_t result;
    } cases[] = {
        {"FE", comm::kReplyTooShort},
        {"FE 64 00", comm::kReplyTooShort},
        {"01 03 00 00 00 01 84 0A", comm::kReplyAccepted},
        {"01 03 00 00 00 01 0A 84", comm::kCrcError},
        {"01 03 00 00 00 02 84 0A", comm::kCrcError},
    };
    for (const Case& c : cases) {
        Bytes reply = hexBytes(c.reply);
        EXPECT_EQ(comm::CheckCrc(reply), c.result) << c.reply;
    }
}

TEST(Crc, CheckCrcLeavesTheComputedCrcInTheReply) {
    Bytes reply = hexBytes("01 03 00 00 00 01 00 00");
    EXPECT_EQ(comm::CheckCrc(reply), comm::kCrcError);
    EXPECT_EQ(hexText(reply), "01 03 00 00 00 01 84 0A");
}

} // namespace
