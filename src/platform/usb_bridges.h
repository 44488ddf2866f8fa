#pragma once
// The USB-to-serial bridges attached to the machine: the tty devices that the cp210x driver has bound,
// found under sysfs (root /sys, or $QUORVEL_SYSFS), each with the vendor id, product id and serial number
// of the USB device it belongs to.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace platform {

struct UsbBridge {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    QByteArray serialNumber;
    QString ttyName; // the driver's entry, normally "ttyUSB<n>"
};

QString sysfsRoot();
// Every entry of the driver in the order of their names; identity fields that cannot be read stay empty.
std::vector<UsbBridge> usbBridges();

} // namespace platform
