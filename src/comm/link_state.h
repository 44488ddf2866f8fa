#pragma once
// The flags through which the controller link, its error dialog and the frame's timers talk to a request
// that is waiting for its reply.
#include <QString>

#include <cstdint>

namespace comm {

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
    QString DeviceFirmwareText;
};

LinkState& linkState();

} // namespace comm
