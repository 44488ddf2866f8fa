#include "firmware/update_link.h"

#include "comm/comm_settings.h"
#include "comm/link.h"
#include "comm/link_events.h"
#include "comm/link_state.h"
#include "model/app_identity.h"
#include "platform/forms.h"
#include "platform/serial_port.h"
#include "platform/tcp_socket.h"

#include <QCoreApplication>
#include <QProgressBar>

#include <algorithm>

namespace firmware {
namespace {

// Attempts of one transaction, and the longest reply the link takes before it ends the reply at once.
constexpr int TransactionAttempts = 4;
constexpr int LongestReply = 256;
constexpr int ProgressBlocks = 768;
// The time-out before the first request of a port, and the gap until the first request sets its own.
constexpr int InitialReplyTimeOutMs = 7000;
constexpr int InitialFrameGapMs = 6000;

comm::LinkState& link() {
    return comm::linkState();
}

QByteArray toByteArray(const comm::Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

comm::Bytes toBytes(const QByteArray& bytes) {
    return comm::Bytes(bytes.begin(), bytes.end());
}

bool crcIsRight(const comm::Bytes& reply) {
    return CheckReplyCrc(toByteArray(reply)) == ResultOk;
}

} // namespace

UpdateLinkTiming& updateLinkTiming() {
    static UpdateLinkTiming timing;
    return timing;
}

QString SerialCommunicationFailureText() {
    return QStringLiteral("The communication with the device was unsuccessful because \n"
                          "1. The communication cable may be faulty or not connected OR \n"
                          "2. The device may not be powered ON.\n"
                          "Please verify the proper connection and try again. \n\n"
                          "Please also verify the MODBUS ID settings.");
}

QString EthernetCommunicationFailureText() {
    return QStringLiteral("The communication with the device was unsuccessful because \n"
                          "1. The communication or Ethernet Cable may be faulty or not connected OR \n"
                          "2. The device may not be powered ON.\n"
                          "Please verify the proper connection and try again. ");
}

QString CommunicationFailureText() {
    return comm::commSettings().EthernetMode ? EthernetCommunicationFailureText()
                                             : SerialCommunicationFailureText();
}

UpdateLink::UpdateLink(QObject* parent) : QObject(parent), comm1_(std::make_unique<platform::SerialPort>()) {
    comm1_->setSettings(UpdatePortSettings);
    MBTimer.setObjectName(QStringLiteral("MBTimer"));
    MBTimer.setTimerType(Qt::PreciseTimer);
    MBTimer.setSingleShot(true);
    MBTimer.setInterval(InitialFrameGapMs);
    tmrTimeOut.setObjectName(QStringLiteral("tmrTimeOut"));
    tmrTimeOut.setTimerType(Qt::PreciseTimer);
    tmrTimeOut.setInterval(InitialReplyTimeOutMs);
    connect(comm1_.get(), &platform::SerialPort::OnComm, this, &UpdateLink::Comm1_OnComm);
    connect(&MBTimer, &QTimer::timeout, this, &UpdateLink::MBTimer_Timer);
    connect(&tmrTimeOut, &QTimer::timeout, this, &UpdateLink::tmrTimeOut_Timer);
}

UpdateLink::~UpdateLink() {
    comm1_->close();
}

bool UpdateLink::onTcpLink() const {
    return comm::commSettings().EthernetMode;
}

void UpdateLink::requestStop() {
    userStop_ = true;
    link().CommAbortFlag = true;
}

bool UpdateLink::abortRequested() const {
    return userStop_ || link().CommAbortFlag;
}

int UpdateLink::checkReply(const UpdateRequest& request, const QByteArray& reply) const {
    return request.bootFrame ? CheckBootReply(reply) : CheckSlaveReply(reply, comm::commSettings().ModbusId);
}

// A time-out or a Stop ends the transaction at once; any other failed attempt is tried again after a
// pause, four attempts in all, and the last of them leaves the abort flag set for the block loops.
bool UpdateLink::ExecuteUpdateQuery(const UpdateRequest& request, QByteArray& reply) {
    reply.clear();
    if (userStop_)
        return false;
    link().CommAbortFlag = false;
    const bool tcp = onTcpLink();
    if (!tcp && !IsUpdatePortOpen())
        return false;
    SetFrameGap(request.frameGapMs);
    for (int attempts = 1;; ++attempts) {
        const comm::AwaitingReply awaiting;
        const int sent = tcp ? BCL_EthernetSendQuery(request.frame) : SerialSendQuery(request.frame);
        if (sent == ResultOk) {
            QByteArray received;
            const int waited = tcp ? BCL_EthernetGetResponse(received) : SerialGetResponse(received);
            StopReplyTimeOut();
            if (waited == ResultStopped)
                return false;
            if (waited == ResultOk) {
                reply = received;
                if (checkReply(request, reply) == ResultOk)
                    return true;
            }
            platform::pauseWithoutEvents(updateLinkTiming().AttemptPauseMs);
        }
        if (attempts >= TransactionAttempts) {
            link().CommAbortFlag = true;
            return false;
        }
        if (link().CommAbortFlag)
            return false;
    }
}

int UpdateLink::SerialSendQuery(const QByteArray& request) {
    platform::SerialPort& port = Comm1();
    port.input();
    port.clearInBuffer();
    port.clearOutBuffer();
    link().SerialRxBuffer.clear();
    if (!port.output(toBytes(request))) {
        platform::MsgBox(port.errorString(), platform::vbExclamation, model::AppTitle);
        return ResultErrorCaught;
    }
    StopReplyTimeOut();
    StartReplyTimeOut(updateLinkTiming().ReplyTimeOutMs);
    return ResultOk;
}

// The reply is complete once the frame gap of silence has passed; the time-out and Stop both end the
// wait through the abort flag. Every one of them arrives as an event, so the wait sleeps until the next
// event instead of spinning through the minutes of an update.
int UpdateLink::SerialGetResponse(QByteArray& reply) {
    link().ResponseReady = false;
    while (!link().ResponseReady) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (link().CommAbortFlag)
            return ResultStopped;
    }
    link().ResponseReady = false;
    if (link().SerialRxBuffer.size() <= 1)
        return ResultEmptyReply;
    reply = toByteArray(link().SerialRxBuffer);
    return ResultOk;
}

int UpdateLink::BCL_EthernetSendQuery(const QByteArray& TxBuff) {
    if (comm::Winsock1().state() != platform::TcpSocket::sckConnected)
        return ResultErrorCaught;
    // The reply is gathered from this send on, so nothing of an earlier reply joins it.
    link().TcpRxBuffer.clear();
    comm::tcpSegmentTimer().stop();
    comm::Send(toBytes(TxBuff));
    comm::StopResponseTimer();
    comm::StartResponseTimer(updateLinkTiming().TcpReplyTimeOutMs);
    return ResultOk;
}

// The socket hands over what it has gathered by the main link's framing, which does not know the
// boot-loader replies; a gathered reply is taken once its CRC is right, or once it has stopped growing for
// the segment gap. The wait sleeps in the event loop: the socket's arrivals, the gap's timer, the reply
// time-out and Stop all wake it. A connection that drops ends the attempt at once as one that nothing
// answered: nothing more can arrive on it.
int UpdateLink::BCL_EthernetGetResponse(QByteArray& RxBuff) {
    link().ResponseReady = false;
    bool handedOver = false;
    bool stoppedGrowing = false;
    size_t sizeSeen = 0;
    QTimer growthGap;
    growthGap.setSingleShot(true);
    growthGap.setTimerType(Qt::PreciseTimer);
    growthGap.setInterval(updateLinkTiming().TcpSegmentGapMs);
    QObject::connect(&growthGap, &QTimer::timeout, [&stoppedGrowing] { stoppedGrowing = true; });
    for (;;) {
        if (comm::Winsock1().state() != platform::TcpSocket::sckConnected) {
            comm::StopResponseTimer();
            return ResultTimeOut;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (link().CommAbortFlag)
            return ResultStopped;
        const comm::Bytes& gathered = link().TcpRxBuffer;
        if (link().ResponseReady) {
            link().ResponseReady = false;
            handedOver = true;
        }
        if (gathered.size() != sizeSeen) {
            sizeSeen = gathered.size();
            stoppedGrowing = false;
            growthGap.start();
        }
        const bool settled =
            handedOver && (crcIsRight(gathered) || gathered.size() > size_t(LongestReply) || stoppedGrowing);
        if (settled)
            break;
        if (link().CommTimeOutFlag)
            return ResultTimeOut;
    }
    if (link().TcpRxBuffer.size() <= 1)
        return ResultEmptyReply;
    RxBuff = toByteArray(link().TcpRxBuffer);
    return ResultOk;
}

bool UpdateLink::OpenUpdatePort() {
    platform::SerialPort& port = Comm1();
    if (port.portOpen())
        port.close();
    port.setCommPort(comm::commSettings().CommPortNumber & 0x7FFF);
    port.setSettings(UpdatePortSettings);
    port.setInputLen(0);
    port.setRThreshold(1);
    if (!port.open())
        return false;
    port.clearOutBuffer();
    port.clearInBuffer();
    return true;
}

void UpdateLink::CloseUpdatePort() {
    platform::SerialPort& port = Comm1();
    if (port.portOpen())
        port.close();
    const int number = comm::commSettings().CommPortNumber & 0x7FFF;
    if (number != 0)
        port.setCommPort(number);
    port.setRThreshold(0);
    port.setSThreshold(0);
    port.setInputLen(0);
}

bool UpdateLink::IsUpdatePortOpen() const {
    return comm1_->portOpen();
}

void UpdateLink::ClearUpdateInput() {
    Comm1().clearInBuffer();
}

void UpdateLink::SetFrameGap(int intervalMs) {
    MBTimer.setInterval(std::max(1, int(intervalMs * updateLinkTiming().FrameGapScale)));
}

void UpdateLink::StartReplyTimeOut(int intervalMs) {
    if (tmrTimeOut.isActive())
        return;
    tmrTimeOut.setInterval(intervalMs);
    tmrTimeOut.start();
}

void UpdateLink::StopReplyTimeOut() {
    tmrTimeOut.stop();
}

// A flood that never leaves a gap would keep the frame-gap timer from ever running out, so more bytes
// than the longest reply end the reply at once.
void UpdateLink::Comm1_OnComm(int event) {
    if (event != platform::SerialPort::comEvReceive || Comm1().inBufferCount() < 1)
        return;
    if (Comm1().inBufferCount() > LongestReply) {
        MBTimer_Timer();
        return;
    }
    MBTimer.stop();
    MBTimer.start();
    StopReplyTimeOut();
    StartReplyTimeOut(updateLinkTiming().ReplyTimeOutMs);
}

void UpdateLink::MBTimer_Timer() {
    MBTimer.stop();
    if (!IsUpdatePortOpen())
        return;
    if (Comm1().inBufferCount() > 0)
        link().SerialRxBuffer = Comm1().input(LongestReply + 1);
    if (!link().SerialRxBuffer.empty()) {
        link().ResponseReady = true;
        StopReplyTimeOut();
    }
}

// The timer stops before the box is shown, so a box left open longer than the time-out is shown once.
void UpdateLink::tmrTimeOut_Timer() {
    tmrTimeOut.stop();
    link().CommAbortFlag = true;
    if (ShowTimeOutMessage)
        platform::MsgBox(SerialCommunicationFailureText(), platform::vbExclamation, model::AppTitle);
}

void InitProgressBar(QProgressBar& bar) {
    bar.setMaximum(ProgressBlocks);
    bar.setMinimum(1);
    bar.setValue(1);
}

void StepProgressBar(QProgressBar& bar) {
    if (bar.value() < bar.maximum())
        bar.setValue(bar.value() + 1);
}

void FillProgressBar(QProgressBar& bar) {
    bar.setValue(bar.maximum());
}

} // namespace firmware
