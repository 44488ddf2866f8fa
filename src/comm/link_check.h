#pragma once
// The gate before any device work: a link must be chosen and usable. A serial port is opened and closed
// once as a test, the TCP link passes as it is, and for the USB bridge the attached bridges are counted and
// the serial port of the one bridge is looked up and recorded in CommPortNumber.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace comm {

// The USB bridge mark of CommPortNumber, and the value of a bridge whose port was not found.
constexpr int16_t kUsbBridgeFlag = int16_t(0x8000);
constexpr int16_t kUsbBridgeNotFound = -1;

// The communication settings dialog, shown modally when no link is chosen; empty until it exists.
struct LinkCheckLinks {
    std::function<void()> ShowCommSettings;
};
LinkCheckLinks& linkCheckLinks();

// True when the chosen link can be used; false after its own message (none when the user chose no link).
bool CheckCommPort();
void CountUsbBridges();
// Sets CommPortNumber to the bridge flag with the port number of the attached bridge, or to -1.
void FindUsbBridgePort();
// The port number of the bridge with this identity, or -1 when no bridge port of that identity is found.
int16_t ReadBridgePortName(uint16_t vendorId, uint16_t productId, const QByteArray& serial, uint8_t length);
QString BytesToText(const QByteArray& bytes, int n);

} // namespace comm
