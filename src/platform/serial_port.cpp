/*
 * Maps port numbers to device files, runs one QSerialPort at a time and explains failed opens.
 * open() parses the settings, closes an earlier port, opens the device and then connects its
 * signals; port_ is held from there until close(). Received bytes wait until input() takes them,
 * and OnComm announces their arrival. A failed open leaves its text in error_ and the details in
 * openFailure_, while a lost device makes onError close the port.
 */
#include "platform/serial_port.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSet>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr qint64 kReadBufferBytes = 4096;

// Access is judged with the effective ids and capabilities, as the open itself was.
bool deniedAccess(const QByteArray& path) {
    return faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// The supplementary groups need not contain the effective group, so that one is compared
// separately. The first getgroups call just asks for the count; if the second returns another
// number, the answer is false.
bool inSessionGroups(gid_t gid) {
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(count > 0 ? count : 0));
    if (count > 0 && getgroups(count, groups.data()) != count)
        return false;
    return getegid() == gid || std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// gr_mem ends with a null pointer. It names the members entered in the group database, which need
// not include users who have the group as their primary one.
bool listedInGroup(const struct group& g, const QByteArray& user) {
    for (char** member = g.gr_mem; member && *member; ++member)
        if (user == *member)
            return true;
    return false;
}

} // namespace

// The account comes from the effective user id; the environment is asked when the user database
// has no entry for it.
QString userName() {
    if (const struct passwd* pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

// Looks for the cause after the open has failed. The caller's `reason` stays unless the device
// turns out to be missing or closed to this user; then the system's own wording replaces it.
SerialOpenFailure describeSerialOpenFailure(const QString& device, const QString& reason) {
    SerialOpenFailure failure;
    failure.device = device;
    failure.reason = reason;
    const QByteArray path = QFile::encodeName(device);
    struct stat st {};
    if (stat(path.constData(), &st) != 0) {
        // ENOTDIR means that a part of the path before the last is not a folder; it is reported
        // with the same text as a missing device.
        if (errno == ENOENT || errno == ENOTDIR) {
            failure.kind = SerialOpenFailure::Missing;
            failure.reason = QString::fromLocal8Bit(std::strerror(ENOENT));
        }
        return failure;
    }
    if (!deniedAccess(path))
        return failure;
    failure.kind = SerialOpenFailure::NoAccess;
    failure.reason = QString::fromLocal8Bit(std::strerror(EACCES));
    if (const struct group* g = getgrgid(st.st_gid)) {
        failure.group = QString::fromLocal8Bit(g->gr_name);
        // True when the group database already lists the user but this process does not have the
        // group: groups are handed out at login, so a membership added later needs a new session.
        failure.memberSinceThisSession =
            listedInGroup(*g, QFile::encodeName(userName())) && !inSessionGroups(st.st_gid);
    }
    return failure;
}

// A non-empty environment variable for the number wins. Otherwise port 1 is ttyS0 and port 2 is
// ttyS1, and from kFirstUsbBridgePort on the count starts again at ttyUSB0.
QString serialDevicePath(int number) {
    const QByteArray override = qgetenv(QStringLiteral("QUORVEL_COM%1").arg(number).toLatin1().constData());
    if (!override.isEmpty())
        return QString::fromLocal8Bit(override);
    if (number >= kFirstUsbBridgePort)
        return QStringLiteral("/dev/ttyUSB%1").arg(number - kFirstUsbBridgePort);
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
}

std::vector<int> availableSerialPortNumbers() {
    // Canonical paths are compared, so a link to a device matches the device that Qt lists.
    QSet<QString> listed;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        listed.insert(QFileInfo(info.systemLocation()).canonicalFilePath());
    std::vector<int> numbers;
    for (int number = 1; number <= 255; ++number) {
        const QString path = serialDevicePath(number);
        const bool named =
            !qgetenv(QStringLiteral("QUORVEL_COM%1").arg(number).toLatin1().constData()).isEmpty();
        const QFileInfo device(path);
        // A missing file has an empty canonical path, so it is dropped before the comparison.
        if (!device.exists())
            continue;
        // A device file can exist without hardware behind it, so Qt must list it too; a device
        // named through the environment is accepted without that.
        if (named || listed.contains(device.canonicalFilePath()))
            numbers.push_back(number);
    }
    return numbers;
}

// "9600,N,8,1" gives baud 9600, parity 'n', 8 data bits and 1 stop bit; spaces around the parts
// are allowed. Text of another form leaves `out` untouched.
bool parseSerialSettings(const QString& text, SerialSettings& out) {
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d+)\\s*,\\s*([neoNEO])\\s*,\\s*([5-8])\\s*,"
                                                        "\\s*([12])\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    out.baud = m.captured(1).toInt();
    out.parity = m.captured(2).toLower().at(0).toLatin1();
    out.dataBits = m.captured(3).toInt();
    out.stopBits = m.captured(4).toInt();
    // toInt gives 0 for a number too large for an int, so that is refused here together with a
    // baud rate of 0.
    return out.baud > 0;
}

SerialPort::SerialPort(QObject* parent) : QObject(parent) {}

SerialPort::~SerialPort() {
    close();
}

bool SerialPort::open() {
    error_.clear();
    openFailure_ = SerialOpenFailure{};
    openFailure_.device = serialDevicePath(commPort_);
    SerialSettings s;
    // Settings and port number are checked before close(), so a bad value leaves a port that is
    // already open as it was.
    if (!parseSerialSettings(settings_, s)) {
        error_ = QStringLiteral("Invalid property value");
        openFailure_.reason = error_;
        return false;
    }
    if (commPort_ <= 0) {
        error_ = QStringLiteral("Invalid port number");
        openFailure_.reason = error_;
        return false;
    }
    close();
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(serialDevicePath(commPort_));
    // A device that floods the line must not grow the program's memory; what does not fit waits in the
    // driver.
    port_->setReadBufferSize(kReadBufferBytes);
    if (!port_->open(QIODevice::ReadWrite)) {
        // The text is taken while the QSerialPort still exists; reset() destroys it two steps
        // later.
        error_ = port_->errorString();
        openFailure_ = describeSerialOpenFailure(openFailure_.device, error_);
        port_.reset();
        return false;
    }
    port_->setBaudRate(s.baud);
    port_->setDataBits(QSerialPort::DataBits(s.dataBits));
    port_->setParity(s.parity == 'e'   ? QSerialPort::EvenParity
                     : s.parity == 'o' ? QSerialPort::OddParity
                                       : QSerialPort::NoParity);
    port_->setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    // Connected after the open has succeeded, so a failed open is reported by the return value and
    // does not run onError.
    connect(port_.get(), &QSerialPort::readyRead, this, &SerialPort::onReadyRead);
    connect(port_.get(), &QSerialPort::errorOccurred, this, &SerialPort::onError);
    return true;
}

void SerialPort::close() {
    if (!port_)
        return;
    // Disconnecting first keeps signals sent during closing away from this object. A second
    // close() does nothing, so the destructor can call it in any state.
    port_->disconnect(this);
    port_->close();
    port_.reset();
}

bool SerialPort::portOpen() const {
    return port_ && port_->isOpen();
}

int SerialPort::inBufferCount() const {
    return portOpen() ? int(port_->bytesAvailable()) : 0;
}

void SerialPort::clearInBuffer() {
    if (portOpen())
        port_->clear(QSerialPort::Input);
}

void SerialPort::clearOutBuffer() {
    if (portOpen())
        port_->clear(QSerialPort::Output);
}

// A limit of zero or less takes everything that has arrived; a positive one may still give fewer
// bytes, as the call does not wait.
std::vector<uint8_t> SerialPort::input(int limit) {
    if (!portOpen())
        return {};
    const QByteArray data = limit > 0 ? port_->read(limit) : port_->readAll();
    return std::vector<uint8_t>(data.begin(), data.end());
}

bool SerialPort::output(const std::vector<uint8_t>& bytes) {
    if (!portOpen())
        return false;
    const qint64 written = port_->write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    // The bytes go to the driver now, as a write to the port does, not when the event loop next runs.
    port_->flush();
    // True means that Qt took all the bytes, not that the line has finished sending them.
    return written == qint64(bytes.size());
}

void SerialPort::onReadyRead() {
    // A threshold of zero or less keeps OnComm silent; the bytes can still be fetched with
    // input().
    if (rThreshold_ > 0)
        emit OnComm(comEvReceive);
}

// A port whose far side went away reports read errors for as long as it stays open.
void SerialPort::onError() {
    if (!port_)
        return;
    const QSerialPort::SerialPortError e = port_->error();
    // Other errors leave the port open.
    if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError) {
        // Copied before close() destroys the port that holds the text.
        error_ = port_->errorString();
        close();
    }
}

} // namespace platform
