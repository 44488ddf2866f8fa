// The update's transaction against the emulated controller: how many attempts a fault costs on each
// transport, what ends a transaction at once, that a Stop outlives the request it met, and that a TCP
// reply split across segments is put together even where the main link's framing misreads it.
#include "update_fixture.h"

#include "comm/link_state.h"
#include "platform/serial_port.h"

#include <QElapsedTimer>
#include <QProgressBar>

#include <ctime>

namespace {

using namespace updatetest;
using firmware::UpdateLink;

class UpdateLinkTest : public UpdateTest, public testing::WithParamInterface<EmulatorTransport> {
  protected:
    void SetUp() override {
        UpdateTest::SetUp();
        attach(GetParam());
        link = std::make_unique<UpdateLink>();
        if (GetParam() == EmulatorTransport::Pty) {
            ASSERT_TRUE(link->OpenUpdatePort()) << link->Comm1().errorString().toStdString();
        }
        emulator->clearLog();
    }
    void TearDown() override {
        link.reset();
        UpdateTest::TearDown();
    }
    bool tcp() const { return GetParam() == EmulatorTransport::Tcp; }
    size_t sent() const { return emulator->requests().size(); }

    bool query(const firmware::UpdateRequest& request) {
        reply.clear();
        return link->ExecuteUpdateQuery(request, reply);
    }

    std::unique_ptr<UpdateLink> link;
    QByteArray reply;
};

struct AttemptCase {
    const char* name;
    Fault fault;
    int times; // replies that meet the fault (99: every one)
    bool passed;
    size_t sendsPty;
    size_t sendsTcp;
};

TEST_P(UpdateLinkTest, FaultsCostTheAttemptsOfTheirKind) {
    const AttemptCase cases[] = {
        {"clean reply", Fault::None, 0, true, 1, 1},
        {"bad CRC once, then right", Fault::BadCrc, 1, true, 2, 2},
        {"three bytes once", Fault::ShortReply, 1, true, 2, 2},
        {"single byte once", Fault::SingleByte, 1, true, 2, 2},
        {"another slave's address always", Fault::WrongAddress, 99, false, 4, 4},
        {"exception reply always", Fault::ExceptionReply, 99, false, 4, 4},
        // A silent serial line ends at its time-out, which stops the transaction; TCP tries four times.
        {"silence", Fault::Silence, 99, false, 1, 4},
    };
    for (const AttemptCase& c : cases) {
        SCOPED_TRACE(c.name);
        emulator->clearLog();
        emulator->clearFaults();
        if (c.times == 99)
            emulator->setFaultAlways(c.fault);
        else
            emulator->injectFault(c.fault, c.times);
        link->ShowTimeOutMessage = false;
        EXPECT_EQ(query(firmware::DeviceInfoRequest(emulator->controller.address)), c.passed);
        EXPECT_EQ(sent(), tcp() ? c.sendsTcp : c.sendsPty);
        EXPECT_EQ(comm::linkState().CommAbortFlag, !c.passed) << "a failed transaction leaves the abort set";
        if (c.passed) {
            EXPECT_EQ(reply.size(), 22);
        }
    }
}

// The compatibility verdicts read the last reply even when its check failed, so it is kept.
TEST_P(UpdateLinkTest, FailedTransactionKeepsTheLastReplyReceived) {
    boot->boot.inBootLoader = true;
    const firmware::UpdateRequest write = firmware::WriteFrameRequest(4, QByteArray(8, 'x'), 1024);
    EXPECT_FALSE(query(write)) << "a new-format boot loader refuses the old write command";
    EXPECT_EQ(sent(), 4u);
    ASSERT_EQ(reply.size(), 4);
    EXPECT_EQ(uint8_t(reply[0]), 0x84);
}

TEST_P(UpdateLinkTest, StopEndsTheWaitAndEveryRequestUntilStartClearsIt) {
    emulator->faultTiming.lateMs = 300;
    emulator->injectFault(Fault::LateReply);
    WhenTrue stop([&] { return sent() == 1; }, [&] { link->requestStop(); });
    EXPECT_FALSE(query(firmware::DeviceInfoRequest(emulator->controller.address)));
    ASSERT_TRUE(stop.fired());
    EXPECT_EQ(sent(), 1u);
    EXPECT_TRUE(comm::linkState().CommAbortFlag);

    EXPECT_FALSE(query(firmware::CheckBootLoaderRequest()));
    EXPECT_EQ(sent(), 1u) << "a request after the Stop went out";

    link->clearStop();
    EXPECT_TRUE(query(firmware::DeviceInfoRequest(emulator->controller.address)));
    EXPECT_EQ(sent(), 2u);
}

// The main link's framing takes byte 1 of a reply for a function code; a read-back of 128 bytes has 0x80
// there and looks like a five-byte exception to it.
TEST_P(UpdateLinkTest, ReadBackSplitAcrossSegmentsIsPutTogether) {
    firmware::updateLinkTiming().TcpSegmentGapMs = 500;
    emulator->faultTiming.splitPauseMs = 60;
    boot->boot.inBootLoader = true;
    for (size_t i = 0; i < 128; ++i)
        boot->boot.areas[1][0x1280 + i] = uint8_t(i * 3);
    // Over the pty the split lies within the frame gap only when the gap is longer than the pause.
    firmware::updateLinkTiming().FrameGapScale = 1.5;
    boot->failCommand(34, Fault::SplitReply);
    ASSERT_TRUE(query(firmware::ReadFrameRequest(34, 128, 0x1280)));
    EXPECT_EQ(sent(), 1u);
    const std::optional<QByteArray> data = firmware::ReadFrameData(reply, 128);
    ASSERT_TRUE(data);
    EXPECT_EQ(uint8_t((*data)[5]), 15);
}

TEST_P(UpdateLinkTest, SerialTimeOutTellsTheUserOnceAndOnlyWhenAsked) {
    if (tcp())
        GTEST_SKIP() << "the serial reply time-out has no TCP counterpart";
    emulator->setFaultAlways(Fault::Silence);
    for (bool show : {false, true}) {
        SCOPED_TRACE(show ? "shown" : "quiet");
        link->ShowTimeOutMessage = show;
        AnsweringBoxes boxes;
        // The box stays open, with events running, longer than the time-out: no second box comes.
        boxes.onBox = [](const QString&, int&) {
            QElapsedTimer open;
            open.start();
            while (open.elapsed() < 3 * firmware::updateLinkTiming().ReplyTimeOutMs)
                QCoreApplication::processEvents();
        };
        EXPECT_FALSE(query(firmware::DeviceInfoRequest(emulator->controller.address)));
        EXPECT_EQ(boxes.shown.size(), show ? 1u : 0u);
        if (show) {
            EXPECT_EQ(boxes.shown[0], firmware::SerialCommunicationFailureText());
        }
    }
}

// A wait for a reply sleeps until its timers or the line wake it: a silent controller's attempts, most of
// two seconds over TCP, cost the process a small part of that in processor time, on either link.
TEST_P(UpdateLinkTest, WaitingForAReplyLeavesTheProcessorIdle) {
    firmware::updateLinkTiming().ReplyTimeOutMs = 500;
    firmware::updateLinkTiming().TcpReplyTimeOutMs = 500;
    emulator->setFaultAlways(Fault::Silence);
    link->ShowTimeOutMessage = false;
    timespec cpuBefore{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuBefore);
    QElapsedTimer wall;
    wall.start();
    EXPECT_FALSE(query(firmware::DeviceInfoRequest(emulator->controller.address)));
    const double wallMs = double(wall.nsecsElapsed()) / 1e6;
    timespec cpuAfter{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuAfter);
    const double cpuMs =
        double(cpuAfter.tv_sec - cpuBefore.tv_sec) * 1e3 + double(cpuAfter.tv_nsec - cpuBefore.tv_nsec) / 1e6;
    EXPECT_GE(wallMs, tcp() ? 4 * 500 : 500);
    EXPECT_LT(cpuMs, wallMs * 0.10) << cpuMs << " ms of processor time over " << wallMs << " ms";
    RecordProperty(std::string("update_wait_cpu_share_pct_") + transportName(GetParam()),
                   std::to_string(cpuMs / wallMs * 100.0));
}

INSTANTIATE_TEST_SUITE_P(Transports, UpdateLinkTest,
                         testing::Values(EmulatorTransport::Pty, EmulatorTransport::Tcp),
                         [](const testing::TestParamInfo<EmulatorTransport>& info) {
                             return std::string(transportName(info.param));
                         });

// A connection that drops while a request waits is a controller that went away, not a port the user chose
// badly: the transaction ends at once, long before its reply time-out, as one that nothing answered, and
// the socket's own message about a busy port is not shown.
TEST_F(UpdateTest, ADroppedConnectionEndsTheTransactionAtOnceWithoutAPortMessage) {
    attach(EmulatorTransport::Tcp);
    firmware::updateLinkTiming().TcpReplyTimeOutMs = 3000;
    UpdateLink link;
    emulator->injectFault(Fault::HangUp);
    AnsweringBoxes boxes;
    QElapsedTimer wall;
    wall.start();
    QByteArray reply;
    EXPECT_FALSE(link.ExecuteUpdateQuery(firmware::DeviceInfoRequest(emulator->controller.address), reply));
    EXPECT_LT(wall.elapsed(), 1500);
    EXPECT_TRUE(comm::linkState().CommAbortFlag) << "the block loops must see the transaction as failed";
    EXPECT_TRUE(boxes.shown.empty()) << boxes.last().toStdString();
    EXPECT_FALSE(comm::linkState().ReplyAwaited);
}

TEST(UpdateProgress, StepsStopAtTheNewFormatBlockCountAndFillReachesIt) {
    QProgressBar bar;
    firmware::InitProgressBar(bar);
    EXPECT_EQ(bar.value(), 1);
    for (int i = 0; i < 800; ++i)
        firmware::StepProgressBar(bar);
    EXPECT_EQ(bar.value(), 768);
    firmware::InitProgressBar(bar);
    for (int i = 0; i < 323; ++i)
        firmware::StepProgressBar(bar);
    EXPECT_EQ(bar.value(), 324) << "an old-format update leaves the bar short until it is filled";
    firmware::FillProgressBar(bar);
    EXPECT_EQ(bar.value(), 768);
}

} // namespace
