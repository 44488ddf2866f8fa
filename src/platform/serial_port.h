#pragma once
// The serial port as the controller link uses it: a port chosen by number, a settings text such as
// "9600,n,8,1", buffers that can be counted and cleared, and a receive event for every arrival of bytes
// while the receive threshold is 1. Port n is /dev/ttyS<n-1>, numbers from 256 on are the USB bridges'
// /dev/ttyUSB<n-256>, and the environment variable QUORVEL_COM<n> names another device for any number
// (tests put a pseudo-terminal there).
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QSerialPort;

namespace platform {

// The first port number of the USB bridges' devices.
constexpr int kFirstUsbBridgePort = 256;

// The device that port `number` opens.
QString serialDevicePath(int number);

// A settings text parsed into its parts; nothing when the text is not of the form
// "<baud>,<n|e|o>,<data bits>,<stop bits>".
struct SerialSettings {
    int baud = 9600;
    char parity = 'n';
    int dataBits = 8;
    int stopBits = 1;
};
bool parseSerialSettings(const QString& text, SerialSettings& out);

// The numbers 1..255 whose device the system lists as a serial port, or that QUORVEL_COM<n> points at a
// device that exists, in ascending order. Nothing is opened: opening a tty raises its modem lines, which
// resets many boards.
std::vector<int> availableSerialPortNumbers();

// Why a serial device did not open, in the terms a user can act on: a device that is not there, one the
// user may not use (with the group that owns it, whose members may), or another reason of the system's.
struct SerialOpenFailure {
    enum Kind { Missing, NoAccess, Other };
    Kind kind = Other;
    QString device;
    QString reason; // the system's own words, "Permission denied"
    QString group;  // NoAccess: the name of the device's group; empty when the group has no name
    // NoAccess: the group database lists the user in the group, but this session began before that.
    bool memberSinceThisSession = false;
};
// What is known of a device that did not open with the system's reason `reason`.
SerialOpenFailure describeSerialOpenFailure(const QString& device, const QString& reason);
// The name of the user the program runs as.
QString userName();

class SerialPort : public QObject {
    Q_OBJECT

  public:
    // The receive event's code, the only one the link listens to.
    static constexpr int comEvReceive = 2;

    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    void setCommPort(int number) { commPort_ = number; }
    int commPort() const { return commPort_; }
    // Applied at the next open; an open port keeps the settings it was opened with.
    void setSettings(const QString& text) { settings_ = text; }
    QString settings() const { return settings_; }
    void setRThreshold(int threshold) { rThreshold_ = threshold; }
    void setSThreshold(int threshold) { sThreshold_ = threshold; }
    void setInputLen(int length) { inputLen_ = length; }

    // Opens the chosen port; false with errorString() set when it cannot be opened.
    bool open();
    void close();
    bool portOpen() const;
    QString errorString() const { return error_; }
    // Why the last open() failed.
    const SerialOpenFailure& openFailure() const { return openFailure_; }

    int inBufferCount() const;
    // Discards what has arrived and not been read, and what waits to go out.
    void clearInBuffer();
    void clearOutBuffer();
    // Takes up to `limit` waiting bytes (all of them for a limit of 0).
    std::vector<uint8_t> input(int limit = 0);
    // Hands the bytes to the driver at once.
    bool output(const std::vector<uint8_t>& bytes);

  signals:
    void OnComm(int event);

  private:
    void onReadyRead();
    void onError();

    std::unique_ptr<QSerialPort> port_;
    int commPort_ = 1;
    QString settings_ = QStringLiteral("9600,n,8,1");
    int rThreshold_ = 0;
    int sThreshold_ = 0;
    int inputLen_ = 0;
    QString error_;
    SerialOpenFailure openFailure_;
};

} // namespace platform
