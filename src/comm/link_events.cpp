#include "comm/link_events.h"

#include "comm/comm_settings.h"
#include "comm/link.h"
#include "platform/forms.h"
#include "platform/serial_port.h"
#include "platform/tcp_socket.h"

#include <QCoreApplication>
#include <QTimer>

namespace comm {
namespace {

const QString kTitle = QStringLiteral("Quorvel Software");
constexpr int kConnectTimedOut = 10060;

QString socketErrorText(int number) {
    switch (number) {
    case 10061:
        return QStringLiteral("Invalid Port Number. Please enter a valid Port Number.");
    case 10053:
        return QStringLiteral("Port Number is busy.\r\nPlease enter a valid available Port Number.");
    default:
        return QStringLiteral("Connection with Ethernet Port could not be established because \r\n"
                              "1. IP Address may be incorrect or \r\n"
                              "2. Communication cable may be faulty or not connected properly or \r\n"
                              "3. Ethernet cable may be faulty or not connected properly.");
    }
}

bool stillConnecting(int state) {
    return state == platform::TcpSocket::sckConnecting || state == platform::TcpSocket::sckResolvingHost;
}

void showConnecting(bool connecting) {
    if (settingsDialogLinks().ShowConnecting)
        settingsDialogLinks().ShowConnecting(connecting);
}

} // namespace

SettingsDialogLinks& settingsDialogLinks() {
    static SettingsDialogLinks links;
    return links;
}

bool Connect() {
    platform::TcpSocket& socket = Winsock1();
    socket.setLocalPort(0);
    socket.setRemotePort(commSettings().TcpPortNumber);
    socket.setRemoteHost(commSettings().IpAddressText);
    // Connecting a socket that is not closed is refused; it keeps the connection it has.
    if (!socket.connectToRemote()) {
        if (!stillConnecting(socket.state()) && socket.state() != platform::TcpSocket::sckConnected)
            socket.close();
        return socket.state() == platform::TcpSocket::sckConnected;
    }
    showConnecting(true);
    // The wait sleeps in the event loop until the socket connects or fails, or the deadline's timer runs
    // out.
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, [&timedOut] { timedOut = true; });
    deadline.start(linkTiming().ConnectTimeoutMs);
    while (stillConnecting(socket.state()) && !timedOut)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    timedOut = stillConnecting(socket.state());
    showConnecting(false);
    // A controller that never answers the connection gets the same message as one that refuses it in an
    // unexpected way, so the user is not left looking at a dialog that simply gave up.
    if (timedOut)
        Winsock1_Error(kConnectTimedOut);
    return socket.state() == platform::TcpSocket::sckConnected;
}

void Send(const Bytes& txBuff) {
    platform::TcpSocket& socket = Winsock1();
    if (socket.state() == platform::TcpSocket::sckConnected)
        socket.sendData(txBuff);
    else
        Connect();
}

std::optional<size_t> expectedReplyLength(const Bytes& reply) {
    if (reply.size() < 2)
        return std::nullopt;
    const uint8_t function = reply[1];
    if (function & 0x80) {
        // The exception form of the area read carries data of its own; its length is its CRC's to tell.
        if (function == 0xE4)
            return std::nullopt;
        return 5;
    }
    switch (function) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 17:
        if (reply.size() < 3)
            return std::nullopt;
        return 3 + size_t(reply[2]) + 2;
    case 5:
    case 6:
    case 15:
    case 16:
        return 8;
    case 100:
        if (reply.size() < 6)
            return std::nullopt;
        return 6 + size_t(reply[5]) + 2;
    default:
        return std::nullopt;
    }
}

bool replyComplete(const Bytes& reply) {
    if (const std::optional<size_t> length = expectedReplyLength(reply))
        return reply.size() >= *length;
    return reply.size() >= 4 && ModbusCrc(reply.data(), reply.size() - 2) ==
                                    uint16_t(reply[reply.size() - 2] | (reply[reply.size() - 1] << 8));
}

size_t leadingFrameLength(const Bytes& bytes) {
    const std::optional<size_t> length = expectedReplyLength(bytes);
    if (!length || *length < 4 || bytes.size() < *length)
        return 0;
    const size_t n = *length;
    return ModbusCrc(bytes.data(), n - 2) == uint16_t(bytes[n - 2] | (bytes[n - 1] << 8)) ? n : 0;
}

// TCP is a byte stream: a reply may come in several segments, so they are gathered from the last send on
// and handed over once they make a whole frame. A reply that stays short, or whose length cannot be told,
// is handed over as it is after a silence; a reply beyond the longest frame is handed over at once, so the
// buffer never grows past it.
void Winsock1_DataArrival() {
    LinkState& st = linkState();
    const Bytes data = Winsock1().getData();
    const size_t room =
        size_t(kMaxReplyLength) + 1 - std::min(st.TcpRxBuffer.size(), size_t(kMaxReplyLength) + 1);
    st.TcpRxBuffer.insert(st.TcpRxBuffer.end(), data.begin(),
                          data.begin() + long(std::min(room, data.size())));
    if (st.TcpRxBuffer.size() > size_t(kMaxReplyLength) || replyComplete(st.TcpRxBuffer)) {
        tcpSegmentTimer().stop();
        st.ResponseReady = true;
        return;
    }
    tcpSegmentTimer().start();
}

// A connection that drops while a request waits for its reply is a link that went away, not a port the
// user chose badly: the attempt ends as one no controller answered, and the link's own message follows.
void Winsock1_Error(int number) {
    if (!linkState().ReplyAwaited)
        platform::MsgBox(socketErrorText(number), platform::vbCritical, kTitle);
    Winsock1().close();
    if (settingsDialogLinks().ResetAfterSocketError)
        settingsDialogLinks().ResetAfterSocketError();
    linkState().EthernetConnected = false;
}

// A flood that never leaves a gap would keep the frame-gap timer from ever running out, so more bytes than
// the longest reply end the reply at once.
void Comm1_OnComm(int event) {
    platform::SerialPort& port = Comm1();
    if (event != platform::SerialPort::comEvReceive || port.inBufferCount() < 1)
        return;
    StopResponseTimer();
    if (port.inBufferCount() > kMaxReplyLength) {
        MBTimer_Timer();
        return;
    }
    MBTimer().stop();
    MBTimer().start();
}

void MBTimer_Timer() {
    MBTimer().stop();
    platform::SerialPort& port = Comm1();
    if (!port.portOpen())
        return;
    if (port.inBufferCount() > 0) {
        linkState().SerialRxBuffer = port.input(kMaxReplyLength + 1);
        linkState().ResponseReady = true;
    }
}

} // namespace comm
