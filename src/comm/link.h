#pragma once
// The controller link: one request frame out with its CRC, one checked reply back, over the serial port
// or the TCP socket, tried up to three times. The wait for a reply yields to the event loop, so the
// receive events, the timers and the Stop buttons run inside it and talk to it only through the flags of
// LinkState.
#include "comm/crc_tables.h"
#include "comm/link_state.h"

#include <QString>

#include <cstdint>
#include <functional>

class QTimer;

namespace platform {
class SerialPort;
class TcpSocket;
} // namespace platform

namespace comm {

// Result codes of one attempt.
enum AttemptResult : uint8_t {
    kReplyAccepted = 0,
    kStepError = 1,
    kStopped = 2,
    kWrongSlave = 4,
    kExceptionReply = 5,
    kCrcError = 6,
    kReplyTooShort = 7,
    kEmptyReply = 8,
    kTimedOut = 9,
};

// The frame gaps of the requests at 9600 baud and above.
constexpr int16_t kFrameGap = 80;
constexpr int16_t kCompatibilityFrameGap = 50;
// The longest reply the link takes; a receive buffer beyond it is an error, never growth.
constexpr int kMaxReplyLength = 256;
// The attempts of one transaction before it gives up.
constexpr int kAttemptsPerTransaction = 3;

// Durations of the link; tests shorten them.
struct LinkTiming {
    int ReplyTimeoutMs = 3000;
    int FastProbeTimeoutMs = 250;
    int AttemptPauseMs = 50;
    int ConnectTimeoutMs = 5000;
    // A TCP reply whose length its first bytes do not tell, or that stays short, is taken as it is once
    // nothing more has arrived for this long.
    int TcpSegmentGapMs = 400;
};
LinkTiming& linkTiming();

// What the link asks of the windows that sit on top of it; empty until those windows fill them in.
struct LinkWindowLinks {
    // The communication error dialog of the detection, shown modally when a probe gives up.
    std::function<void()> ShowCommunicationErrorDialog;
    // Closes that dialog when it is loaded.
    std::function<void()> CloseCommunicationErrorDialog;
    // Told before each attempt of a transaction: the address asked, the attempt's number from 1 and the
    // number of attempts the transaction makes.
    std::function<void(uint8_t address, int attempt, int attempts)> AttemptStarting;
};
LinkWindowLinks& linkWindowLinks();

// The link's controls, created at first use: the serial port, the socket, the frame-gap timer and the
// reply timer. The main frame lends its own reply timer; without a frame the link uses one of its own.
platform::SerialPort& Comm1();
platform::TcpSocket& Winsock1();
QTimer& MBTimer();
QTimer& tmrTimeOut();
void useReplyTimer(QTimer* timer);
// The silence after which a gathered TCP reply is handed over as it is.
QTimer& tcpSegmentTimer();
// Destroys the controls (closing the port and the socket) and clears the link's state, the transfer
// progress and every link that windows fill in; the durations stay as they were set.
void resetLink();

// The link's message when a controller does not answer, for the link in use.
QString CommunicationFailureText();

bool OpenCommPort();
void CloseCommPort();

// Marks the time from a request's send to the end of its reply: a connection that drops meanwhile is a
// link that went away, which the wait ends as an unanswered attempt, so the socket's error event keeps
// its own message for a connection the user makes.
class AwaitingReply {
  public:
    AwaitingReply() { linkState().ReplyAwaited = true; }
    ~AwaitingReply() { linkState().ReplyAwaited = false; }
    AwaitingReply(const AwaitingReply&) = delete;
    AwaitingReply& operator=(const AwaitingReply&) = delete;
};

// One transaction: true when a reply was accepted, which is then in `reply`. Only the area writes pass a
// piece flag of true, which turns a retried middle piece into a repeated one. A reply shorter than
// `replyNeeds` bytes before its CRC, or shorter than its own byte count says, fails its attempt as too
// short, so no caller ever reads past the end of a reply.
bool ExecuteQuery(Bytes& request, Bytes& reply, int16_t gap, bool& pieceFlag, size_t replyNeeds = 0);
// One transaction without a piece flag.
bool ExecuteRequest(Bytes& request, Bytes& reply, size_t replyNeeds, int16_t gap = kFrameGap);

void SetFrameGap(int gap);
void StartResponseTimer(int milliseconds);
void StopResponseTimer();

// What the wait hands over from the bytes it gathered: the first whole frame they begin with (or all of
// them when they begin with none) as `reply`, kEmptyReply for one byte or none, kStepError for more than
// the longest reply.
uint8_t TakeGatheredReply(Bytes& buffer, Bytes& reply);
// Writes the CRC-16 of the frame's other bytes into its last two bytes, low-order byte first.
void AppendCrc(Bytes& frame);
// 7 for fewer than 4 bytes; else 0 when the last two bytes hold the CRC of the others, 6 when not. The
// reply's last two bytes hold the computed CRC afterwards.
uint8_t CheckCrc(Bytes& reply);
// The check of a reply that the wait took, with the compatibility query's exception patch of `request`.
uint8_t CheckReply(Bytes& reply, Bytes& request, size_t replyNeeds = 0);

} // namespace comm
