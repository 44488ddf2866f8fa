/*
 * Runs a small Modbus-like controller in the test's own event loop, on a pseudo-terminal or a
 * loopback TCP socket. Arriving bytes collect in rx_ through onBytes; frameRequests cuts off and
 * logs complete requests, and answer checks the CRC and address before a handler builds the reply
 * from the in-memory controller. sendReply applies one fault, logs the result and queues it with
 * due times, and pump writes what is due and re-arms its timer for the rest. The test must
 * therefore keep its event loop turning, or nothing is received and delayed bytes stay queued.
 */
#include "support/controller_emulator.h"

#include "comm/comm_settings.h"
#include "comm/link.h"
#include "comm/link_events.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {
namespace {

// One monotonic clock serves the whole process and starts on first use, so logged times and due
// times share an origin, even between several emulators.
QElapsedTimer& clock() {
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer;
}

// Words travel high byte first: 03 E8 is 1000. The caller makes sure that at + 1 is inside the
// frame.
uint16_t word(const Bytes& frame, size_t at) {
    return uint16_t((frame[at] << 8) | frame[at + 1]);
}

void putWord(Bytes& frame, uint16_t value) {
    frame.push_back(uint8_t(value >> 8));
    frame.push_back(uint8_t(value & 0xFF));
}

// The length of a request from its first bytes, when its function code tells it.
std::optional<size_t> requestLength(const Bytes& rx) {
    // No value can mean that bytes are still missing or that the function code is unknown;
    // framedLength has to cope with both.
    if (rx.size() < 2)
        return std::nullopt;
    switch (rx[1]) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        // Address, function, two words and the CRC: 1 + 1 + 2 + 2 + 2.
        return 8;
    case 15:
    case 16:
        if (rx.size() < 7)
            return std::nullopt;
        // Byte 6 counts the data bytes. Writing two registers gives 4 there, so the request is 7 +
        // 4 + 2 = 13 bytes long.
        return 7 + size_t(rx[6]) + 2;
    case 17:
    case 102:
        return 4;
    case 100:
    case 101:
        // Byte 5 is needed either way: it is the high CRC byte of the short form or the data count
        // of the long one.
        if (rx.size() < 6)
            return std::nullopt;
        // The firmware update's area requests carry only the area: four bytes and their CRC.
        if (ControllerEmulator::crc16(rx.data(), 4) == uint16_t(rx[4] | (rx[5] << 8)))
            return 6;
        // Six header bytes, the data and the CRC: a request with three data bytes is 11 long.
        return 6 + size_t(rx[5]) + 2;
    default:
        return std::nullopt;
    }
}

} // namespace

// Works on the lowest bit first, starting from 0xFFFF, which is also the result for zero length.
uint16_t ControllerEmulator::crc16(const uint8_t* data, size_t length) {
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

// The CRC goes out low byte first, the opposite of the data words: 0x1234 is appended as 34 12.
// The checks in framedLength and answer read it in the same order.
Bytes ControllerEmulator::withCrc(Bytes frame) {
    const uint16_t crc = crc16(frame.data(), frame.size());
    frame.push_back(uint8_t(crc & 0xFF));
    frame.push_back(uint8_t(crc >> 8));
    return frame;
}

ControllerEmulator::ControllerEmulator(EmulatorTransport transport) : transport_(transport) {
    pumpTimer_ = new QTimer(this);
    pumpTimer_->setSingleShot(true);
    // A byte at 9600 baud takes about a millisecond, so the looser tolerance of Qt's default timer
    // would blur the wire timing.
    pumpTimer_->setTimerType(Qt::PreciseTimer);
    connect(pumpTimer_, &QTimer::timeout, this, &ControllerEmulator::pump);
    discardTimer_ = new QTimer(this);
    discardTimer_->setSingleShot(true);
    // onBytes restarts this interval whenever bytes are left over, so the 30 ms count from the
    // last arrival and a request that comes in several chunks survives shorter gaps.
    discardTimer_->setInterval(30);
    connect(discardTimer_, &QTimer::timeout, this, [this] { rx_.clear(); });
    for (uint16_t r = 384; r <= 402; ++r)
        controller.holdingRegisters[r] = 0;
    for (uint16_t r = 1000; r <= 1003; ++r)
        controller.holdingRegisters[r] = 0;
    // The handlers are in place before the line opens. They hold references to this object and its
    // controller, so a test may change the controller's fields at any time and the next reply
    // shows it.
    installDefaultHandlers();

    if (transport == EmulatorTransport::Pty) {
        // Non-blocking mode lets the read loop below end when the line is empty; a blocking read
        // would stop the event loop that the test itself runs on.
        masterFd_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        // On failure the object stays usable but without a line: ptyPath_ is empty and no notifier
        // exists. The destructor still closes a master that was opened.
        if (masterFd_ < 0 || grantpt(masterFd_) != 0 || unlockpt(masterFd_) != 0)
            return;
        ptyPath_ = QString::fromLocal8Bit(ptsname(masterFd_));
        // The program closes and reopens its end before every attempt; an end held open here keeps the
        // master from reporting a hang-up in between, and raw mode keeps the line discipline off the bytes.
        slaveFd_ = ::open(ptyPath_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios raw{};
        if (slaveFd_ >= 0 && tcgetattr(slaveFd_, &raw) == 0) {
            cfmakeraw(&raw);
            tcsetattr(slaveFd_, TCSANOW, &raw);
        }
        notifier_ = std::make_unique<QSocketNotifier>(masterFd_, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
            uint8_t buffer[512];
            // Drains the line completely; the read that finds nothing more returns -1 and ends the
            // loop.
            for (;;) {
                const ssize_t n = ::read(masterFd_, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                onBytes(Bytes(buffer, buffer + n));
            }
        });
    } else {
        server_ = new QTcpServer(this);
        // Port 0 lets the system pick a free port, which tcpPort() reports, so tests running side
        // by side do not collide.
        server_->listen(QHostAddress::LocalHost, 0);
        connect(server_, &QTcpServer::newConnection, this, [this] {
            // Replies go to the newest connection only. When the program reconnects, the previous
            // socket is released through the event loop, since one of its own signals may still be
            // running.
            while (QTcpSocket* socket = server_->nextPendingConnection()) {
                if (client_)
                    client_->deleteLater();
                client_ = socket;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    const QByteArray data = socket->readAll();
                    onBytes(Bytes(data.begin(), data.end()));
                });
            }
        });
    }
}

ControllerEmulator::~ControllerEmulator() {
    // The notifier goes first, because it must not watch a descriptor that is already closed.
    notifier_.reset();
    if (slaveFd_ >= 0)
        ::close(slaveFd_);
    if (masterFd_ >= 0)
        ::close(masterFd_);
}

void ControllerEmulator::hangUp() {
    // From here on writeOut sends nothing, so neither a leftover reply nor sendUnasked touches the
    // closed line.
    hungUp_ = true;
    outgoing_.clear();
    pumpTimer_->stop();
    if (transport_ == EmulatorTransport::Tcp) {
        if (client_)
            client_->close();
        // Closing the listener too makes a later reconnect fail instead of finding a fresh
        // controller.
        server_->close();
        return;
    }
    notifier_.reset();
    // Setting each descriptor to -1 keeps the destructor from closing the number again after the
    // process has reused it for something else.
    for (int* fd : {&slaveFd_, &masterFd_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    // The terminal's number is free for any other process now; the port must find no device at all.
    if (attachedPort_ > 0)
        qputenv(QStringLiteral("QUORVEL_COM%1").arg(attachedPort_).toLatin1().constData(),
                (ptyPath_ + QStringLiteral(".gone")).toLocal8Bit());
}

quint16 ControllerEmulator::tcpPort() const {
    return server_ ? server_->serverPort() : 0;
}

// The settings are filled in before the link opens. The text defaults apply only to empty fields,
// so values that a test has chosen stay.
bool ControllerEmulator::attachLink(int portNumber) {
    comm::CommSettings& settings = comm::commSettings();
    settings.ModbusId = controller.address;
    if (settings.BaudRateText.isEmpty())
        settings.BaudRateText = QStringLiteral("9600");
    if (settings.SerialPortSettings.isEmpty())
        settings.SerialPortSettings = QStringLiteral("9600,n,8,1");
    if (transport_ == EmulatorTransport::Pty) {
        // Remembered so that hangUp can point the same environment variable at a path that does
        // not exist.
        attachedPort_ = portNumber;
        qputenv(QStringLiteral("QUORVEL_COM%1").arg(portNumber).toLatin1().constData(),
                ptyPath_.toLocal8Bit());
        settings.EthernetMode = false;
        settings.CommPortNumber = int16_t(portNumber);
        return comm::OpenCommPort();
    }
    settings.EthernetMode = true;
    settings.CommPortNumber = 1000;
    settings.IpAddressText = QStringLiteral("127.0.0.1");
    settings.TcpPortNumber = tcpPort();
    // The system completes a TCP connection before the server's newConnection signal is handled,
    // so success here does not yet mean that client_ is set.
    const bool connected = comm::Connect();
    // Let the server take the connection before the first request.
    for (int i = 0; i < 50 && !client_; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return connected && client_;
}

// Appends to whatever is queued already; a count of zero or less adds nothing.
void ControllerEmulator::injectFault(Fault fault, int times) {
    for (int i = 0; i < times; ++i)
        faults_.push_back(fault);
}

void ControllerEmulator::setFaultAlways(Fault fault) {
    alwaysFault_ = fault;
}

// Affects replies still to be made. One that is already scheduled keeps its damage and its timing.
void ControllerEmulator::clearFaults() {
    faults_.clear();
    alwaysFault_.reset();
}

// Queued faults go before the permanent one, one per reply. A queued Fault::None thus lets a
// single reply through intact while setFaultAlways is in force, and None followed by BadCrc
// damages only the second reply.
Fault ControllerEmulator::takeFault() {
    if (!faults_.empty()) {
        const Fault fault = faults_.front();
        faults_.pop_front();
        return fault;
    }
    return alwaysFault_.value_or(Fault::None);
}

// Replaces an earlier handler, defaults included. Registering a code also lets framedLength search
// for the end of its requests by CRC.
void ControllerEmulator::setHandler(uint8_t function, Handler handler) {
    handlers_[function] = std::move(handler);
}

// Reached through the default handler of function 100, so replacing that one with setHandler
// bypasses this table.
void ControllerEmulator::setAreaReadHandler(uint8_t area, Handler handler) {
    areaReadHandlers_[area] = std::move(handler);
}

// The counterpart for function 101, with the same dependence on its default handler.
void ControllerEmulator::setAreaWriteHandler(uint8_t area, Handler handler) {
    areaWriteHandlers_[area] = std::move(handler);
}

// Returns copies in order of arrival, CRC included. Requests with a wrong CRC or another address
// are among them, since logging comes before those checks.
std::vector<Bytes> ControllerEmulator::requests() const {
    std::vector<Bytes> out;
    for (const LoggedFrame& frame : log_)
        if (!frame.fromController)
            out.push_back(frame.bytes);
    return out;
}

std::vector<LoggedFrame> ControllerEmulator::requestLog() const {
    std::vector<LoggedFrame> out;
    for (const LoggedFrame& frame : log_)
        if (!frame.fromController)
            out.push_back(frame);
    return out;
}

double ControllerEmulator::nowMs() const {
    return double(clock().nsecsElapsed()) / 1e6;
}

void ControllerEmulator::onBytes(const Bytes& data) {
    // A chunk may hold part of a request or several at once, so bytes are collected first and cut
    // up afterwards.
    rx_.insert(rx_.end(), data.begin(), data.end());
    frameRequests();
    // Bytes that make no request of ours are dropped after a short silence, as a controller resynchronises.
    if (!rx_.empty())
        discardTimer_->start();
}

// A request of a function whose length the table does not know (a command set that a test adds) ends
// where its CRC comes out right.
std::optional<size_t> ControllerEmulator::framedLength() const {
    if (const std::optional<size_t> known = requestLength(rx_))
        return rx_.size() >= *known ? known : std::nullopt;
    // Without a handler there is no reason to look for a CRC; the bytes stay until the discard
    // timer drops them.
    if (rx_.size() >= 2 && handlers_.count(rx_[1]) == 0)
        return std::nullopt;
    // The shortest possible request is address, function and CRC, hence 4. The first length whose
    // CRC fits wins.
    for (size_t n = 4; n <= rx_.size(); ++n)
        if (crc16(rx_.data(), n - 2) == uint16_t(rx_[n - 2] | (rx_[n - 1] << 8)))
            return n;
    return std::nullopt;
}

void ControllerEmulator::frameRequests() {
    for (;;) {
        // Asked again for each request, because answering one can switch the line to the other
        // protocol while more bytes are waiting. The same value then selects both the framing and
        // the answering side.
        const bool raw = rawActive();
        const std::optional<size_t> length = raw ? raw_.requestLength(rx_) : framedLength();
        // The second test lets a raw protocol name the length before the whole request has
        // arrived. That length must be above zero, or nothing would be erased and the loop would
        // not end.
        if (!length || rx_.size() < *length)
            return;
        Bytes request(rx_.begin(), rx_.begin() + long(*length));
        rx_.erase(rx_.begin(), rx_.begin() + long(*length));
        log_.push_back({false, request, nowMs()});
        answer(request, raw);
    }
}

void ControllerEmulator::answer(const Bytes& request, bool raw) {
    // A new request restarts the controller's side: whatever it still had to send is dropped.
    if (!faultTiming.lateReplyKept) {
        // This happens before the CRC and address checks, so even a damaged request or one for
        // another slave withdraws a pending reply.
        outgoing_.clear();
        pumpTimer_->stop();
    }
    if (request.size() < 4 || crc16(request.data(), request.size() - 2) !=
                                  uint16_t(request[request.size() - 2] | (request[request.size() - 1] << 8)))
        return;
    if (raw) {
        // A raw protocol sees the request without its CRC and gets no address check; silence is
        // its only way to refuse here.
        if (std::optional<Bytes> reply = raw_.answer(Bytes(request.begin(), request.end() - 2)))
            sendReply(*reply, request.size());
        return;
    }
    // Handlers copy the request's address into the reply, so a request to slave 1 is answered as
    // slave 1.
    const bool forUs = request[0] == controller.address || (controller.answersSlave1 && request[0] == 1);
    if (!forUs)
        return;
    const Bytes body(request.begin(), request.end() - 2);
    const auto handler = handlers_.find(body[1]);
    // Exception 1 for a code that can be framed but has no handler. Functions 1, 5 and 6 end here
    // by default: FE 06 is answered with FE 86 01.
    if (handler == handlers_.end())
        return sendReply(Bytes{body[0], uint8_t(body[1] | 0x80), 1}, request.size());
    // A handler that returns nothing keeps the line silent and uses up no queued fault.
    if (std::optional<Bytes> reply = handler->second(body))
        sendReply(*reply, request.size());
}

// Takes the reply without CRC and the length of the whole request, which sets the earliest start
// at a wire rate. The faults that alter content come before the CRC, those that damage the frame
// after it.
void ControllerEmulator::sendReply(Bytes reply, size_t requestLength) {
    const Fault fault = takeFault();
    if (fault == Fault::Silence)
        return;
    // Changed before the CRC is added, so the frame is valid in itself and only the address gives
    // it away.
    if (fault == Fault::WrongAddress)
        reply[0] = uint8_t(reply[0] + 1);
    if (fault == Fault::ExceptionReply)
        reply = Bytes{reply[0], uint8_t(reply[1] | 0x80), 2};
    Bytes frame = withCrc(reply);
    // XOR with a value other than zero is certain to change the byte.
    if (fault == Fault::BadCrc)
        frame.back() ^= 0x5A;
    if (fault == Fault::ShortReply)
        frame.resize(3);
    if (fault == Fault::SingleByte)
        frame.resize(1);
    if (fault == Fault::Flood) {
        frame.clear();
        for (int i = 0; i < faultTiming.floodBytes; ++i)
            frame.push_back(uint8_t(0x55 + i));
    }
    // Logs the frame after its damage, at the time it is queued and not when it leaves. A silenced
    // reply is not logged, while one withdrawn later stays in the log.
    log_.push_back({true, frame, nowMs()});

    // Ten bits per byte, in milliseconds: 10000 / 9600 is about 1.04.
    const double byteMs = wireBaud_ > 0 ? 10000.0 / wireBaud_ : 0;
    // The request reaches the emulator faster than a serial line would carry it, so its wire time
    // is added here: 8 bytes at 9600 baud delay the reply by about 8.3 ms.
    double due = nowMs() + byteMs * double(requestLength);
    if (fault == Fault::LateReply)
        due += faultTiming.lateMs;
    // A reply still on its way keeps its place; this one follows it.
    if (!outgoing_.empty())
        due = std::max(due, outgoing_.back().first + byteMs);
    // Half is rounded down, so 3 bytes of a 7-byte frame go out. The flag makes pump hang up once
    // the queue is empty.
    if (fault == Fault::HangUp) {
        frame.resize(frame.size() / 2);
        hangUpAfterPump_ = true;
    }
    if (fault == Fault::SplitReply) {
        // At no wire rate the first half leaves at once and the second after splitPauseMs; at a
        // rate, the first half's own byte times come on top.
        const size_t half = frame.size() / 2;
        schedule(due, Bytes(frame.begin(), frame.begin() + long(half)));
        schedule(due + byteMs * double(half) + faultTiming.splitPauseMs,
                 Bytes(frame.begin() + long(half), frame.end()));
    } else if (fault == Fault::SlowTrickle) {
        for (size_t i = 0; i < frame.size(); ++i)
            schedule(due + double(i) * (faultTiming.trickleMs + byteMs), Bytes{frame[i]});
    } else if (byteMs > 0) {
        // A byte counts as arrived at the end of its transmission, so the first is due one byte
        // time after the start.
        for (size_t i = 0; i < frame.size(); ++i)
            schedule(due + byteMs * double(i + 1), Bytes{frame[i]});
    } else {
        schedule(due, frame);
    }
    // Sends at once what is already due, which at no wire rate is normally the whole reply, and
    // starts the timer for the remainder.
    pump();
}

// Entries must be added in order of their due times, because pump looks only at the front of the
// queue.
void ControllerEmulator::schedule(double dueMs, Bytes bytes) {
    outgoing_.emplace_back(dueMs, std::move(bytes));
}

// Writes every byte that is due in one go and waits for the next.
void ControllerEmulator::pump() {
    // Gathering the due bytes into one write keeps a timer that fires late from breaking them into
    // extra chunks.
    Bytes due;
    const double now = nowMs();
    while (!outgoing_.empty() && outgoing_.front().first <= now) {
        due.insert(due.end(), outgoing_.front().second.begin(), outgoing_.front().second.end());
        outgoing_.pop_front();
    }
    if (!due.empty())
        writeOut(due);
    if (outgoing_.empty() && hangUpAfterPump_) {
        hangUpAfterPump_ = false;
        // The bytes reach the far end before the line goes.
        QTimer::singleShot(20, this, &ControllerEmulator::hangUp);
        return;
    }
    // Rounded up so that the timer does not fire before the bytes are due: 0.3 ms left becomes 1.
    // The lower limit of 0 covers an entry that fell due while this call was writing.
    if (!outgoing_.empty())
        pumpTimer_->start(std::max(0, int(std::ceil(outgoing_.front().first - nowMs()))));
}

void ControllerEmulator::writeOut(const Bytes& bytes) {
    if (hungUp_)
        return;
    if (transport_ == EmulatorTransport::Pty) {
        size_t done = 0;
        // A write may take only part of the bytes and the loop carries on from there; an error or
        // a full buffer ends it and the rest is not sent.
        while (done < bytes.size()) {
            const ssize_t n = ::write(masterFd_, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
        return;
    }
    if (client_) {
        client_->write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        // Hands the bytes over now instead of on a later turn of the event loop, which would shift
        // the timing of the faults.
        client_->flush();
    }
}

size_t ControllerEmulator::areaSize(uint8_t area) const {
    switch (area) {
    case 2:
        return 3000;
    case 3:
        return 1190;
    case 4:
        return controller.modelCode >= 8 ? 11 : 8;
    default:
        return 0;
    }
}

// Null stands for an area that is not transferred in pieces. A test that replaces ladder or
// blockData must keep the sizes given by areaSize, since the piece functions index by those.
Bytes* ControllerEmulator::areaBytes(uint8_t area) {
    switch (area) {
    case 2:
        return &controller.ladder;
    case 3:
        return &controller.blockData;
    case 4:
        // modelCode may have changed since the last access, so the length is adjusted here: going
        // from model 1 to 8 adds three zero bytes.
        controller.configuration.resize(areaSize(4), 0);
        return &controller.configuration;
    default:
        return nullptr;
    }
}

// Phase 0 announces the number of pieces, phase 4 starts at the beginning and other phases
// continue. The position is kept per area between requests, so asking again without phase 4 yields
// the next piece, not the same one.
std::optional<Bytes> ControllerEmulator::readAreaPiece(const Bytes& request) {
    const uint8_t phase = request[2];
    const uint8_t area = request[3];
    Bytes* data = areaBytes(area);
    if (!data)
        return Bytes{request[0], uint8_t(request[1] | 0x80), 2};
    const size_t size = areaSize(area);
    // Rounds up: 1190 bytes make 6 pieces, five of 200 and one of 190.
    const uint8_t pieces = uint8_t((size + 199) / 200);
    if (phase == 0)
        return Bytes{request[0], 100, 0, area, controller.announcedPieces.value_or(pieces), 0};
    size_t& position = readPosition_[area];
    if (phase == 4)
        position = 0;
    // Once the end is reached nothing is left to count, and a further request gets an empty piece
    // marked as last.
    const size_t count = std::min<size_t>(200, size - std::min(position, size));
    // The last piece is answered with phase 3 even when it is also the first, as with the 8
    // configuration bytes.
    const bool last = position + count >= size;
    Bytes reply{
        request[0],    100, uint8_t(last ? 3 : phase), area, uint8_t(phase == 4 ? 0 : controller.pieceMarker),
        uint8_t(count)};
    reply.insert(reply.end(), data->begin() + long(position), data->begin() + long(position + count));
    position += count;
    return reply;
}

// Pieces land at (sequence - 1) × 200 in a staging copy; the area takes it with the last piece, or with
// the first when the whole block fits one piece. A repeated piece simply lands again.
std::optional<Bytes> ControllerEmulator::writeAreaPiece(const Bytes& request) {
    const uint8_t phase = request[2];
    const uint8_t area = request[3];
    Bytes* data = areaBytes(area);
    if (!data)
        return Bytes{request[0], uint8_t(request[1] | 0x80), 2};
    Bytes& staging = staging_[area];
    // Starting from the current contents keeps the bytes that the transfer does not touch. Before
    // an area's first phase 4 its staging copy is empty, so a piece carrying data is refused with
    // exception 3.
    if (phase == 4)
        staging = *data;
    // Sequence 1 lands at 0 and 6 at 1000; 0 is treated like 1.
    const size_t offset = size_t(std::max(1, int(request[4])) - 1) * 200;
    const size_t count = request[5];
    // In the 1190-byte area, sequence 6 fits with 190 bytes and is refused with 191.
    if (offset + count > staging.size())
        return Bytes{request[0], uint8_t(request[1] | 0x80), 3};
    std::copy_n(request.begin() + 6, count, staging.begin() + long(offset));
    if (phase == 3 || (phase == 4 && areaSize(area) <= 200)) {
        *data = staging;
        // A repeated last piece commits again and is counted again.
        ++controller.committedWrites;
    }
    return Bytes(request.begin(), request.begin() + 6);
}

std::optional<Bytes> ControllerEmulator::compatibilityAnswer(const Bytes& request) {
    const uint8_t ownClass = controller.compatClass.value_or(controller.modelCode >= 8 ? 2 : 1);
    // Byte 7 of the query names a model. On a mismatch the exception answer (0xE4 is 100 with bit
    // 7 set) carries the controller's own model; otherwise the queried one is echoed.
    if (controller.compatPatchRequired && request[7] != controller.modelCode)
        return Bytes{request[0],
                     0xE4,
                     1,
                     14,
                     0,
                     4,
                     controller.compatByte6,
                     controller.modelCode,
                     ownClass,
                     controller.compatByte9};
    return Bytes{request[0],
                 100,
                 1,
                 14,
                 0,
                 controller.compatByte5,
                 controller.compatByte6,
                 request[7],
                 ownClass,
                 controller.compatByte9};
}

void ControllerEmulator::installDefaultHandlers() {
    EmulatedController& c = controller;
    setHandler(2, [&c](const Bytes& q) -> std::optional<Bytes> {
        const uint16_t first = word(q, 2), count = word(q, 4);
        // Ten inputs need (10 + 7) / 8 = 2 bytes.
        Bytes reply{q[0], 2, uint8_t((count + 7) / 8)};
        reply.resize(3 + reply[2], 0);
        for (uint16_t i = 0; i < count; ++i) {
            const uint16_t bit = uint16_t(first + i);
            // Inputs are packed lowest bit first: with first = 8, bit 0 of discreteInputs[1]
            // becomes bit 0 of the first data byte. Inputs from 40 on read as 0.
            if (bit < 40 && (c.discreteInputs[bit / 8] >> (bit % 8) & 1))
                reply[3 + i / 8] |= uint8_t(1 << (i % 8));
        }
        return reply;
    });
    setHandler(3, [&c](const Bytes& q) -> std::optional<Bytes> {
        // The map's operator[] makes a register that was never set read as 0 and adds it to the
        // map.
        const uint16_t first = word(q, 2), count = word(q, 4);
        Bytes reply{q[0], 3, uint8_t(2 * count)};
        for (uint16_t i = 0; i < count; ++i)
            putWord(reply, c.holdingRegisters[uint16_t(first + i)]);
        return reply;
    });
    setHandler(4, [&c](const Bytes& q) -> std::optional<Bytes> {
        const uint16_t first = word(q, 2), count = word(q, 4);
        Bytes reply{q[0], 4, uint8_t(2 * count)};
        for (uint16_t i = 0; i < count; ++i) {
            // Registers 64 to 71 map to inputRegisters[0] to [7]; others read as 0.
            const int index = first + i - 64;
            putWord(reply, index >= 0 && index < 8 ? c.inputRegisters[size_t(index)] : 0);
        }
        return reply;
    });
    setHandler(15, [&c](const Bytes& q) -> std::optional<Bytes> {
        const uint16_t first = word(q, 2), count = word(q, 4);
        // Coils beyond 15 are ignored, yet the reply still confirms the full count.
        for (uint16_t i = 0; i < count && first + i < 16; ++i) {
            const bool on = q[7 + i / 8] >> (i % 8) & 1;
            const uint16_t mask = uint16_t(1 << (first + i));
            c.coils = on ? uint16_t(c.coils | mask) : uint16_t(c.coils & ~mask);
        }
        return Bytes(q.begin(), q.begin() + 6);
    });
    setHandler(16, [&c](const Bytes& q) -> std::optional<Bytes> {
        // The values start at byte 7, after the byte count, so register i is the word at 7 + 2i.
        const uint16_t first = word(q, 2), count = word(q, 4);
        for (uint16_t i = 0; i < count; ++i)
            c.holdingRegisters[uint16_t(first + i)] = word(q, 7 + 2 * size_t(i));
        return Bytes(q.begin(), q.begin() + 6);
    });
    setHandler(17, [&c](const Bytes& q) -> std::optional<Bytes> {
        Bytes reply{q[0], 17, 48};
        // Three header bytes plus the 48 announced. The firmware text fills at most bytes 35 to
        // 43, and the model follows as two decimal digits at 46 and 47, so 12 becomes '1' '2'.
        reply.resize(51, 0);
        std::copy_n(c.firmware.begin(), std::min<qsizetype>(9, c.firmware.size()), reply.begin() + 35);
        reply[46] = uint8_t('0' + c.modelCode / 10);
        reply[47] = uint8_t('0' + c.modelCode % 10);
        return reply;
    });
    setHandler(102, [&c](const Bytes& q) -> std::optional<Bytes> {
        ++c.dstSaves;
        return Bytes{q[0], 102};
    });
    setHandler(100, [this](const Bytes& q) -> std::optional<Bytes> {
        const auto area = areaReadHandlers_.find(q[3]);
        if (area == areaReadHandlers_.end())
            return Bytes{q[0], 0xE4, 2};
        return area->second(q);
    });
    setHandler(101, [this](const Bytes& q) -> std::optional<Bytes> {
        const auto area = areaWriteHandlers_.find(q[3]);
        if (area == areaWriteHandlers_.end())
            return Bytes{q[0], 0xE5, 2};
        return area->second(q);
    });

    setAreaReadHandler(1, [&c](const Bytes& q) -> std::optional<Bytes> {
        // The 14 data bytes are nine of firmware text, padded with spaces or cut, and the five
        // information bytes.
        Bytes reply{q[0], 100, 0, 1, 0, 14};
        for (int i = 0; i < 9; ++i)
            reply.push_back(i < c.firmware.size() ? uint8_t(c.firmware[i]) : uint8_t(' '));
        reply.insert(reply.end(), c.information.begin(), c.information.end());
        return reply;
    });
    // These three areas share the piecewise transfer; the area byte in the request selects the
    // memory.
    for (uint8_t area : {uint8_t(2), uint8_t(3), uint8_t(4)}) {
        setAreaReadHandler(area, [this](const Bytes& q) { return readAreaPiece(q); });
        setAreaWriteHandler(area, [this](const Bytes& q) { return writeAreaPiece(q); });
    }
    // Register 386 holds the full year while the line carries two digits: 2024 goes out as 24, and
    // the write handler for area 5 adds the 2000 again.
    setAreaReadHandler(5, [&c](const Bytes& q) -> std::optional<Bytes> {
        return Bytes{q[0],
                     100,
                     0,
                     5,
                     0,
                     3,
                     uint8_t(c.holdingRegisters[384]),
                     uint8_t(c.holdingRegisters[385]),
                     uint8_t(c.holdingRegisters[386] % 100)};
    });
    setAreaReadHandler(6, [&c](const Bytes& q) -> std::optional<Bytes> {
        return Bytes{q[0],
                     100,
                     0,
                     6,
                     0,
                     3,
                     uint8_t(c.holdingRegisters[387]),
                     uint8_t(c.holdingRegisters[388]),
                     uint8_t(c.holdingRegisters[389])};
    });
    setAreaWriteHandler(5, [&c](const Bytes& q) -> std::optional<Bytes> {
        c.holdingRegisters[384] = q[6];
        c.holdingRegisters[385] = q[7];
        c.holdingRegisters[386] = uint16_t(2000 + q[8]);
        return Bytes(q.begin(), q.begin() + 6);
    });
    setAreaWriteHandler(6, [&c](const Bytes& q) -> std::optional<Bytes> {
        c.holdingRegisters[387] = q[6];
        c.holdingRegisters[388] = q[7];
        c.holdingRegisters[389] = q[8];
        return Bytes(q.begin(), q.begin() + 6);
    });
    setAreaWriteHandler(8, [&c](const Bytes& q) -> std::optional<Bytes> {
        ++c.simulationStarts;
        return Bytes(q.begin(), q.begin() + 6);
    });
    setAreaWriteHandler(9, [&c](const Bytes& q) -> std::optional<Bytes> {
        // Without a data byte the request is confirmed but the mode stays as it is.
        if (q[5] >= 1)
            c.runMode = q[6];
        return Bytes(q.begin(), q.begin() + 6);
    });
    setAreaWriteHandler(11, [&c](const Bytes& q) -> std::optional<Bytes> {
        // Only counts the request; whether the line changes protocol is up to the active()
        // function of the raw protocol.
        ++c.bootLoaderSwitches;
        return Bytes(q.begin(), q.begin() + 6);
    });
    setAreaReadHandler(13, [&c](const Bytes& q) -> std::optional<Bytes> {
        return Bytes{q[0], 100, 0, 13, c.commStatus, 0};
    });
    setAreaReadHandler(14, [this](const Bytes& q) { return compatibilityAnswer(q); });
}

// Extra spaces are skipped. A part that is not hexadecimal becomes 0, and a larger number keeps
// its low byte.
Bytes hexBytes(const char* text) {
    Bytes out;
    const QStringList parts = QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts);
    for (const QString& part : parts)
        out.push_back(uint8_t(part.toUInt(nullptr, 16)));
    return out;
}

std::string hexText(const Bytes& bytes) {
    std::string out;
    // Room for a space, two digits and the terminating zero. The first byte gets no space, so
    // hexBytes reads the text back to the same bytes.
    char buffer[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, i ? " %02X" : "%02X", bytes[i]);
        out += buffer;
    }
    return out;
}

} // namespace testsupport
