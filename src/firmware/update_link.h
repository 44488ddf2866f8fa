#pragma once
// The firmware update's own transport: a serial port fixed at 9600,n,8,1 with its own frame-gap timer and
// reply time-out, or the main link's TCP socket, and one transaction of four attempts with the boot-loader
// or the slave reply check. Its waits yield to the event loop, so Stop and the window's close run inside
// them; a Stop is remembered until the next Start, so no later request of the same update goes out.
#include "firmware/boot_commands.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <memory>

class QProgressBar;

namespace platform {
class SerialPort;
}

namespace firmware {

// Durations of the update's link; tests shorten them.
struct UpdateLinkTiming {
    int ReplyTimeOutMs = 5000;
    int TcpReplyTimeOutMs = 3000;
    int AttemptPauseMs = 50;
    // A TCP reply whose CRC is not right yet is taken as it is once nothing more arrived for this long.
    int TcpSegmentGapMs = 400;
    // The frame gaps of the requests are multiplied by this.
    double FrameGapScale = 1.0;
};
UpdateLinkTiming& updateLinkTiming();

// The serial settings the update runs with, whatever the main link uses.
inline const QString UpdatePortSettings = QStringLiteral("9600,n,8,1");

// The texts that tell the user that a controller did not answer.
QString SerialCommunicationFailureText();
QString EthernetCommunicationFailureText();
// The one of the two that the chosen link calls for.
QString CommunicationFailureText();

class UpdateLink : public QObject {
    Q_OBJECT

  public:
    explicit UpdateLink(QObject* parent = nullptr);
    ~UpdateLink() override;

    // One transaction: true when a reply passed its check. reply keeps the last reply received either way.
    bool ExecuteUpdateQuery(const UpdateRequest& request, QByteArray& reply);

    int SerialSendQuery(const QByteArray& request);
    int SerialGetResponse(QByteArray& reply);
    int BCL_EthernetSendQuery(const QByteArray& TxBuff);
    int BCL_EthernetGetResponse(QByteArray& RxBuff);

    bool OpenUpdatePort();
    void CloseUpdatePort();
    bool IsUpdatePortOpen() const;
    void ClearUpdateInput();

    void SetFrameGap(int intervalMs);
    void StartReplyTimeOut(int intervalMs);
    void StopReplyTimeOut();

    void Comm1_OnComm(int event);
    void MBTimer_Timer();
    void tmrTimeOut_Timer();

    // Stop: ends the running request and every later one until Start clears it.
    void requestStop();
    void clearStop() { userStop_ = false; }
    bool stopRequested() const { return userStop_; }
    // Whether the running request was asked to end (Stop, a time-out, or four failed attempts).
    bool abortRequested() const;

    platform::SerialPort& Comm1() { return *comm1_; }
    QTimer MBTimer;
    QTimer tmrTimeOut;
    // When true, a serial reply time-out also tells the user.
    bool ShowTimeOutMessage = true;

  private:
    bool onTcpLink() const;
    int checkReply(const UpdateRequest& request, const QByteArray& reply) const;

    std::unique_ptr<platform::SerialPort> comm1_;
    bool userStop_ = false;
};

// The progress bar of an update counts the 768 blocks of a new-format image.
void InitProgressBar(QProgressBar& bar);
void StepProgressBar(QProgressBar& bar);
void FillProgressBar(QProgressBar& bar);

} // namespace firmware
