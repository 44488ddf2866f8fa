#include "comm/link_check.h"

#include "comm/comm_settings.h"
#include "comm/link.h"
#include "model/lang_string.h"
#include "platform/forms.h"
#include "platform/serial_port.h"
#include "platform/usb_bridges.h"

#include <QRegularExpression>

namespace comm {
namespace {

const QString kTitle = QStringLiteral("Quorvel Software");

const QString kCommunicationFailed =
    QStringLiteral("The communication with the device was unsuccessful because \r\n"
                   "1. The communication cable may be faulty or not connected OR \r\n"
                   "2. The device may not be powered ON.\r\n"
                   "Please verify the proper connection and try again. \r\n"
                   "\r\n"
                   "Please also verify the MODBUS ID settings.");

bool testOpenSerialPort(int number) {
    platform::SerialPort probe;
    probe.setCommPort(number);
    if (!commSettings().SerialPortSettings.isEmpty())
        probe.setSettings(commSettings().SerialPortSettings);
    if (!probe.open())
        return false;
    probe.close();
    return true;
}

// A bridge's port comes from the name of its tty, which must be exactly "ttyUSB" and a number; anything
// else is no port of ours.
int portNumberOfTty(const QString& ttyName) {
    static const QRegularExpression form(QStringLiteral("^ttyUSB(\\d{1,4})$"));
    const QRegularExpressionMatch m = form.match(ttyName);
    if (!m.hasMatch())
        return -1;
    const int number = platform::kFirstUsbBridgePort + m.captured(1).toInt();
    return number <= 0x7FFF ? number : -1;
}

bool checkUsbBridge() {
    CountUsbBridges();
    const int32_t count = linkState().UsbDeviceCount;
    if (count == 0) {
        platform::MsgBox(QStringLiteral("The USB cable is not connected. Please connect it and try again."),
                         platform::vbInformation, kTitle);
        return false;
    }
    if (count >= 2) {
        platform::MsgBox(model::GetLangString(333) + QStringLiteral("\r\n") +
                             model::GetLangString(332),
                         platform::vbExclamation, kTitle);
        return false;
    }
    FindUsbBridgePort();
    if (commSettings().CommPortNumber == kUsbBridgeNotFound) {
        platform::MsgBox(
            QStringLiteral("USB Port is unavailable, it may be busy or cable driver are not properly "
                           "installed.\r\n\r\nPlease check details and try again."),
            platform::vbCritical, kTitle);
        return false;
    }
    return true;
}

} // namespace

LinkCheckLinks& linkCheckLinks() {
    static LinkCheckLinks links;
    return links;
}

bool CheckCommPort() {
    CommSettings& settings = commSettings();
    if (settings.CommPortNumber == 0) {
        if (linkCheckLinks().ShowCommSettings)
            linkCheckLinks().ShowCommSettings();
        if (settings.CommPortNumber == 0)
            return false;
    }
    if (settings.EthernetMode)
        return true;
    if ((settings.CommPortNumber & kUsbBridgeFlag) == 0) {
        if (testOpenSerialPort(settings.CommPortNumber & 0x7FFF))
            return true;
        platform::MsgBox(kCommunicationFailed, platform::vbCritical, kTitle);
        return false;
    }
    return checkUsbBridge();
}

void CountUsbBridges() {
    linkState().UsbDeviceCount = int32_t(platform::usbBridges().size());
}

void FindUsbBridgePort() {
    const std::vector<platform::UsbBridge> bridges = platform::usbBridges();
    for (int32_t index = 0; index < linkState().UsbDeviceCount; ++index) {
        if (size_t(index) >= bridges.size()) {
            commSettings().CommPortNumber = kUsbBridgeNotFound;
            continue;
        }
        const platform::UsbBridge& bridge = bridges[size_t(index)];
        const int16_t port = ReadBridgePortName(bridge.vendorId, bridge.productId, bridge.serialNumber,
                                                uint8_t(bridge.serialNumber.size()));
        commSettings().CommPortNumber = port < 0 ? kUsbBridgeNotFound : int16_t(kUsbBridgeFlag | port);
    }
}

int16_t ReadBridgePortName(uint16_t vendorId, uint16_t productId, const QByteArray& serial, uint8_t length) {
    const QString wanted = BytesToText(serial, length);
    for (const platform::UsbBridge& bridge : platform::usbBridges()) {
        if (bridge.vendorId != vendorId || bridge.productId != productId ||
            BytesToText(bridge.serialNumber, int(bridge.serialNumber.size())) != wanted)
            continue;
        return int16_t(portNumberOfTty(bridge.ttyName));
    }
    return -1;
}

QString BytesToText(const QByteArray& bytes, int n) {
    return QString::fromLatin1(bytes.left(n));
}

} // namespace comm
