#pragma once
// Finding the controller before a device operation: a ping of the time area at the configured address,
// then at 254, then at 1. When the last ping gives up on a serial link, the link opens the communication
// error dialog, whose Modbus ID scan may still find the controller; an address found away from the
// configured one becomes the configured one and is saved.
#include <QString>

#include <cstdint>
#include <functional>

namespace comm {

// Told before every attempt at each address, so that a window can say what is being tried while the
// detection waits; empty unless a window listens.
struct DetectionProgress {
    std::function<void(uint8_t address, int attempt, int attempts)> Trying;
};
DetectionProgress& detectionProgress();

// "Success" when the controller at the address answered the read of the area and the area is the time
// area; otherwise empty.
QString PingDevice(uint8_t area, uint8_t address);

// True when a controller answered, at one of the three addresses or at the one a scan found. False with
// RetryRequested or CommCancelled set tells the caller what the user chose in the dialog.
bool DetectDevice();

// The detection with the caller's part of its contract: ProbeMode and ModbusIdFound cleared, and Try
// Again in the dialog runs the link check and the detection once more; the dialog's flags never outlive
// the call. True when the operation may go on.
bool DetectDeviceForOperation();

} // namespace comm
