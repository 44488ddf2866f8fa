// Every request of the controller's set as it reaches the controller, byte for byte with its CRC, on both
// transports.
#include "comm/device_requests.h"
#include "link_fixture.h"
#include "platform/host.h"

#include <QDateTime>

namespace linktest {
namespace {

using testsupport::hexBytes;
using testsupport::hexText;

// Runs a table of requests against the emulator and compares the frames it logged with fixed hex
// strings. Each entry pairs a call, wrapped to return true when its own result is as expected,
// with the frames that must arrive first. One parameterised test walks the whole table on a single
// connection, clearing the log before each entry, so what one entry writes to the controller is
// still there for the next.
struct FrameCase {
    const char* name;
    std::function<bool()> request;
    std::vector<const char*> frames; // the first frames the controller receives, in order
};

// A fixed moment keeps the clock frames constant: 15, 3 and 24 become 0F 03 18, and 10, 20 and 30
// become 0A 14 1E.
const QDateTime kMarch15 = QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30));

// Calls that return something other than success are turned into a bool here: a count is compared,
// a text must not be empty, and ReadDeviceCommError is negated because true from it would fail the
// entry.
std::vector<FrameCase> frameCases() {
    return {
        {"ReadDiscreteInputs",
         [] {
             // Forty inputs at eight to a byte fill exactly five bytes; the 40 appears in the
             // frame as 00 28.
             Bytes out(5);
             return comm::ReadDiscreteInputs(0, 40, 5, out);
         },
         {"FE 02 00 00 00 28 6C 1B"}},
        {"ReadAnalogInputs",
         [] {
             // The caller passes neither address nor count. The frame starts at 00 40 and asks for
             // 00 08, which matches the size of the vector.
             std::vector<int16_t> values(8);
             return comm::ReadAnalogInputs(values);
         },
         {"FE 04 00 40 00 08 E4 17"}},
        {"WriteCoils Q2 U1 W4",
         [] {
             return comm::WriteCoils(0, 16, 2, Bytes{0x12, 0x80});
         },
         {"FE 0F 00 00 00 10 02 12 80 AA D4"}},
        {"ReadClockRegisters", [] { return comm::ReadClockRegisters(); }, {"FE 03 01 80 00 06 D1 D3"}},
        {"WriteClockRegisters 15/03/2024 10:20:30",
         [] {
             // Six registers make twelve bytes, sent as 00 06 and 0C. Each value takes two bytes,
             // high byte first, so the year travels in full: 2024 is 07 E8.
             return comm::WriteClockRegisters(6, 12, {15, 3, 2024, 10, 20, 30});
         },
         {"FE 10 01 80 00 06 0C 00 0F 00 03 07 E8 00 0A 00 14 00 1E 4B E6"}},
        {"ReadDstRegisters", [] { return comm::ReadDstRegisters(); }, {"FE 03 01 86 00 0D 70 15"}},
        {"WriteDstRegisters",
         [] {
             // Thirteen values need 26 bytes, 0D and 1A in the frame. The block starts at 01 86,
             // directly after the six clock registers from 01 80.
             return comm::WriteDstRegisters(13, 26, {1, 4, 0, 2, 2, 0, 4, 0, 9, 3, 0, 1, 0});
         },
         {"FE 10 01 86 00 0D 1A 00 01 00 04 00 00 00 02 00 02 00 00 00 04 00 00 00 09 00 03 00 00 00 01 00 "
          "00 38 "
          "BF"}},
        {"ResetDstRegister", [] { return comm::ResetDstRegister(); }, {"FE 10 01 86 00 01 02 00 00 EC C2"}},
        {"ReportSlaveId",
         [] {
             Bytes reply;
             return comm::ReportSlaveId(reply) == 48;
         },
         {"FE 11 81 DC"}},
        {"ReadDeviceClock date",
         [] { return !comm::ReadDeviceClock(comm::kAreaDate).isEmpty(); },
         {"FE 64 00 05 00 00 74 0C"}},
        {"ReadDeviceClock time",
         [] { return !comm::ReadDeviceClock(comm::kAreaTime).isEmpty(); },
         {"FE 64 00 06 00 00 84 0C"}},
        {"WriteDeviceClock date, year modulo 100",
         [] { return comm::WriteDeviceClock(kMarch15, comm::kAreaDate); },
         {"FE 65 00 05 00 03 0F 03 18 B4 6B"}},
        {"WriteDeviceClock time",
         [] { return comm::WriteDeviceClock(kMarch15, comm::kAreaTime); },
         {"FE 65 00 06 00 03 0A 14 1E 2B AB"}},
        {"SetDeviceMode run",
         [] { return comm::SetDeviceMode(comm::kRunModeRun); },
         {"FE 65 00 09 00 01 01 CE F6"}},
        {"SetDeviceMode stop",
         [] { return comm::SetDeviceMode(comm::kRunModeStop); },
         {"FE 65 00 09 00 01 03 4F 37"}},
        {"StartPlcSimulation", [] { return comm::StartPlcSimulation(); }, {"FE 65 00 08 00 00 D8 0F"}},
        {"ReadDeviceCommError", [] { return !comm::ReadDeviceCommError(); }, {"FE 64 00 0D 00 00 F5 CE"}},
        {"ReadArea configuration",
         [] {
             Bytes out;
             return comm::ReadArea(comm::kAreaConfiguration, out) == 8;
         },
         {"FE 64 00 04 00 00 25 CC", "FE 64 04 04 00 00 24 FC"}},
        {"ReadArea ladder: count, first piece, next piece",
         [] {
             // The return value is the total number of bytes gathered. 3000 bytes do not fit in
             // three frames, so only the start of the exchange is listed and the later pieces go
             // uncompared.
             Bytes out;
             return comm::ReadArea(comm::kAreaLadder, out) == 3000;
         },
         {"FE 64 00 02 00 00 C5 CD", "FE 64 04 02 00 00 C4 FD", "FE 64 01 02 00 00 C4 31"}},
        {"WriteArea configuration in one piece",
         [] {
             return comm::WriteArea(comm::kAreaConfiguration, Bytes{1, 2, 3, 4, 5, 6, 7, 8}, 8);
         },
         {"FE 65 04 04 01 08 01 02 03 04 05 06 07 08 FB A4"}},
    };
}

class RequestFrames : public LinkTest, public testing::WithParamInterface<EmulatorTransport> {};

TEST_P(RequestFrames, EveryRequestReachesTheControllerByteForByte) {
    // Pins the order of day, month and year, so that the date entries do not depend on the
    // settings of the machine running the test.
    platform::setShortDatePatternOverride(QStringLiteral("dd/MM/yyyy"));
    // There is no clock window here, so its hook is replaced by one that accepts whatever it is
    // given.
    comm::clockWindowLinks().SetDSTSettings = [](const Bytes&) { return true; };
    ControllerEmulator& emulator = open(GetParam());
    for (const FrameCase& c : frameCases()) {
        // Without this the frames of earlier entries would still be in the log and index 0 would
        // not be this entry's first frame.
        emulator.clearLog();
        EXPECT_TRUE(c.request()) << c.name;
        const std::vector<Bytes> sent = emulator.requests();
        // Stops the test before sent[i] could run past the end. More frames than listed are
        // allowed, since an entry may give only the first ones.
        ASSERT_GE(sent.size(), c.frames.size()) << c.name;
        for (size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(hexText(sent[i]), hexText(hexBytes(c.frames[i]))) << c.name << ", frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(BothLinks, RequestFrames,
                         testing::Values(EmulatorTransport::Pty, EmulatorTransport::Tcp),
                         [](const auto& info) { return std::string(transportName(info.param)); });

} // namespace
} // namespace linktest
