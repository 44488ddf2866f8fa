#pragma once
// The flags and buffers through which the controller link, its error dialog and the frame's timers talk to
// a request that is waiting for its reply. Only one request is in progress at a time, so one set serves.
#include <QString>

#include <cstdint>
#include <vector>

namespace comm {

using Bytes = std::vector<uint8_t>;

struct LinkState {
    bool ResponseReady = false;
    bool CommAbortFlag = false;
    bool CommTimeOutFlag = false;
    bool RetryRequested = false;
    bool CommCancelled = false;
    bool CommFailed = false;
    bool FastProbe = false;
    bool ProbeMode = false;
    bool ModbusIdFound = false;
    uint8_t ScanCounter = 0;
    uint8_t ScanTrialId = 0; // the address the detection or the scan is trying
    QString DeviceFirmwareText;
    // The TCP connection made from the settings dialog is up.
    bool EthernetConnected = false;
    // A request is waiting for its reply; a socket error then ends the attempt instead of reporting itself.
    bool ReplyAwaited = false;
    // The result code of the link's last attempt, for diagnosis.
    uint8_t LastAttemptResult = 0;
    // The number of USB bridges that the last count found.
    int32_t UsbDeviceCount = 0;

    Bytes TxBuffer;       // the request as last sent
    Bytes SerialRxBuffer; // the last serial reply, complete after the frame gap
    Bytes TcpRxBuffer;    // the reply gathered from the socket since the last send
};

LinkState& linkState();

} // namespace comm
