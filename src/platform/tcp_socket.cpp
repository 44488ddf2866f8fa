#include "platform/tcp_socket.h"

#include <QTcpSocket>

#include <sys/socket.h>

namespace platform {

int socketErrorNumber(int qtSocketError) {
    switch (QAbstractSocket::SocketError(qtSocketError)) {
    case QAbstractSocket::ConnectionRefusedError:
        return 10061;
    case QAbstractSocket::RemoteHostClosedError:
        return 10053;
    case QAbstractSocket::SocketTimeoutError:
        return 10060;
    case QAbstractSocket::HostNotFoundError:
        return 11001;
    case QAbstractSocket::NetworkError:
        return 10050;
    case QAbstractSocket::AddressInUseError:
        return 10048;
    default:
        return 10000 + qtSocketError + 1;
    }
}

TcpSocket::TcpSocket(QObject* parent) : QObject(parent), socket_(new QTcpSocket(this)) {
    // A peer that floods the connection must not grow the program's memory.
    socket_->setReadBufferSize(4096);
    connect(socket_, &QTcpSocket::readyRead, this,
            [this] { emit DataArrival(int(socket_->bytesAvailable())); });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        emit Error(socketErrorNumber(int(error)), socket_->errorString());
    });
}

TcpSocket::~TcpSocket() = default;

bool TcpSocket::connectToRemote() {
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        return false;
    if (localPort_ != 0)
        socket_->bind(quint16(localPort_));
    socket_->connectToHost(remoteHost_, quint16(remotePort_));
    return true;
}

void TcpSocket::close() {
    socket_->abort();
}

int TcpSocket::state() const {
    switch (socket_->state()) {
    case QAbstractSocket::HostLookupState:
        return sckResolvingHost;
    case QAbstractSocket::ConnectingState:
        return sckConnecting;
    case QAbstractSocket::ConnectedState:
        return sckConnected;
    case QAbstractSocket::ClosingState:
        return sckClosing;
    default:
        return sckClosed;
    }
}

bool TcpSocket::sendData(const std::vector<uint8_t>& bytes) {
    if (state() != sckConnected)
        return false;
    socket_->write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    socket_->flush();
    return true;
}

std::vector<uint8_t> TcpSocket::getData() {
    const QByteArray data = socket_->readAll();
    return std::vector<uint8_t>(data.begin(), data.end());
}

// The system's buffer is read past the socket object, which would otherwise hand those bytes over as they
// are at its next data event; an end of the stream is left for the socket to find.
void TcpSocket::discardInput() {
    socket_->readAll();
    const qintptr descriptor = socket_->socketDescriptor();
    if (descriptor < 0)
        return;
    char buffer[512];
    while (::recv(int(descriptor), buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
}

} // namespace platform
