#include "comm/link.h"

#include "comm/comm_settings.h"
#include "comm/device_detection.h"
#include "comm/device_operation_links.h"
#include "comm/device_protocol.h"
#include "comm/device_requests.h"
#include "comm/link_check.h"
#include "comm/link_events.h"
#include "platform/forms.h"
#include "platform/serial_port.h"
#include "platform/tcp_socket.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <array>
#include <cmath>
#include <memory>

namespace comm {
namespace {

const QString kTitle = QStringLiteral("Quorvel Software");

const QString kSerialGiveUp =
    QStringLiteral("The communication with the device was unsuccessful because \r\n"
                   "1. The communication cable may be faulty or not connected OR \r\n"
                   "2. The device may not be powered ON.\r\n"
                   "Please verify the proper connection and try again. \r\n"
                   "\r\n"
                   "Please also verify the MODBUS ID settings.");
const QString kTcpGiveUp =
    QStringLiteral("The communication with the device was unsuccessful because \r\n"
                   "1. The communication or Ethernet Cable may be faulty or not connected OR \r\n"
                   "2. The device may not be powered ON.\r\n"
                   "Please verify the proper connection and try again. ");
const QString kInvalidResponse = QStringLiteral("Invalid response from device.");

struct LinkControls {
    platform::SerialPort comm1;
    platform::TcpSocket winsock1;
    QTimer mbTimer;
    QTimer ownReplyTimer;
    QTimer tcpSegmentTimer;

    LinkControls() {
        mbTimer.setTimerType(Qt::PreciseTimer);
        mbTimer.setSingleShot(true);
        mbTimer.setInterval(120);
        ownReplyTimer.setTimerType(Qt::PreciseTimer);
        tcpSegmentTimer.setSingleShot(true);
        QObject::connect(&comm1, &platform::SerialPort::OnComm, &comm1, &Comm1_OnComm);
        QObject::connect(&mbTimer, &QTimer::timeout, &mbTimer, &MBTimer_Timer);
        QObject::connect(&winsock1, &platform::TcpSocket::DataArrival, &winsock1,
                         [] { Winsock1_DataArrival(); });
        QObject::connect(&winsock1, &platform::TcpSocket::Error, &winsock1,
                         [](int number, const QString&) { Winsock1_Error(number); });
        QObject::connect(&ownReplyTimer, &QTimer::timeout, &ownReplyTimer, [this] {
            ownReplyTimer.stop();
            linkState().CommTimeOutFlag = true;
        });
        QObject::connect(&tcpSegmentTimer, &QTimer::timeout, &tcpSegmentTimer, [] {
            if (!linkState().TcpRxBuffer.empty())
                linkState().ResponseReady = true;
        });
    }
};

std::unique_ptr<LinkControls>& controlStorage() {
    static std::unique_ptr<LinkControls> instance;
    return instance;
}

void destroyControls() {
    controlStorage().reset();
}

// The controls go with the application object, while the event dispatcher that their port and socket use
// still exists.
std::unique_ptr<LinkControls>& controls() {
    std::unique_ptr<LinkControls>& instance = controlStorage();
    if (!instance) {
        instance = std::make_unique<LinkControls>();
        qRemovePostRoutine(destroyControls);
        qAddPostRoutine(destroyControls);
    }
    return instance;
}

QPointer<QTimer>& lentReplyTimer() {
    static QPointer<QTimer> timer;
    return timer;
}

bool onTcpLink() {
    return commSettings().EthernetMode;
}

void showLinkError(const QString& description) {
    platform::MsgBox(description, platform::vbExclamation, kTitle);
}

uint8_t SendSerial(const Bytes& request) {
    LinkState& st = linkState();
    st.TxBuffer = request;
    CloseCommPort();
    if (!OpenCommPort())
        return 1;
    platform::SerialPort& port = Comm1();
    port.input();
    port.clearInBuffer();
    port.clearOutBuffer();
    if (!port.output(st.TxBuffer)) {
        showLinkError(port.errorString());
        return 1;
    }
    StopResponseTimer();
    const LinkTiming& t = linkTiming();
    StartResponseTimer(st.ProbeMode && st.FastProbe ? t.FastProbeTimeoutMs : t.ReplyTimeoutMs);
    return 0;
}

uint8_t SendTcp(const Bytes& request) {
    LinkState& st = linkState();
    st.TxBuffer = request;
    // A reply is gathered from this send on, so that nothing of an earlier reply joins it: what is still
    // on its way from an attempt that gave up is dropped, as the serial port's reopening drops it.
    Winsock1().discardInput();
    if (Winsock1().state() != platform::TcpSocket::sckConnected)
        return 1;
    st.TcpRxBuffer.clear();
    controls()->tcpSegmentTimer.stop();
    Send(st.TxBuffer);
    StopResponseTimer();
    StartResponseTimer(linkTiming().ReplyTimeoutMs);
    return 0;
}

// The serial port closes itself when its device goes away (a bridge pulled out, the far side of the line
// closed), and the socket closes on its error: either way nothing more can arrive, so the attempt ends at
// once as one that no controller answered.
bool linkLost(bool tcp) {
    return tcp ? Winsock1().state() != platform::TcpSocket::sckConnected : !Comm1().portOpen();
}

// The wait sleeps in the event loop: the port's and the socket's arrivals, the frame-gap and reply timers
// and the Stop buttons all reach it as events, and after each it looks at the flags they leave.
uint8_t WaitForReply(Bytes& reply) {
    LinkState& st = linkState();
    const bool tcp = onTcpLink();
    if (!tcp)
        Comm1().clearInBuffer();
    st.ResponseReady = false;
    for (;;) {
        if (st.ResponseReady) {
            st.ResponseReady = false;
            const uint8_t taken = TakeGatheredReply(tcp ? st.TcpRxBuffer : st.SerialRxBuffer, reply);
            if (taken == kStepError)
                showLinkError(QStringLiteral("The reply from the device is longer than %1 bytes.")
                                  .arg(kMaxReplyLength));
            return taken;
        }
        if (linkLost(tcp)) {
            StopResponseTimer();
            return kTimedOut;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (st.CommAbortFlag)
            return kStopped;
        if (st.CommTimeOutFlag)
            return kTimedOut;
    }
}

// One attempt: the result of its wait, or a step error when the request could not go out.
uint8_t SendAndWait(bool tcp, const Bytes& request, Bytes& reply) {
    const AwaitingReply awaiting;
    if ((tcp ? SendTcp(request) : SendSerial(request)) != 0)
        return kStepError;
    return WaitForReply(reply);
}

bool isCompatibilityQuery(const Bytes& request) {
    return request.size() >= 12 && request[1] == AreaRead && request[3] == kAreaCompatibility;
}

// The controller answers a compatibility query that it cannot take as asked with its own model and
// revision bytes; the next attempt asks again with those and the class of that model.
void patchCompatibilityQuery(const Bytes& reply, Bytes& request) {
    if (reply.size() != 12 || (reply[3] != 14 && reply[3] != 0x8E) || reply[5] != 4)
        return;
    request[6] = reply[6];
    request[7] = reply[7];
    if (reply[7] < kDeviceCompatTable.size())
        request[8] = uint8_t(kDeviceCompatTable[reply[7]]);
    request[9] = reply[9];
}

void giveUp(bool tcp) {
    LinkState& st = linkState();
    StopResponseTimer();
    if (st.ProbeMode) {
        if (st.ScanCounter >= 2 && !st.FastProbe && !st.ModbusIdFound) {
            if (tcp)
                platform::MsgBox(kTcpGiveUp, platform::vbExclamation, kTitle);
            else if (linkWindowLinks().ShowCommunicationErrorDialog)
                linkWindowLinks().ShowCommunicationErrorDialog();
        }
    } else {
        st.CommFailed = true;
        platform::MsgBox(tcp ? kTcpGiveUp : kSerialGiveUp, platform::vbExclamation, kTitle);
    }
}

} // namespace

QString CommunicationFailureText() {
    return onTcpLink() ? kTcpGiveUp : kSerialGiveUp;
}

LinkTiming& linkTiming() {
    static LinkTiming timing;
    return timing;
}

LinkWindowLinks& linkWindowLinks() {
    static LinkWindowLinks links;
    return links;
}

platform::SerialPort& Comm1() {
    return controls()->comm1;
}

platform::TcpSocket& Winsock1() {
    return controls()->winsock1;
}

QTimer& MBTimer() {
    return controls()->mbTimer;
}

QTimer& tmrTimeOut() {
    if (QTimer* lent = lentReplyTimer().data())
        return *lent;
    return controls()->ownReplyTimer;
}

QTimer& tcpSegmentTimer() {
    return controls()->tcpSegmentTimer;
}

void useReplyTimer(QTimer* timer) {
    if (timer)
        timer->setTimerType(Qt::PreciseTimer);
    lentReplyTimer() = timer;
}

void resetLink() {
    destroyControls();
    lentReplyTimer() = nullptr;
    linkState() = LinkState{};
    linkWindowLinks() = LinkWindowLinks{};
    settingsDialogLinks() = SettingsDialogLinks{};
    clockWindowLinks() = ClockWindowLinks{};
    linkCheckLinks() = LinkCheckLinks{};
    commSettingsLinks() = CommSettingsLinks{};
    deviceOperationLinks() = DeviceOperationLinks{};
    transferProgress() = TransferProgress{};
    detectionProgress() = DetectionProgress{};
}

bool OpenCommPort() {
    platform::SerialPort& port = Comm1();
    if (port.portOpen())
        port.close();
    port.setCommPort(commSettings().CommPortNumber & 0x7FFF);
    if (!commSettings().SerialPortSettings.isEmpty())
        port.setSettings(commSettings().SerialPortSettings);
    port.setInputLen(0);
    port.setRThreshold(1);
    if (!port.open())
        return false;
    port.clearOutBuffer();
    port.clearInBuffer();
    return true;
}

void CloseCommPort() {
    platform::SerialPort& port = Comm1();
    if (port.portOpen())
        port.close();
    const int number = commSettings().CommPortNumber & 0x7FFF;
    if (number != 0)
        port.setCommPort(number);
    port.setRThreshold(0);
    port.setSThreshold(0);
    port.setInputLen(0);
}

void SetFrameGap(int gap) {
    const int baud = commSettings().BaudRateText.trimmed().toInt();
    const int interval = baud >= 9600 || baud <= 0 ? gap : int(std::lround(9600.0 / baud * gap));
    MBTimer().setInterval(interval);
    tcpSegmentTimer().setInterval(linkTiming().TcpSegmentGapMs);
}

void StartResponseTimer(int milliseconds) {
    QTimer& timer = tmrTimeOut();
    if (!timer.isActive()) {
        timer.setInterval(milliseconds);
        timer.start();
    }
    linkState().CommTimeOutFlag = false;
}

void StopResponseTimer() {
    tmrTimeOut().stop();
}

void AppendCrc(Bytes& frame) {
    if (frame.size() < 2)
        return;
    const uint16_t crc = ModbusCrc(frame.data(), frame.size() - 2);
    frame[frame.size() - 2] = uint8_t(crc & 0xFF);
    frame[frame.size() - 1] = uint8_t(crc >> 8);
}

// A busy controller's late reply to an attempt that gave up can arrive with its reply to the retry right
// behind it; the first whole frame answers the request, the rest is dropped.
uint8_t TakeGatheredReply(Bytes& buffer, Bytes& reply) {
    const size_t whole = leadingFrameLength(buffer);
    if (whole > 0 && whole < buffer.size())
        buffer.resize(whole);
    if (buffer.size() > size_t(kMaxReplyLength))
        return kStepError;
    if (buffer.size() <= 1)
        return kEmptyReply;
    reply = buffer;
    return kReplyAccepted;
}

uint8_t CheckCrc(Bytes& reply) {
    if (reply.size() < 4)
        return kReplyTooShort;
    const uint8_t low = reply[reply.size() - 2];
    const uint8_t high = reply[reply.size() - 1];
    AppendCrc(reply);
    return reply[reply.size() - 2] == low && reply[reply.size() - 1] == high ? kReplyAccepted : kCrcError;
}

uint8_t CheckReply(Bytes& reply, Bytes& request, size_t replyNeeds) {
    const uint8_t crc = CheckCrc(reply);
    if (crc != kReplyAccepted)
        return crc;
    if (request.empty() || reply[0] != request[0])
        return kWrongSlave;
    if (reply[1] == 0xE4 && isCompatibilityQuery(request)) {
        patchCompatibilityQuery(reply, request);
        return kStepError;
    }
    if (reply[1] & 0x80)
        return kExceptionReply;
    const std::optional<size_t> own = expectedReplyLength(reply);
    if ((own && reply.size() < *own) || reply.size() < replyNeeds + 2)
        return kReplyTooShort;
    return kReplyAccepted;
}

bool ExecuteRequest(Bytes& request, Bytes& reply, size_t replyNeeds, int16_t gap) {
    bool pieceFlag = false;
    return ExecuteQuery(request, reply, gap, pieceFlag, replyNeeds);
}

bool ExecuteQuery(Bytes& request, Bytes& reply, int16_t gap, bool& pieceFlag, size_t replyNeeds) {
    LinkState& st = linkState();
    const bool tcp = onTcpLink();
    int attempts = 0;
    st.CommAbortFlag = false;
    st.CommFailed = false;
    SetFrameGap(gap);
    if (!tcp && !Comm1().portOpen())
        return false;
    if (request.size() < 4)
        return false;
    for (;;) {
        AppendCrc(request);
        if (linkWindowLinks().AttemptStarting)
            linkWindowLinks().AttemptStarting(request[0], attempts + 1,
                                              st.ProbeMode && st.FastProbe ? 1 : kAttemptsPerTransaction);
        const uint8_t waited = SendAndWait(tcp, request, reply);
        st.LastAttemptResult = waited;
        if (waited == kReplyAccepted) {
            st.LastAttemptResult = CheckReply(reply, request, replyNeeds);
            if (st.LastAttemptResult == kReplyAccepted)
                return true;
            if (!st.ProbeMode) {
                if (attempts >= 2) {
                    platform::MsgBox(kInvalidResponse, platform::vbCritical, kTitle);
                    st.CommFailed = true;
                    return false;
                }
            } else if (reply[0] == request[0] && reply[1] == request[1]) {
                st.ModbusIdFound = true;
            } else {
                platform::MsgBox(kInvalidResponse, platform::vbCritical, kTitle);
                st.CommFailed = true;
                return false;
            }
        } else if (waited == kStopped && !st.ProbeMode) {
            if (linkWindowLinks().CloseCommunicationErrorDialog)
                linkWindowLinks().CloseCommunicationErrorDialog();
            return false;
        }
        if (!st.ProbeMode && !st.FastProbe)
            platform::pauseWithoutEvents(linkTiming().AttemptPauseMs);
        attempts += st.ProbeMode && st.FastProbe ? kAttemptsPerTransaction : 1;
        if (attempts >= kAttemptsPerTransaction)
            break;
        if (st.CommAbortFlag && !st.ProbeMode)
            return false;
        if (pieceFlag && request[2] == kPhaseNext)
            request[2] = kPhaseRepeated;
    }
    // The communication error dialog that the give-up may open ends the probe when it closes, so whether
    // this request was a probe is taken before it.
    const bool probing = st.ProbeMode;
    giveUp(tcp);
    // Only a detection may count an answer that its checks rejected, or one its scan found, as a
    // controller found.
    if (probing && st.ModbusIdFound)
        return true;
    st.CommAbortFlag = true;
    return false;
}

} // namespace comm
