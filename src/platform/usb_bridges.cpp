/*
 * Lists the driver's tty entries from sysfs and reads each one's USB identity from attribute
 * files. usbBridges() resolves an entry's link, climbs to the USB device's folder and reads the
 * attributes there; an entry whose link does not resolve is still listed, with its name alone.
 */
#include "platform/usb_bridges.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {
namespace {

QByteArray readAttribute(const QString& folder, const char* name) {
    QFile file(folder + u'/' + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(256).trimmed();
}

// Sysfs writes the ids as hexadecimal text, so "1a2b" gives 6699. Unreadable, malformed or
// over-large text gives 0.
uint16_t readHexAttribute(const QString& folder, const char* name) {
    bool ok = false;
    const uint value = QString::fromLatin1(readAttribute(folder, name)).toUInt(&ok, 16);
    return ok && value <= 0xFFFF ? uint16_t(value) : 0;
}

} // namespace

QString sysfsRoot() {
    const QByteArray root = qgetenv("QUORVEL_SYSFS");
    return root.isEmpty() ? QStringLiteral("/sys") : QString::fromLocal8Bit(root);
}

// Each tty entry of the driver links to the tty inside the bridge's USB interface; the USB device that
// carries the identity is the interface's parent.
std::vector<UsbBridge> usbBridges() {
    const QDir driver(sysfsRoot() + QStringLiteral("/bus/usb-serial/drivers/cp210x"));
    std::vector<UsbBridge> bridges;
    const QFileInfoList entries = driver.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // The driver's folder also holds a link to its kernel module, which is not a tty.
        if (entry.fileName() == QStringLiteral("module"))
            continue;
        UsbBridge bridge;
        bridge.ttyName = entry.fileName();
        const QString tty = entry.canonicalFilePath();
        if (!tty.isEmpty()) {
            // Two steps up: from ".../1-2/1-2:1.0/ttyUSB0" the first gives the interface
            // "1-2:1.0", the second the device "1-2".
            const QString device = QFileInfo(QFileInfo(tty).absolutePath()).absolutePath();
            bridge.vendorId = readHexAttribute(device, "idVendor");
            bridge.productId = readHexAttribute(device, "idProduct");
            bridge.serialNumber = readAttribute(device, "serial").left(64);
        }
        bridges.push_back(bridge);
    }
    return bridges;
}

} // namespace platform
