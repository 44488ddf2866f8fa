// Attempts, pauses and time-outs of one transaction, the probe's rules, stop requests, the piece flag and
// the compatibility query's exception patch, with shortened time-outs so each case takes moments.
#include "comm/device_protocol.h"
#include "comm/device_requests.h"
#include "comm/link_events.h"
#include "link_fixture.h"
#include "platform/tcp_socket.h"

#include <QElapsedTimer>
#include <QTimer>

#include <ctime>

namespace linktest {
namespace {

using testsupport::hexBytes;
using testsupport::hexText;

const QString kInvalid = QStringLiteral("Invalid response from device.");

// Gives the milliseconds between the arrivals of successive requests: three requests give two
// values, a single one an empty list.
std::vector<double> intervals(const ControllerEmulator& emulator) {
    std::vector<double> out;
    const auto log = emulator.requestLog();
    for (size_t i = 1; i < log.size(); ++i)
        out.push_back(log[i].atMs - log[i - 1].atMs);
    return out;
}

// The request that most tests here send: a plain read of six registers from the clock.
Bytes clockRead() {
    return comm::BuildReadFrame(comm::kReadHoldingRegisters, comm::kClockRegisters, 6);
}

class Attempts : public LinkTest {};

// The gap between two requests is the time-out plus the pause, because the pause starts once the
// wait has run out. With 200 and 250 ms the limits are 445 and 600 ms. The message box comes once,
// after the third attempt.
TEST_F(Attempts, ThreeAttemptsEachAfterItsTimeOutAndThePause) {
    for (int pause : {50, 250}) {
        comm::linkTiming().ReplyTimeoutMs = 200;
        comm::linkTiming().AttemptPauseMs = pause;
        ControllerEmulator& emulator = open(EmulatorTransport::Pty);
        emulator.setFaultAlways(Fault::Silence);
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        Bytes request = clockRead(), reply;
        EXPECT_FALSE(comm::ExecuteRequest(request, reply, 0));
        const std::vector<double> gaps = intervals(emulator);
        ASSERT_EQ(gaps.size(), 2u) << "pause " << pause;
        for (double gap : gaps) {
            EXPECT_GE(gap, 200 + pause - 5) << "pause " << pause;
            EXPECT_LT(gap, 200 + pause + 150) << "pause " << pause;
        }
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].icon(), platform::vbExclamation);
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Quorvel Software"));
        // Closes the link so that the next pause starts with a new emulator and an empty request
        // log.
        link.reset();
    }
}

// A wait for a reply sleeps until its timers or the line wake it: three unanswered attempts, most of a
// second and a half, cost the process a small part of that in processor time, on either link.
TEST_F(Attempts, WaitingForAReplyLeavesTheProcessorIdle) {
    for (auto transport : {EmulatorTransport::Pty, EmulatorTransport::Tcp}) {
        SCOPED_TRACE(transportName(transport));
        comm::linkTiming().ReplyTimeoutMs = 500;
        ControllerEmulator& emulator = open(transport);
        emulator.setFaultAlways(Fault::Silence);
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        timespec cpuBefore{};
        // This clock adds up the processor time of all threads in the process and stands still
        // while they sleep, so a loop that polled for the reply would push it up towards the wall
        // time.
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuBefore);
        QElapsedTimer wall;
        wall.start();
        Bytes request = clockRead(), reply;
        EXPECT_FALSE(comm::ExecuteRequest(request, reply, 0));
        const double wallMs = double(wall.nsecsElapsed()) / 1e6;
        timespec cpuAfter{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuAfter);
        // The nanosecond difference can be negative when a second has rolled over; the seconds
        // term makes up for it.
        const double cpuMs = double(cpuAfter.tv_sec - cpuBefore.tv_sec) * 1e3 +
                             double(cpuAfter.tv_nsec - cpuBefore.tv_nsec) / 1e6;
        // Three time-outs of 500 ms are the least the call can take. At that length the 10 percent
        // limit allows 150 ms of processor time.
        EXPECT_GE(wallMs, 1500);
        EXPECT_LT(cpuMs, wallMs * 0.10) << cpuMs << " ms of processor time over " << wallMs << " ms";
        RecordProperty(std::string("wait_cpu_share_pct_") + transportName(transport),
                       std::to_string(cpuMs / wallMs * 100.0));
        link.reset();
    }
}

TEST_F(Attempts, AProbeDoesNotPauseAndGivesUpSilentlyBeforeItsThirdStep) {
    comm::linkTiming().ReplyTimeoutMs = 200;
    comm::linkTiming().AttemptPauseMs = 300;
    ControllerEmulator& emulator = open(EmulatorTransport::Pty);
    emulator.setFaultAlways(Fault::Silence);
    comm::linkState().ProbeMode = true;
    // A counter of 1 stays below the step at which a failed probe tells the user; the test with a
    // counter of 2 covers that one.
    comm::linkState().ScanCounter = 1;
    Bytes request = clockRead(), reply;
    EXPECT_FALSE(comm::ExecuteRequest(request, reply, 0));
    // With the 300 ms pause the gap would be at least 500 ms, so staying below 400 shows that it
    // was left out.
    for (double gap : intervals(emulator))
        EXPECT_LT(gap, 200 + 200) << "a probe waits no pause between attempts";
    EXPECT_EQ(emulator.requests().size(), 3u);
    // Giving up sets the abort flag but not CommFailed, unlike a failed request outside a probe,
    // which sets both.
    EXPECT_TRUE(comm::linkState().CommAbortFlag);
    EXPECT_FALSE(comm::linkState().CommFailed);
}

TEST_F(Attempts, TheScanMakesOneAttemptWithItsShortTimeOutOnSerialOnly) {
    struct Case {
        EmulatorTransport transport;
        int atLeastMs;
        int belowMs;
    } cases[] = {{EmulatorTransport::Pty, 150, 700}, {EmulatorTransport::Tcp, 900, 2000}};
    for (const Case& c : cases) {
        comm::linkTiming().ReplyTimeoutMs = 900;
        comm::linkTiming().FastProbeTimeoutMs = 150;
        ControllerEmulator& emulator = open(c.transport);
        emulator.setFaultAlways(Fault::Silence);
        // It takes both flags: ProbeMode alone still makes three attempts, as the other probe
        // tests show.
        comm::linkState().ProbeMode = comm::linkState().FastProbe = true;
        comm::linkState().ScanCounter = 5;
        QElapsedTimer elapsed;
        elapsed.start();
        Bytes request = clockRead(), reply;
        EXPECT_FALSE(comm::ExecuteRequest(request, reply, 0));
        EXPECT_EQ(emulator.requests().size(), 1u) << transportName(c.transport);
        EXPECT_GE(elapsed.elapsed(), c.atLeastMs) << transportName(c.transport);
        EXPECT_LT(elapsed.elapsed(), c.belowMs) << transportName(c.transport);
        link.reset();
        // The probe flags and the scan counter are global and would otherwise carry over into the
        // next transport.
        comm::linkState() = comm::LinkState{};
    }
}

// A reply from the right address with a bad CRC still shows that a controller is there, so the
// probe succeeds after its three attempts. A reply from another address proves nothing about the
// one asked, and ends in an error.
TEST_F(Attempts, AProbeCountsARejectedEchoAsFoundAndAForeignReplyAsInvalid) {
    {
        ControllerEmulator& emulator = open(EmulatorTransport::Pty);
        emulator.setFaultAlways(Fault::BadCrc);
        comm::linkState().ProbeMode = true;
        Bytes request = clockRead(), reply;
        EXPECT_TRUE(comm::ExecuteRequest(request, reply, 0));
        EXPECT_TRUE(comm::linkState().ModbusIdFound);
        EXPECT_EQ(emulator.requests().size(), 3u);
    }
    link.reset();
    comm::linkState() = comm::LinkState{};
    ControllerEmulator& emulator = open(EmulatorTransport::Pty);
    emulator.setFaultAlways(Fault::WrongAddress);
    comm::linkState().ProbeMode = true;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    Bytes request = clockRead(), reply;
    EXPECT_FALSE(comm::ExecuteRequest(request, reply, 0));
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kInvalid});
    // A reply that is wrong gets the critical icon, while silence gets the exclamation mark.
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
    EXPECT_TRUE(comm::linkState().CommFailed);
    EXPECT_FALSE(comm::linkState().ModbusIdFound);
}

// A counter of 2 is the third step, as it counts from 0. Serial then calls the dialog hook, while
// TCP shows a message box that mentions the cable.
TEST_F(Attempts, TheThirdProbeStepOpensTheErrorDialogOnSerialAndTheTcpMessageOnTcp) {
    comm::linkTiming().ReplyTimeoutMs = 150;
    int dialogs = 0;
    {
        ControllerEmulator& emulator = open(EmulatorTransport::Pty);
        emulator.setFaultAlways(Fault::Silence);
        comm::linkWindowLinks().ShowCommunicationErrorDialog = [&dialogs] { ++dialogs; };
        comm::linkState().ProbeMode = true;
        comm::linkState().ScanCounter = 2;
        Bytes request = clockRead(), reply;
        EXPECT_FALSE(comm::ExecuteRequest(request, reply, 0));
        EXPECT_EQ(dialogs, 1);
    }
    link.reset();
    comm::linkState() = comm::LinkState{};
    ControllerEmulator& emulator = open(EmulatorTransport::Tcp);
    emulator.setFaultAlways(Fault::Silence);
    comm::linkWindowLinks().ShowCommunicationErrorDialog = [&dialogs] { ++dialogs; };
    comm::linkState().ProbeMode = true;
    comm::linkState().ScanCounter = 2;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    Bytes request = clockRead(), reply;
    EXPECT_FALSE(comm::ExecuteRequest(request, reply, 0));
    // One counter serves both halves, so a value still at 1 means that the TCP half did not call
    // its hook.
    EXPECT_EQ(dialogs, 1) << "no dialog on TCP";
    ASSERT_EQ(boxes.prompts().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].contains(QStringLiteral("Ethernet Cable")));
}

// A controller found by an earlier detection must not turn a later failed request into success.
TEST_F(Attempts, AnEarlierDetectionDoesNotMakeAFailedRequestSucceed) {
    comm::linkTiming().ReplyTimeoutMs = 150;
    ControllerEmulator& emulator = open(EmulatorTransport::Pty);
    emulator.setFaultAlways(Fault::Silence);
    // Set as an earlier detection would leave it. Only in a probe does a found controller count as
    // success, and ProbeMode is off here.
    comm::linkState().ModbusIdFound = true;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    Bytes request = clockRead(), reply;
    EXPECT_FALSE(comm::ExecuteRequest(request, reply, 0));
    EXPECT_EQ(boxes.prompts().size(), 1u);
    EXPECT_TRUE(comm::linkState().CommFailed);
    EXPECT_TRUE(comm::linkState().CommAbortFlag);
}

TEST_F(Attempts, AStopDuringTheWaitEndsTheTransactionAtOnceWithoutAMessage) {
    comm::linkTiming().ReplyTimeoutMs = 3000;
    ControllerEmulator& emulator = open(EmulatorTransport::Pty);
    emulator.setFaultAlways(Fault::Silence);
    int closedDialogs = 0;
    comm::linkWindowLinks().CloseCommunicationErrorDialog = [&closedDialogs] { ++closedDialogs; };
    // The timer can fire only if ExecuteRequest lets the event loop run while it waits. That is
    // also how a Stop from the window gets through.
    QTimer::singleShot(100, [] { comm::linkState().CommAbortFlag = true; });
    QElapsedTimer elapsed;
    elapsed.start();
    Bytes request = clockRead(), reply;
    EXPECT_FALSE(comm::ExecuteRequest(request, reply, 0));
    // The limit is far below the 3000 ms time-out, so the wait itself must have been cut short at
    // about 100 ms.
    EXPECT_LT(elapsed.elapsed(), 1000);
    // The stop also cancels the two retries, and it does not count as a communication failure.
    EXPECT_EQ(emulator.requests().size(), 1u);
    EXPECT_EQ(closedDialogs, 1);
    EXPECT_TRUE(comm::linkState().CommAbortFlag);
    EXPECT_FALSE(comm::linkState().CommFailed);
}

// Unlike a normal request, the probe still sends its three attempts, but with the flag up each
// wait ends at once. Without that the call would take 3 x 3000 ms.
TEST_F(Attempts, AStopDuringAProbeEndsEveryRemainingWaitButNotTheAttempts) {
    comm::linkTiming().ReplyTimeoutMs = 3000;
    ControllerEmulator& emulator = open(EmulatorTransport::Pty);
    emulator.setFaultAlways(Fault::Silence);
    comm::linkState().ProbeMode = true;
    QTimer::singleShot(100, [] { comm::linkState().CommAbortFlag = true; });
    QElapsedTimer elapsed;
    elapsed.start();
    Bytes request = clockRead(), reply;
    EXPECT_FALSE(comm::ExecuteRequest(request, reply, 0));
    EXPECT_LT(elapsed.elapsed(), 1500);
    EXPECT_EQ(emulator.requests().size(), 3u);
}

// Below 9600 baud the interval is the gap times 9600 divided by the rate: 80 ms at 2400 baud gives
// 80 x 4 = 320. At 9600 and above the gap is used as it is.
TEST_F(Attempts, TheFrameGapScalesBelow9600Baud) {
    struct Case {
        const char* baud;
        int gap;
        int interval;
    } cases[] = {{"9600", 80, 80},  {"19200", 80, 80}, {"4800", 80, 160}, {"2400", 80, 320},
                 {"1200", 80, 640}, {"4800", 50, 100}, {"2400", 50, 200}, {"1200", 50, 400}};
    for (const Case& c : cases) {
        // The rate has to be in place before SetFrameGap, as the interval is worked out from it.
        comm::commSettings().BaudRateText = QString::fromLatin1(c.baud);
        comm::SetFrameGap(c.gap);
        EXPECT_EQ(comm::MBTimer().interval(), c.interval) << c.baud << " baud, gap " << c.gap;
    }
}

// A pause inside a serial reply that is shorter than the frame gap joins the parts; the same pause at
// 9600 baud, where the gap is shorter, splits the reply and fails its CRC.
TEST_F(Attempts, ASerialReplyEndsAfterTheScaledGap) {
    // The 200 ms pause appears twice: it is too long at 9600 baud, but at 2400 the gap is four
    // times as long and the parts are joined. At 1200 the factor is eight, which covers even 400
    // ms.
    struct Case {
        const char* baud;
        int pauseMs;
        bool accepted;
    } cases[] = {{"9600", 20, true}, {"9600", 200, false}, {"2400", 200, true}, {"1200", 400, true}};
    for (const Case& c : cases) {
        comm::commSettings().BaudRateText = QString::fromLatin1(c.baud);
        ControllerEmulator& emulator = open(EmulatorTransport::Pty);
        emulator.faultTiming.splitPauseMs = c.pauseMs;
        emulator.setFaultAlways(Fault::SplitReply);
        testsupport::ScriptedBoxes boxes;
        if (!c.accepted)
            boxes.answer(platform::vbOK);
        Bytes request = clockRead(), reply;
        EXPECT_EQ(comm::ExecuteRequest(request, reply, 0), c.accepted)
            << c.baud << " baud, pause " << c.pauseMs;
        // A split reply counts as a bad one and is asked for again, so the refused case uses all
        // three attempts.
        EXPECT_EQ(emulator.requests().size(), c.accepted ? 1u : 3u) << c.baud << " baud, pause " << c.pauseMs;
        link.reset();
    }
}

// Picks bytes 2 and 4 of each area request, the phase and the sequence, so a whole transfer can be
// compared as a list of pairs.
std::vector<std::pair<int, int>> phasesAndSequences(const ControllerEmulator& emulator) {
    std::vector<std::pair<int, int>> out;
    for (const Bytes& frame : emulator.requests())
        out.emplace_back(frame[2], frame[4]);
    return out;
}

// Phase 4 opens a write, 1 carries it on, 3 closes it and 2 repeats a middle piece. A repeated
// first or last piece keeps its own phase, so the same pair appears twice in a row.
TEST_F(Attempts, ARetriedMiddlePieceGoesAsARepeatAndFirstAndLastPiecesGoUnchanged) {
    struct Case {
        const char* name;
        int failedReply; // 0-based reply that comes back damaged
        std::vector<std::pair<int, int>> sent;
    } cases[] = {
        {"middle", 1, {{4, 1}, {1, 2}, {2, 2}, {1, 3}, {3, 4}}},
        {"first", 0, {{4, 1}, {4, 1}, {1, 2}, {1, 3}, {3, 4}}},
        {"last", 3, {{4, 1}, {1, 2}, {1, 3}, {3, 4}, {3, 4}}},
    };
    // 601 bytes make three full pieces of 200 and a last one with a single byte, the shortest a
    // piece can be.
    Bytes data(601);
    // The pattern comes round after 256 bytes, not after 200, so pieces stored in the wrong order
    // or twice would not match.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7);
    for (const Case& c : cases) {
        ControllerEmulator& emulator = open(EmulatorTransport::Pty);
        // Faults are used up in the order they are queued. The leading entries let that many
        // replies pass untouched, so the bad CRC falls on the chosen one; for the first piece the
        // number is 0.
        emulator.injectFault(Fault::None, c.failedReply);
        emulator.injectFault(Fault::BadCrc);
        EXPECT_TRUE(comm::WriteArea(comm::kAreaLadder, data, 601)) << c.name;
        EXPECT_EQ(phasesAndSequences(emulator), c.sent) << c.name;
        // Compares the first 601 bytes, as the ladder in the emulator may be larger than the data
        // sent.
        EXPECT_TRUE(std::equal(data.begin(), data.end(), emulator.controller.ladder.begin())) << c.name;
        link.reset();
    }
}

// A read has no repeated phase: the retry of a follow-on piece asks for the next piece again, and a
// controller that had already sent it (the reply was lost on the way) goes on with the one after. The read
// then comes back short, which is why its callers must check the count against the area's size.
TEST_F(Attempts, ARetriedReadPieceAsksForTheNextPhaseAgainAndTheReadComesBackShort) {
    ControllerEmulator& emulator = open(EmulatorTransport::Pty);
    // Two replies pass: the opening one, which announces the pieces, and the first piece of data.
    // The bad CRC then hits the second piece.
    emulator.injectFault(Fault::None, 2);
    emulator.injectFault(Fault::BadCrc);
    Bytes out;
    // The second piece is lost, so 14 of the 15 pieces arrive: 14 x 200 = 2800 of 3000 bytes. The
    // return value is the count received, not an error.
    EXPECT_EQ(comm::ReadArea(comm::kAreaLadder, out), 2800);
    const auto sent = phasesAndSequences(emulator);
    // One opening request and 15 requests for a next piece. The retry is among the 15, because the
    // controller moved on with it and was done one piece early.
    ASSERT_EQ(sent.size(), 16u);
    EXPECT_EQ(sent[2].first, comm::kPhaseNext);
    EXPECT_EQ(sent[3].first, comm::kPhaseNext);
}

// The compatibility query that names another model is answered with the controller's own bytes; the next
// attempt carries them, with the class of that model, under a new CRC.
TEST_F(Attempts, TheCompatibilityExceptionPatchesTheNextAttempt) {
    ControllerEmulator& emulator = open(EmulatorTransport::Pty);
    emulator.controller.modelCode = 9;
    // These two values and the model come back in the exception and must turn up in the second
    // request at bytes 6, 9 and 7.
    emulator.controller.compatByte6 = 5;
    emulator.controller.compatByte9 = 2;
    Bytes request = comm::BuildAreaFrame(comm::AreaRead, comm::kPhaseNext, comm::kAreaCompatibility, 0,
                                         Bytes{1, 0, 1, 0});
    Bytes reply;
    EXPECT_TRUE(comm::ExecuteRequest(request, reply, 10, comm::kCompatibilityFrameGap));
    const std::vector<Bytes> sent = emulator.requests();
    // The exception uses up one attempt, and the patched request goes out as the second.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(hexText(sent[0]), "FE 64 01 0E 00 04 01 00 01 00 51 53");
    // Bytes 6 to 9 change from 01 00 01 00 to 05 09 02 02, where 09 is the model and the 02 after
    // it its class. The header stays the same.
    EXPECT_EQ(hexText(Bytes(sent[1].begin(), sent[1].end() - 2)), "FE 64 01 0E 00 04 05 09 02 02");
    // The CRC has to be computed again over the patched bytes, since the controller would refuse
    // the old one.
    EXPECT_EQ(hexText(sent[1]),
              hexText(ControllerEmulator::withCrc(hexBytes("FE 64 01 0E 00 04 05 09 02 02"))));
    EXPECT_EQ(reply[7], 9);
}

TEST_F(Attempts, AnExceptionToAnyOtherRequestIsAPlainExceptionReply) {
    ControllerEmulator& emulator = open(EmulatorTransport::Pty);
    // The reply has the read code 0x64 with the top bit set, 0xE4, and the same bytes as a
    // compatibility exception, area 14 included. The request was for area 7, so it must not be
    // patched from them.
    emulator.setAreaReadHandler(
        7, [](const Bytes& q) -> std::optional<Bytes> { return Bytes{q[0], 0xE4, 1, 14, 0, 4, 5, 9, 2, 2}; });
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    Bytes request = comm::BuildAreaFrame(comm::AreaRead, 0, 7, 0);
    const Bytes before = request;
    Bytes reply;
    EXPECT_FALSE(comm::ExecuteRequest(request, reply, 0));
    EXPECT_EQ(comm::linkState().LastAttemptResult, comm::kExceptionReply);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kInvalid}) << "no internal error text";
    // Compares all but the last two bytes, which hold the CRC.
    EXPECT_TRUE(std::equal(before.begin(), before.end() - 2, request.begin())) << "nothing patched";
}

TEST_F(Attempts, WithoutAConnectedSocketThreeAttemptsFailAtOnce) {
    // TCP is selected but no emulator is opened, so there is no socket to send on. The call must
    // fail without waiting out the 3000 ms time-outs.
    comm::commSettings().EthernetMode = true;
    comm::linkTiming().ReplyTimeoutMs = 3000;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    QElapsedTimer elapsed;
    elapsed.start();
    Bytes request = clockRead(), reply;
    EXPECT_FALSE(comm::ExecuteRequest(request, reply, 0));
    EXPECT_LT(elapsed.elapsed(), 1000);
    ASSERT_EQ(boxes.prompts().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].contains(QStringLiteral("Ethernet Cable")));
    EXPECT_TRUE(comm::linkState().CommFailed);
    EXPECT_TRUE(comm::linkState().CommAbortFlag);
}

// Closing the port leaves the emulator running, so its empty log shows that nothing was sent.
// CommFailed stays false here, whereas a missing TCP connection sets it.
TEST_F(Attempts, ASerialPortThatIsNotOpenFailsWithoutAnAttempt) {
    ControllerEmulator& emulator = open(EmulatorTransport::Pty);
    comm::CloseCommPort();
    Bytes request = clockRead(), reply;
    EXPECT_FALSE(comm::ExecuteRequest(request, reply, 0));
    EXPECT_TRUE(emulator.requests().empty());
    EXPECT_FALSE(comm::linkState().CommFailed);
}

} // namespace
} // namespace linktest
