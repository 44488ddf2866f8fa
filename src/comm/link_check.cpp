/*
 * Checks, before the link is used, that there is a port to talk through, and tells the user why
 * when there is none. CheckCommPort asks for settings when no port is chosen, passes an Ethernet
 * link untested, and sends the rest to a trial opening of the serial port or to a search for the
 * USB bridge. The search leaves its result in the shared CommPortNumber, flagged as a bridge's
 * port or set to kUsbBridgeNotFound. CountUsbBridges has to run before FindUsbBridgePort, which
 * loops up to the count stored in the link state.
 */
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

// What the user can do about a device of no access: join its group, or start a new session when the
// group was joined after this one began.
QString accessAdvice(const platform::SerialOpenFailure& failure) {
    if (failure.group.isEmpty())
        return QStringLiteral(
            "Ask the administrator for access to the device, then log out and log in again.");
    if (failure.memberSinceThisSession)
        return QStringLiteral(
                   "You were added to the group \"%1\" after this session began: log out and log in "
                   "again to use the device.")
            .arg(failure.group);
    // The two-argument arg() fills both %1 places and %2 in one pass, so a percent sign inside the
    // group's name is not taken for a place marker.
    return QStringLiteral("The device belongs to the group \"%1\", whose members may use it. Ask the "
                          "administrator to add you to it (sudo usermod -aG %1 %2), then log out and log in "
                          "again.")
        .arg(failure.group, platform::userName());
}

// A port that does not open says which device it is and why, in place of the controller's failure: a
// controller cannot answer on a port that was never opened.
QString portNotOpenedText(int number, const platform::SerialOpenFailure& failure) {
    const QString head =
        QStringLiteral("The serial port %1 (%2) cannot be opened: ").arg(number).arg(failure.device);
    switch (failure.kind) {
    case platform::SerialOpenFailure::Missing:
        return head +
               QStringLiteral("the device does not exist.\r\n\r\nCheck that the cable is plugged in, or "
                              "choose another port in the communication settings.");
    case platform::SerialOpenFailure::NoAccess:
        return head + failure.reason + QStringLiteral(".\r\n\r\n") + accessAdvice(failure);
    // Leaves the switch for the plain text below, which gives the reason without advice.
    case platform::SerialOpenFailure::Other:
        break;
    }
    return head + failure.reason + u'.';
}

bool testOpenSerialPort(int number) {
    // A port object of its own, apart from the link's Comm1. It is closed again before success is
    // reported, because the link opens the same port itself when it sends a request.
    platform::SerialPort probe;
    probe.setCommPort(number);
    if (!commSettings().SerialPortSettings.isEmpty())
        probe.setSettings(commSettings().SerialPortSettings);
    if (!probe.open()) {
        platform::MsgBox(portNotOpenedText(number, probe.openFailure()), platform::vbCritical, kTitle);
        return false;
    }
    probe.close();
    return true;
}

// A bridge's port comes from the name of its tty, which must be exactly "ttyUSB" and a number; anything
// else is no port of ours.
int portNumberOfTty(const QString& ttyName) {
    // One to four digits keep toInt() from failing: "ttyUSB3" gives kFirstUsbBridgePort + 3, while
    // "ttyUSB" and "ttyUSB12345" give -1.
    static const QRegularExpression form(QStringLiteral("^ttyUSB(\\d{1,4})$"));
    const QRegularExpressionMatch m = form.match(ttyName);
    if (!m.hasMatch())
        return -1;
    const int number = platform::kFirstUsbBridgePort + m.captured(1).toInt();
    // The callers carry the number in an int16_t, where a larger one would turn negative and read
    // as not found.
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
    // Nothing here tells which of several bridges leads to the controller, so the search goes on
    // with exactly one.
    if (count >= 2) {
        platform::MsgBox(model::GetLangString(333) + QStringLiteral("\r\n") + model::GetLangString(332),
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
    // A reference, so that a port chosen in the settings window is seen by the second test for 0.
    // That test also catches a window closed without a choice, or none linked.
    CommSettings& settings = commSettings();
    if (settings.CommPortNumber == 0) {
        if (linkCheckLinks().ShowCommSettings)
            linkCheckLinks().ShowCommSettings();
        if (settings.CommPortNumber == 0)
            return false;
    }
    // True here says only that no serial port is needed; SendTcp looks at the socket's state
    // itself.
    if (settings.EthernetMode)
        return true;
    if ((settings.CommPortNumber & kUsbBridgeFlag) == 0)
        return testOpenSerialPort(settings.CommPortNumber & 0x7FFF);
    return checkUsbBridge();
}

void CountUsbBridges() {
    linkState().UsbDeviceCount = int32_t(platform::usbBridges().size());
}

void FindUsbBridgePort() {
    const std::vector<platform::UsbBridge> bridges = platform::usbBridges();
    for (int32_t index = 0; index < linkState().UsbDeviceCount; ++index) {
        // The list is read anew after the count, so a bridge pulled out in between leaves fewer
        // entries than counted and ends as not found.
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

// Returns the port number of the first bridge whose vendor, product and serial number all match,
// or -1 when none does or its tty name gives no port.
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

// Latin-1 turns each byte into one character, so comparing two such texts compares their bytes.
QString BytesToText(const QByteArray& bytes, int n) {
    return QString::fromLatin1(bytes.left(n));
}

} // namespace comm
