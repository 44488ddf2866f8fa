#pragma once
// The communication settings that the whole program shares: the chosen link and port, the controller's
// address, the serial parameters and the byte order of transfers. Config.ini keeps most of them between
// runs. The serial port's settings text is kept here as well, because the settings file is first
// written while the main frame loads, before the ladder window and its serial port exist; the port takes
// its settings from here when it opens.
#include <QString>

#include <cstdint>
#include <functional>

namespace comm {

struct CommSettings {
    uint8_t BaudIndex = 0; // list positions in the communication settings dialog
    uint8_t ParityIndex = 0;
    uint8_t StopBitsIndex = 0;
    QString BaudRateText; // "9600", "4800", "2400", "1200"
    QString ParityText;   // "NONE", "EVEN", "ODD" (read back lower-cased from Config.ini)
    QString StopBitsText; // "1", "2"
    // 1..255 a serial port, 1000 Ethernet, bit 15 set the USB bridge with its COM number in the low bits.
    int16_t CommPortNumber = 0;
    bool ConfigByteOrderFlag = false; // multi-byte fields of transfers are byte-swapped
    bool EthernetMode = false;        // the TCP link is chosen; never stored
    QString IpAddressText;
    uint8_t ModbusId = 0;
    int32_t TcpPortNumber = 0;
    int16_t UsbDriverFirstRun = 0; // 1 once the USB cable driver installation has been started
    // The serial port's settings text, "<baud>,<parity letter>,8,<stop bits>".
    QString SerialPortSettings;
};

CommSettings& commSettings();

// The serial port or the USB bridge is the link (a port to open and close around requests), not TCP.
inline bool OnSerialLink() {
    return !commSettings().EthernetMode;
}

// What the communication settings dialog asks of the layers above it (the settings file is written
// through the device operations' link); empty until they fill them in.
struct CommSettingsLinks {
    // The controller's password gate before its parameters are written: true when the controller has no
    // password or the user typed it. Without a gate nothing is written.
    std::function<bool()> CheckDevicePassword;
};
CommSettingsLinks& commSettingsLinks();

// Builds the serial port's settings text from the stored baud rate, parity and stop bits; an empty one
// is the controller's standard 9600, NONE or 1.
void ApplySerialSettings();

} // namespace comm
