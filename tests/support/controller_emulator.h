#pragma once
// A small controller on the far end of a pseudo-terminal or a loopback TCP port, for tests of the link and
// the device operations. It runs on the test's own event loop: requests are framed as they arrive, answered
// from an in-memory controller through a table of handlers by function code (and by data area for the
// custom area functions), and every frame in and out is logged with its time. Fault knobs change how the
// next replies go out; a wire rate makes bytes take the time they would take on a serial line.
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;
class QTimer;

namespace testsupport {

using Bytes = std::vector<uint8_t>;

enum class EmulatorTransport { Pty, Tcp };

// What happens to a reply on its way out.
enum class Fault {
    None,
    Silence,        // no reply at all
    WrongAddress,   // byte 0 is another slave's
    BadCrc,         // the last CRC byte is damaged
    ShortReply,     // only the first three bytes
    SingleByte,     // only the first byte
    ExceptionReply, // function code with bit 7 set, exception code 2
    SplitReply,     // two halves with a pause longer than the frame gap between them
    LateReply,      // the whole reply after a delay
    SlowTrickle,    // one byte at a time, each further apart than the frame gap
    Flood,          // far more bytes than any frame, without a gap
    HangUp,         // the first half of the reply, then the line goes dead (see hangUp())
};

struct FaultTiming {
    int splitPauseMs = 150;
    int lateMs = 1000;
    int trickleMs = 120;
    int floodBytes = 600;
    // A late reply is withdrawn by the next request, as a controller that resynchronises does; a busy one
    // keeps it and answers a request that came meanwhile after it.
    bool lateReplyKept = false;
};

struct LoggedFrame {
    bool fromController = false;
    Bytes bytes;
    double atMs = 0; // milliseconds on the emulator's monotonic clock
};

// The controller's memory; tests set and read it directly.
struct EmulatedController {
    uint8_t address = 254;
    bool answersSlave1 = false; // the controller's own communication parameters always go to slave 1
    uint8_t modelCode = 1;
    QByteArray firmware = "06.00.000";
    std::array<uint8_t, 5> information{0, 0, 0x12, 0, 0}; // byte index 2 is the interface revision (BCD)
    uint8_t runMode = 1;
    int simulationStarts = 0;
    int bootLoaderSwitches = 0;
    int dstSaves = 0;
    uint8_t commStatus = 0;
    // The compatibility query: byte 6 and byte 9 of the answer; a query that names another model gets the
    // exception answer with the controller's own bytes while patchRequired is set.
    uint8_t compatByte6 = 1;
    uint8_t compatByte9 = 0;
    // Byte 5 of the answer, and a compatibility class other than the one of the controller's model group.
    uint8_t compatByte5 = 4;
    std::optional<uint8_t> compatClass;
    bool compatPatchRequired = true;
    Bytes ladder = Bytes(3000, 0);
    Bytes blockData = Bytes(1190, 0);
    Bytes configuration = Bytes(8, 0);
    std::array<uint8_t, 5> discreteInputs{};
    std::array<uint16_t, 8> inputRegisters{};
    uint16_t coils = 0;
    std::map<uint16_t, uint16_t> holdingRegisters; // clock 384.., daylight saving 390.., parameters 1000..
    // Follow-on pieces of a read put this in byte 4.
    uint8_t pieceMarker = 0;
    // An announced piece count other than the area's own, when set.
    std::optional<uint8_t> announcedPieces;
    int committedWrites = 0;
};

class ControllerEmulator : public QObject {
    Q_OBJECT

  public:
    // A handler answers a framed request (CRC checked) with the reply without its CRC, or nothing. Requests
    // of the standard and custom codes are framed by their length; those of a function code that a test
    // adds a handler for end where their CRC is right.
    using Handler = std::function<std::optional<Bytes>(const Bytes& request)>;

    explicit ControllerEmulator(EmulatorTransport transport);
    ~ControllerEmulator() override;

    EmulatorTransport transport() const { return transport_; }
    QString ptyPath() const { return ptyPath_; }
    quint16 tcpPort() const;

    // Points the program's link at this emulator: serial port `portNumber` through QUORVEL_COM<n> (and
    // opens it), or the TCP link to the emulator's port (and connects). The Modbus ID becomes the
    // controller's address.
    bool attachLink(int portNumber = 9);

    EmulatedController controller;
    FaultTiming faultTiming;

    // The next `times` replies go out with this fault; a fault for every reply stays until cleared.
    void injectFault(Fault fault, int times = 1);
    void setFaultAlways(Fault fault);
    void clearFaults();
    // Bytes take ten bit times each at this rate, and a reply starts once the request would have arrived;
    // 0 sends at once.
    void setWireBaud(int baud) { wireBaud_ = baud; }
    // The far end goes away: on a pseudo-terminal both ends are closed and the attached port's device
    // disappears, as a pulled USB bridge's does; on TCP the connection is closed. Nothing more is answered.
    void hangUp();
    bool hungUp() const { return hungUp_; }
    // Puts bytes on the line at once that no request asked for, as the late reply of an earlier request
    // would arrive; they get no CRC and no fault.
    void sendUnasked(const Bytes& bytes) { writeOut(bytes); }

    // A second protocol on the same line, such as a boot loader's: while it is active it frames the bytes
    // that arrive and answers them instead of the Modbus handlers; its replies get their CRC, the faults and
    // the wire timing like any other.
    struct RawProtocol {
        std::function<bool()> active;
        // The length of the request at the front of the bytes, once enough of it has arrived to tell.
        std::function<std::optional<size_t>(const Bytes& rx)> requestLength;
        // The reply without its CRC to a request whose CRC is right, or nothing for silence.
        Handler answer;
    };
    void setRawProtocol(RawProtocol protocol) { raw_ = std::move(protocol); }

    void setHandler(uint8_t function, Handler handler);
    void setAreaReadHandler(uint8_t area, Handler handler);
    void setAreaWriteHandler(uint8_t area, Handler handler);

    const std::vector<LoggedFrame>& log() const { return log_; }
    std::vector<Bytes> requests() const;
    std::vector<LoggedFrame> requestLog() const;
    void clearLog() { log_.clear(); }

    // The CRC-16 of Modbus RTU, computed bit by bit (independently of the program's table-driven one).
    static uint16_t crc16(const uint8_t* data, size_t length);
    static Bytes withCrc(Bytes frame);

  private:
    void installDefaultHandlers();
    void onBytes(const Bytes& data);
    std::optional<size_t> framedLength() const;
    void frameRequests();
    void answer(const Bytes& request, bool raw);
    bool rawActive() const { return raw_.active && raw_.active(); }
    void sendReply(Bytes reply, size_t requestLength);
    void schedule(double dueMs, Bytes bytes);
    void pump();
    void writeOut(const Bytes& bytes);
    Fault takeFault();
    size_t areaSize(uint8_t area) const;
    Bytes* areaBytes(uint8_t area);
    std::optional<Bytes> readAreaPiece(const Bytes& request);
    std::optional<Bytes> writeAreaPiece(const Bytes& request);
    std::optional<Bytes> compatibilityAnswer(const Bytes& request);
    double nowMs() const;

    EmulatorTransport transport_;
    int masterFd_ = -1;
    int slaveFd_ = -1;
    QString ptyPath_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTcpServer* server_ = nullptr;
    QTcpSocket* client_ = nullptr;
    QTimer* pumpTimer_ = nullptr;
    QTimer* discardTimer_ = nullptr;

    Bytes rx_;
    std::deque<std::pair<double, Bytes>> outgoing_;
    std::deque<Fault> faults_;
    std::optional<Fault> alwaysFault_;
    int wireBaud_ = 0;
    int attachedPort_ = 0;
    bool hungUp_ = false;
    bool hangUpAfterPump_ = false;
    RawProtocol raw_;
    std::map<uint8_t, Handler> handlers_;
    std::map<uint8_t, Handler> areaReadHandlers_;
    std::map<uint8_t, Handler> areaWriteHandlers_;
    std::map<uint8_t, size_t> readPosition_;
    std::map<uint8_t, Bytes> staging_;
    std::vector<LoggedFrame> log_;
};

// "FE 64 00 02" and the like, for tables of frames.
Bytes hexBytes(const char* text);
std::string hexText(const Bytes& bytes);

} // namespace testsupport
