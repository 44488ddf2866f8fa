// The request builders end to end against the emulator: area transfers in pieces with their progress,
// the analog range check, the clock areas, the status query and replies too short for what a builder reads.
#include "comm/device_requests.h"
#include "link_fixture.h"
#include "platform/host.h"
#include "platform/serial_port.h"
#include "platform/string_table.h"

namespace linktest {
namespace {

// Byte i is seed + 13 * i modulo 256, which repeats only after 256 bytes. Pieces of 200 bytes
// therefore start differently: with seed 11 the first starts at 11 and the second at 51, so a
// swapped or repeated piece shows in a comparison.
Bytes pattern(size_t size, uint8_t seed) {
    Bytes data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = uint8_t(seed + i * 13);
    return data;
}

// Takes bytes 2 to 5 of every logged request, in order. The offsets are not checked, so it suits
// only logs whose frames have at least six bytes, such as those of area writes.
std::vector<std::vector<int>> pieceHeaders(const ControllerEmulator& emulator) {
    std::vector<std::vector<int>> out;
    for (const Bytes& frame : emulator.requests())
        out.push_back({frame[2], frame[3], frame[4], frame[5]});
    return out;
}

class DeviceRequests : public LinkTest {};

// The first piece is marked 4, the last 3 and those between 1. A single piece keeps the first
// mark, so 200 bytes go out as one piece marked 4, while 201 bytes add a second piece marked 3
// with one byte.
TEST_F(DeviceRequests, AreaWritesGoInPiecesOfTwoHundredBytes) {
    struct Case {
        const char* name;
        uint8_t area;
        int length;
        std::vector<std::vector<int>> pieces; // phase, area, sequence, count
        bool completesAnArea = true;          // else the controller still waits for the rest
    } cases[] = {
        {"configuration, short form", comm::kAreaConfiguration, 8, {{4, 4, 1, 8}}},
        {"exactly 200 bytes", comm::kAreaBlockData, 200, {{4, 3, 1, 200}}, false},
        {"201 bytes", comm::kAreaBlockData, 201, {{4, 3, 1, 200}, {3, 3, 2, 1}}},
        {"block data",
         comm::kAreaBlockData,
         1190,
         {{4, 3, 1, 200}, {1, 3, 2, 200}, {1, 3, 3, 200}, {1, 3, 4, 200}, {1, 3, 5, 200}, {3, 3, 6, 190}}},
    };
    for (const Case& c : cases) {
        ControllerEmulator& emulator = open(EmulatorTransport::Pty);
        const Bytes data = pattern(size_t(c.length), 3);
        EXPECT_TRUE(comm::WriteArea(c.area, data, c.length)) << c.name;
        EXPECT_EQ(pieceHeaders(emulator), c.pieces) << c.name;
        const Bytes& stored = c.area == comm::kAreaConfiguration ? emulator.controller.configuration
                                                                 : emulator.controller.blockData;
        // Compares only the length that was sent; what the store holds beyond it is not looked at.
        // For the 200-byte row the comparison must fail, because no piece marked 3 has closed the
        // area.
        EXPECT_EQ(std::equal(data.begin(), data.end(), stored.begin()), c.completesAnArea) << c.name;
        link.reset();
    }
}

// 3000 bytes divide evenly into fifteen pieces of 200, so the last one is as long as the others
// and is told apart by its mark alone.
TEST_F(DeviceRequests, TheLadderGoesAsFifteenPiecesAndComesBackWhole) {
    ControllerEmulator& emulator = open(EmulatorTransport::Tcp);
    const Bytes ladder = pattern(3000, 11);
    ASSERT_TRUE(comm::WriteArea(comm::kAreaLadder, ladder, 3000));
    const auto pieces = pieceHeaders(emulator);
    ASSERT_EQ(pieces.size(), 15u);
    EXPECT_EQ(pieces.front(), (std::vector<int>{4, 2, 1, 200}));
    // Sequence numbers start at 1, so the piece at position i carries i + 1.
    for (size_t i = 1; i < 14; ++i)
        EXPECT_EQ(pieces[i], (std::vector<int>{1, 2, int(i + 1), 200})) << "piece " << i + 1;
    EXPECT_EQ(pieces.back(), (std::vector<int>{3, 2, 15, 200}));
    EXPECT_EQ(emulator.controller.ladder, ladder);

    // Without this the fifteen write requests would be counted with those of the read below.
    emulator.clearLog();
    Bytes back;
    EXPECT_EQ(comm::ReadArea(comm::kAreaLadder, back), 3000);
    EXPECT_EQ(back, ladder);
    EXPECT_EQ(emulator.requests().size(), 16u) << "the piece count and fifteen pieces";
}

// Each request total includes the query for the piece count. Three announced pieces thus make 1 +
// 3 = 4 requests and 3 * 200 = 600 bytes, although the ladder is longer. In the last row four
// requests also go out, but the result is 0 bytes, not a partial count.
TEST_F(DeviceRequests, AreaReadsEndOnTheAnnouncedCountTheLastMarkOrTheControllersNumberingRule) {
    struct Case {
        const char* name;
        uint8_t area;
        std::optional<uint8_t> announced;
        uint8_t marker;
        int bytes;
        size_t requests;
    } cases[] = {
        {"no pieces announced", comm::kAreaLadder, 0, 0, 0, 1},
        {"first piece already the last", comm::kAreaConfiguration, std::nullopt, 0, 8, 2},
        {"fewer pieces announced than sent", comm::kAreaLadder, 3, 0, 600, 4},
        {"follow-on numbered 2 after the second request", comm::kAreaLadder, std::nullopt, 2, 0, 4},
    };
    for (const Case& c : cases) {
        ControllerEmulator& emulator = open(EmulatorTransport::Pty);
        emulator.controller.announcedPieces = c.announced;
        emulator.controller.pieceMarker = c.marker;
        comm::transferProgress() = comm::TransferProgress{};
        // AdvanceProgress ignores a closed transfer window, so the bar is tested with the window
        // marked open.
        comm::transferProgress().TransferFormOpen = true;
        Bytes out;
        EXPECT_EQ(comm::ReadArea(c.area, out), c.bytes) << c.name;
        EXPECT_EQ(emulator.requests().size(), c.requests) << c.name;
        // An empty optional does not equal 0, so only the row that announces zero pieces enters
        // here.
        if (c.announced == 0) {
            EXPECT_EQ(comm::transferProgress().Maximum, 100) << "the range stays as it was";
        }
        link.reset();
    }
}

TEST_F(DeviceRequests, TheProgressBarCountsTheBytesOfEachWriteAndNeverPassesItsMaximum) {
    ControllerEmulator& emulator = open(EmulatorTransport::Tcp);
    comm::TransferProgress& bar = comm::transferProgress();
    // The reset also clears Changed, so the callback has to be installed after it.
    bar = comm::TransferProgress{};
    int redraws = 0;
    bar.Changed = [&redraws] { ++redraws; };
    bar.TransferFormOpen = true;
    comm::SetProgressRange(0, 4390);
    ASSERT_TRUE(comm::WriteArea(comm::kAreaLadder, pattern(3000, 1), 3000));
    EXPECT_EQ(bar.Value, 3000);
    // Starts the second write from zero. A plain assignment does not call Changed, so it adds
    // nothing to the redraw count.
    bar.Value = 0;
    ASSERT_TRUE(comm::WriteArea(comm::kAreaBlockData, pattern(1190, 2), 1190));
    EXPECT_EQ(bar.Value, 1190);
    // One redraw for setting the range, then one per piece: fifteen for the ladder and six for the
    // block data.
    EXPECT_EQ(redraws, 1 + 15 + 6);
    // 1190 + 5000 would be 6190, so the value stops at the maximum of 4390.
    comm::AdvanceProgress(5000);
    EXPECT_EQ(bar.Value, 4390);
    bar.TransferFormOpen = false;
    comm::AdvanceProgress(-4000);
    EXPECT_EQ(bar.Value, 4390) << "the bar is left alone while the transfer window is closed";
    (void)emulator;
}

// The highest accepted value is 1023. Two neighbouring inputs share a message, numbered 4252 +
// index / 2: index 5 gives 4254 and index 7 gives 4255. 0x8000 and 0xFFFF would be negative as
// int16_t, so they show that a large raw value does not slip under the limit.
TEST_F(DeviceRequests, AnalogValuesOutsideTheirRangeNameTheirModule) {
    struct Case {
        size_t index;
        uint16_t value;
        bool ok;
        int16_t message;
    } cases[] = {{0, 1023, true, 0},
                 {1, 1024, false, 4252},
                 {2, 0x8000, false, 4253},
                 {5, 0xFFFF, false, 4254},
                 {7, 2000, false, 4255}};
    for (const Case& c : cases) {
        ControllerEmulator& emulator = open(EmulatorTransport::Pty);
        // Input i holds 10 * (i + 1), so the input before the faulty one must read 10 * c.index.
        emulator.controller.inputRegisters = {10, 20, 30, 40, 50, 60, 70, 80};
        emulator.controller.inputRegisters[c.index] = c.value;
        testsupport::ScriptedBoxes boxes;
        if (!c.ok)
            boxes.answer(platform::vbOK);
        // -1 lies outside the accepted range, so an entry that was never stored can be told from a
        // reading.
        std::vector<int16_t> values(8, -1);
        EXPECT_EQ(comm::ReadAnalogInputs(values), c.ok) << "index " << c.index;
        if (c.ok) {
            EXPECT_EQ(values[c.index], int16_t(c.value));
            EXPECT_TRUE(boxes.shown().empty());
        } else {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].prompt, *platform::lookupString(c.message)) << "index " << c.index;
            EXPECT_EQ(boxes.shown()[0].icon(), platform::vbExclamation);
            EXPECT_EQ(values[c.index], -1) << "an out-of-range value is not stored";
            if (c.index > 0) {
                EXPECT_EQ(values[c.index - 1], int16_t(10 * c.index)) << "values before it stay";
            }
        }
        link.reset();
    }
}

TEST_F(DeviceRequests, ClockAreasGoAsTwoDigitYearsAndComeBackInTheLocalesForms) {
    // Fixes the date pattern so that the expected text does not depend on the machine's settings.
    platform::setShortDatePatternOverride(QStringLiteral("dd/MM/yyyy"));
    ControllerEmulator& emulator = open(EmulatorTransport::Pty);
    EXPECT_TRUE(comm::WriteDeviceClock(QDateTime(QDate(2024, 2, 29), QTime(7, 5, 9)), comm::kAreaDate));
    EXPECT_TRUE(comm::WriteDeviceClock(QDateTime(QDate(2024, 2, 29), QTime(7, 5, 9)), comm::kAreaTime));
    EXPECT_EQ(emulator.controller.holdingRegisters[386], 2024);
    EXPECT_EQ(comm::ReadDeviceClock(comm::kAreaDate), QStringLiteral("29/02/2024"));
    const QString time = comm::ReadDeviceClock(comm::kAreaTime);
    // Other locales may write the hour differently, for instance on a 12-hour clock, so there only
    // minutes and seconds are compared.
    if (QLocale::system().name() == QStringLiteral("C")) {
        EXPECT_EQ(time, QStringLiteral("07:05:09")) << "no time zone: a controller's clock has none";
    } else {
        EXPECT_TRUE(time.contains(QStringLiteral("05:09"))) << time.toStdString();
    }
    // Register 387 holds the hour. It is set directly in the emulator because a valid QTime cannot
    // carry 25 through WriteDeviceClock.
    emulator.controller.holdingRegisters[387] = 25;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    EXPECT_EQ(comm::ReadDeviceClock(comm::kAreaTime), QString()) << "an hour of 25 is no time";
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(DeviceRequests, TheStatusQueryReportsOnlyAControllerThatSaysSo) {
    // Keeps the silent row short, since it has to wait for the timeout.
    comm::linkTiming().ReplyTimeoutMs = 150;
    struct Case {
        uint8_t status;
        bool silent;
        bool reported;
    } cases[] = {{0, false, false}, {3, false, true}, {3, true, false}};
    // The silent row keeps status 3 in the controller, yet expects false: a controller that gives
    // no answer is not one that reports an error. That row also raises a box, which needs an
    // answer.
    for (const Case& c : cases) {
        ControllerEmulator& emulator = open(EmulatorTransport::Pty);
        emulator.controller.commStatus = c.status;
        testsupport::ScriptedBoxes boxes;
        if (c.silent) {
            emulator.setFaultAlways(Fault::Silence);
            boxes.answer(platform::vbOK);
        }
        EXPECT_EQ(comm::ReadDeviceCommError(), c.reported) << int(c.status) << (c.silent ? " silent" : "");
        EXPECT_TRUE(comm::Comm1().portOpen()) << "the port is left open";
        link.reset();
    }
}

// A controller whose reply is a whole frame but carries fewer bytes than the request asked for.
TEST_F(DeviceRequests, AReplyTooShortForTheBuilderIsAFailedRequest) {
    ControllerEmulator& emulator = open(EmulatorTransport::Pty);
    // Forty inputs at eight per byte need five bytes. This reply agrees with its own byte count of
    // 1 but falls short of the request.
    emulator.setHandler(2, [](const Bytes& q) -> std::optional<Bytes> { return Bytes{q[0], 2, 1, 0x0F}; });
    // Here the count itself is wrong: it claims 40 bytes and one follows.
    emulator.setHandler(17, [](const Bytes& q) -> std::optional<Bytes> { return Bytes{q[0], 17, 40, 1}; });
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK).answer(platform::vbOK);
    // The fill value shows that a failed read leaves the buffer alone; not even the one byte that
    // did arrive is copied.
    Bytes inputs(5, 0xEE);
    EXPECT_FALSE(comm::ReadDiscreteInputs(0, 40, 5, inputs));
    EXPECT_EQ(comm::linkState().LastAttemptResult, comm::kReplyTooShort);
    EXPECT_EQ(inputs, Bytes(5, 0xEE));
    Bytes reply;
    EXPECT_EQ(comm::ReportSlaveId(reply), 0) << "a byte count beyond the reply";
    EXPECT_EQ(comm::linkState().LastAttemptResult, comm::kReplyTooShort);
    EXPECT_EQ(boxes.prompts(), (std::vector<QString>(2, QStringLiteral("Invalid response from device."))));
}

TEST_F(DeviceRequests, ClockAndDaylightSavingRegistersGoToTheClockWindow) {
    ControllerEmulator& emulator = open(EmulatorTransport::Tcp);
    emulator.controller.holdingRegisters[384] = 15;
    emulator.controller.holdingRegisters[390] = 1;
    emulator.controller.holdingRegisters[402] = 30;
    Bytes clockReply;
    int position = 0;
    comm::clockWindowLinks().SetClockSettings = [&](const Bytes& reply, int p) {
        clockReply = reply;
        position = p;
    };
    EXPECT_TRUE(comm::ReadClockRegisters());
    ASSERT_EQ(clockReply.size(), 17u);
    EXPECT_EQ(position, 4);
    // Registers travel high byte first from offset 3, so the low byte of the first one, 384, is at
    // offset 4.
    EXPECT_EQ(clockReply[4], 15);

    bool accept = false;
    Bytes dstReply;
    // Captures accept by reference, so the same callback refuses the first read and takes the
    // second. ReadDstRegisters passes its answer on as its own result, even though the registers
    // arrived both times.
    comm::clockWindowLinks().SetDSTSettings = [&](const Bytes& reply) {
        dstReply = reply;
        return accept;
    };
    EXPECT_FALSE(comm::ReadDstRegisters()) << "the window refused the registers";
    accept = true;
    EXPECT_TRUE(comm::ReadDstRegisters());
    ASSERT_EQ(dstReply.size(), 31u);
    EXPECT_EQ(dstReply[4], 1);
    // The block starts at register 390, and register 390 + n has its low byte at 4 + 2 * n.
    // Register 402 is n = 12, which gives offset 28.
    EXPECT_EQ(dstReply[28], 30);

    // Thirteen registers of two bytes make the 26. All are set to 2, so the reset that follows can
    // be seen to clear 390 and leave 391.
    EXPECT_TRUE(comm::WriteDstRegisters(13, 26, std::vector<uint16_t>(13, 2)));
    EXPECT_EQ(emulator.controller.holdingRegisters[396], 2);
    EXPECT_TRUE(comm::ResetDstRegister());
    EXPECT_EQ(emulator.controller.holdingRegisters[390], 0);
    EXPECT_EQ(emulator.controller.holdingRegisters[391], 2) << "only the switch register is reset";
}

TEST_F(DeviceRequests, RunModeSimulationStartCoilsAndSlaveIdReachTheController) {
    ControllerEmulator& emulator = open(EmulatorTransport::Pty);
    emulator.controller.modelCode = 13;
    EXPECT_TRUE(comm::SetDeviceMode(comm::kRunModeStop));
    EXPECT_EQ(emulator.controller.runMode, comm::kRunModeStop);
    EXPECT_TRUE(comm::StartPlcSimulation());
    EXPECT_EQ(emulator.controller.simulationStarts, 1);
    // The first byte carries the lowest eight coils, so 0x12, 0x80 reads back as 0x8012.
    EXPECT_TRUE(comm::WriteCoils(0, 16, 2, Bytes{0x12, 0x80}));
    EXPECT_EQ(emulator.controller.coils, 0x8012);
    Bytes reply;
    // The result is the reply's byte count, not the size of the buffer, which is why the size is
    // checked separately before offsets up to 47 are read.
    EXPECT_EQ(comm::ReportSlaveId(reply), 48);
    ASSERT_GE(reply.size(), 48u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(reply.data()) + 35, 9), QByteArray("06.00.000"));
    // Model code 13 arrives as two characters, the tens digit first.
    EXPECT_EQ(reply[46], '1');
    EXPECT_EQ(reply[47], '3');
}

} // namespace
} // namespace linktest
