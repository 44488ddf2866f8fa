#pragma once
// The TCP client socket as the controller link uses it: connect to a host and port, a state number, one
// block of bytes sent at a time, a data event for every arrival and an error event with a socket error
// number (10061 refused, 10053 aborted, 10060 timed out, 11001 host not found, 10050 network down).
#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

class QTcpSocket;

namespace platform {

class TcpSocket : public QObject {
    Q_OBJECT

  public:
    enum State : int {
        sckClosed = 0,
        sckResolvingHost = 4,
        sckConnecting = 6,
        sckConnected = 7,
        sckClosing = 8,
        sckError = 9
    };

    explicit TcpSocket(QObject* parent = nullptr);
    ~TcpSocket() override;

    void setRemoteHost(const QString& host) { remoteHost_ = host; }
    void setRemotePort(int port) { remotePort_ = port; }
    void setLocalPort(int port) { localPort_ = port; }
    QString remoteHost() const { return remoteHost_; }
    int remotePort() const { return remotePort_; }

    // Starts connecting; false when the socket is not closed (connecting on an open socket is an error).
    bool connectToRemote();
    void close();
    int state() const;
    // Sends the bytes as one block; false when the socket is not connected.
    bool sendData(const std::vector<uint8_t>& bytes);
    // Takes every byte that has arrived.
    std::vector<uint8_t> getData();
    // Drops every byte that has arrived, those the system holds for the socket included, without a data
    // event.
    void discardInput();

  signals:
    void DataArrival(int bytesTotal);
    void Error(int number, const QString& description);

  private:
    QTcpSocket* socket_ = nullptr;
    QString remoteHost_;
    int remotePort_ = 0;
    int localPort_ = 0;
};

// The socket error number that a Qt socket error stands for.
int socketErrorNumber(int qtSocketError);

} // namespace platform
