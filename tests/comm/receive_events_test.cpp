// The event side of the wait: the frame-gap timer and the serial receive event when nothing is waiting,
// the TCP connection, its send and its error messages, and how a gathered TCP reply is judged complete.
#include "comm/link_events.h"
#include "link_fixture.h"
#include "platform/serial_port.h"
#include "platform/tcp_socket.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTimer>

#include <arpa/inet.h>
#include <ctime>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace linktest {
namespace {

using testsupport::hexBytes;

// Calls the link's event handlers directly or provokes them through real sockets, then checks the
// shared link state, the timers and the message boxes they leave behind. Most tests first set a
// flag, buffer or timer to the opposite of the expected result, so that a handler that did nothing
// would be noticed. Boxes are answered by a script that has to be in place before the call that
// shows them. The last test needs no link at all: it feeds byte strings to the function that
// decides whether a TCP reply is whole.
class ReceiveEvents : public LinkTest {};

// An earlier reply in the buffer must never be handed over a second time.
TEST_F(ReceiveEvents, NothingIsSignalledWithoutBytesWaitingOrWithThePortClosed) {
    open(EmulatorTransport::Pty);
    // The port is open but silent in the first pass and closed in the second; the order matters
    // because nothing reopens it in between.
    for (bool closed : {false, true}) {
        if (closed)
            comm::CloseCommPort();
        comm::linkState().SerialRxBuffer = {1, 2, 3};
        comm::linkState().ResponseReady = false;
        // The timer is started only so that its handler can be seen to stop it. The handler is
        // called by hand on the next line, well before the 1000 ms are up.
        comm::MBTimer().start(1000);
        comm::MBTimer_Timer();
        EXPECT_FALSE(comm::linkState().ResponseReady) << (closed ? "port closed" : "nothing waiting");
        EXPECT_EQ(comm::linkState().SerialRxBuffer, (Bytes{1, 2, 3}));
        EXPECT_FALSE(comm::MBTimer().isActive());
    }
}

TEST_F(ReceiveEvents, AReceiveEventWithNothingWaitingChangesNothing) {
    open(EmulatorTransport::Pty);
    // Five seconds is far longer than the test takes, so an inactive timer afterwards would mean
    // that the event stopped it and not that it ran out.
    comm::StartResponseTimer(5000);
    comm::Comm1_OnComm(platform::SerialPort::comEvReceive);
    EXPECT_TRUE(comm::tmrTimeOut().isActive()) << "the reply timer still runs";
    EXPECT_FALSE(comm::MBTimer().isActive());
}

TEST_F(ReceiveEvents, SocketErrorsAreReportedAndEndTheConnection) {
    struct Case {
        int number;
        QString message;
    } cases[] = {
        {10061, QStringLiteral("Invalid Port Number. Please enter a valid Port Number.")},
        {10053, QStringLiteral("Port Number is busy.\r\nPlease enter a valid available Port Number.")},
        {10060, QStringLiteral("Connection with Ethernet Port could not be established because \r\n"
                               "1. IP Address may be incorrect or \r\n"
                               "2. Communication cable may be faulty or not connected properly or \r\n"
                               "3. Ethernet cable may be faulty or not connected properly.")},
    };
    for (const Case& c : cases) {
        // Each case needs a new connection, because the handler closes the socket; link.reset() at
        // the end of the pass drops the old one.
        open(EmulatorTransport::Tcp);
        // Forced to true so that finding it false later proves the handler cleared it.
        comm::linkState().EthernetConnected = true;
        int resets = 0;
        comm::settingsDialogLinks().ResetAfterSocketError = [&resets] { ++resets; };
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        comm::Winsock1_Error(c.number);
        // The whole list is compared, so a second box for the same error would fail as well as a
        // wrong text.
        EXPECT_EQ(boxes.prompts(), std::vector<QString>{c.message}) << c.number;
        EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
        EXPECT_EQ(comm::Winsock1().state(), platform::TcpSocket::sckClosed);
        EXPECT_FALSE(comm::linkState().EthernetConnected);
        EXPECT_EQ(resets, 1);
        link.reset();
    }
}

TEST_F(ReceiveEvents, ConnectingAgainKeepsTheConnectionAndARefusedPortReportsItself) {
    open(EmulatorTransport::Tcp);
    ASSERT_EQ(comm::Winsock1().state(), platform::TcpSocket::sckConnected);
    EXPECT_TRUE(comm::Connect());
    EXPECT_EQ(comm::Winsock1().state(), platform::TcpSocket::sckConnected);
    link.reset();

    // Listening on port 0 makes the system pick an unused port. The probe closes at the end of its
    // block, so the number is known but nobody listens there and the connect is refused.
    quint16 freePort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        freePort = probe.serverPort();
    }
    comm::commSettings().IpAddressText = QStringLiteral("127.0.0.1");
    comm::commSettings().TcpPortNumber = freePort;
    std::vector<bool> connecting;
    comm::settingsDialogLinks().ShowConnecting = [&connecting](bool on) { connecting.push_back(on); };
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    EXPECT_FALSE(comm::Connect());
    // A real refusal must lead to the same text as error 10061 in the test above.
    EXPECT_EQ(boxes.prompts(),
              std::vector<QString>{QStringLiteral("Invalid Port Number. Please enter a valid Port Number.")});
    // The connecting display is switched on once and off once, even though the attempt fails.
    EXPECT_EQ(connecting, (std::vector<bool>{true, false}));
    EXPECT_EQ(comm::Winsock1().state(), platform::TcpSocket::sckClosed);
}

// A listener whose queue is full drops further connection requests, so a connect to it never completes;
// the wait for it sleeps until the socket or its deadline wakes it.
TEST_F(ReceiveEvents, AConnectionThatIsNeverMadeIsAbandonedWithAMessage) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The address was bound with port 0, so the port actually given has to be read back with
    // getsockname before anyone can connect to it.
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        // Non-blocking sockets let connect return at once; a blocking one would hang here as soon
        // as the queue is full. The fillers stay open until the end so that their places remain
        // taken.
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(filler);
    }
    comm::commSettings().IpAddressText = QStringLiteral("127.0.0.1");
    comm::commSettings().TcpPortNumber = ntohs(address.sin_port);
    // The lower bound on the wall time below rests on this value: giving up before 400 ms would
    // mean that the time-out was not honoured.
    comm::linkTiming().ConnectTimeoutMs = 400;
    comm::linkState().EthernetConnected = true;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    QElapsedTimer elapsed;
    timespec cpuBefore{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuBefore);
    elapsed.start();
    EXPECT_FALSE(comm::Connect());
    const qint64 wallMs = elapsed.elapsed();
    timespec cpuAfter{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuAfter);
    EXPECT_GE(wallMs, 400);
    EXPECT_LT(wallMs, 3000);
    // The nanosecond difference may be negative, and the sum still holds: from 1.9 s to 2.0 s it
    // is 1000 - 900 = 100 ms.
    const double cpuMs =
        double(cpuAfter.tv_sec - cpuBefore.tv_sec) * 1e3 + double(cpuAfter.tv_nsec - cpuBefore.tv_nsec) / 1e6;
    // Over 400 ms of waiting this allows less than 80 ms of processor time, whereas a loop polling
    // without sleep would use nearly all of it.
    EXPECT_LT(cpuMs, double(wallMs) * 0.2) << cpuMs << " ms of processor time over " << wallMs << " ms";
    ASSERT_EQ(boxes.prompts().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].startsWith(
        QStringLiteral("Connection with Ethernet Port could not be established")));
    EXPECT_EQ(comm::Winsock1().state(), platform::TcpSocket::sckClosed);
    EXPECT_FALSE(comm::linkState().EthernetConnected);
    for (int filler : fillers)
        ::close(filler);
    ::close(listener);
}

TEST_F(ReceiveEvents, SendingOnASocketThatIsNotConnectedSendsNothingAndConnects) {
    // The emulator is created directly because open() would already connect the socket, and this
    // test needs it unconnected.
    ControllerEmulator emulator(EmulatorTransport::Tcp);
    comm::commSettings().IpAddressText = QStringLiteral("127.0.0.1");
    comm::commSettings().TcpPortNumber = emulator.tcpPort();
    comm::Send(hexBytes("FE 11 81 DC"));
    EXPECT_EQ(comm::Winsock1().state(), platform::TcpSocket::sckConnected);
    // Gives a wrongly sent frame time to arrive before the log is declared empty; without these
    // passes the check could succeed too early.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(emulator.requests().empty());
    comm::Send(hexBytes("FE 11 81 DC"));
    // The loop ends as soon as the request is logged, and the limit of 50 passes keeps a lost
    // frame from hanging the test.
    for (int i = 0; i < 50 && emulator.requests().empty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(emulator.requests().size(), 1u);
}

// The expected length comes from the frame itself. Function 02 with byte count 5 needs 3 + 5 + 2 =
// 10 bytes, so seven are not enough. The area read 64 has a six-byte header, so a count of 3 gives
// 6 + 3 + 2 = 11. Where no length can be derived, as for 65 and 66, a matching CRC at the end
// decides.
TEST(TcpReplyAssembly, AGatheredReplyIsCompleteAtItsOwnLengthOrAtAValidCrc) {
    struct Case {
        const char* bytes;
        bool complete;
    } cases[] = {
        {"FE", false},
        {"FE 02", false},
        {"FE 02 05 0F 81 00 00", false},
        {"FE 02 05 0F 81 00 00 00 91 6B", true},
        {"FE 82 02", false},
        {"FE 82 02 00 00", true},           // an exception is five bytes whatever its CRC
        {"FE 64 00 06 00 03 0A 14", false}, // the area read's byte count asks for three data bytes
        {"FE 64 00 06 00 03 0A 14 1E EA 67", true},
        {"FE 65 00 09 00 01", false},       // the area write's reply has no length of its own
        {"FE 65 00 09 00 01 00 00", false}, // and its CRC is wrong so far
        {"FE 66 C1 FA", true},              // function 102 with its CRC
    };
    for (const Case& c : cases) {
        Bytes reply = hexBytes(c.bytes);
        EXPECT_EQ(comm::replyComplete(reply), c.complete) << c.bytes;
    }
    // The same eight bytes that the table calls incomplete become complete once AppendCrc has
    // added the two CRC bytes.
    Bytes write = hexBytes("FE 65 00 09 00 01 00 00");
    comm::AppendCrc(write);
    EXPECT_TRUE(comm::replyComplete(write)) << "an area write's reply with its CRC";
}

} // namespace
} // namespace linktest
