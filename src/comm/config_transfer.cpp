// The model code is read first because it decides which of the two block forms goes over the link.
#include "comm/config_transfer.h"

#include "comm/area_transfer.h"
#include "comm/comm_settings.h"
#include "comm/device_identification.h"
#include "comm/link.h"
#include "comm/link_check.h"
#include "comm/link_state.h"
#include "comm/secret_memory.h"
#include "platform/screen_pointer.h"

namespace comm {
namespace {

// The swap follows only a successful read, so words that never arrived are not turned round.
bool readBlock(ConfigShort& cfg8, ConfigLong& cfg11, int16_t modelCode) {
    if (!ReadDeviceConfiguration(cfg8, cfg11))
        return false;
    SwapConfigurationBytes(cfg8.Password1, cfg11, commSettings().ConfigByteOrderFlag, modelCode);
    return true;
}

bool writeBlock(const ConfigShort& cfg8, const ConfigLong& cfg11, int16_t modelCode) {
    // The swap works on copies, which keeps the caller's records in the PC's order. The copies
    // hold passwords too, so they are wiped whether or not the write succeeded.
    ConfigShort wire8 = cfg8;
    ConfigLong wire11 = cfg11;
    SwapConfigurationBytes(wire8.Password1, wire11, commSettings().ConfigByteOrderFlag, modelCode);
    const bool written = WriteDeviceConfiguration(wire8, wire11);
    forgetSecret(wire8);
    forgetSecret(wire11);
    return written;
}

} // namespace

bool TransferDeviceConfiguration(ConfigShort& cfg8, bool bRead, ConfigLong& cfg11) {
    platform::showHourglass();
    // Needed before the block request, since the swap must touch the password words of the form
    // this model uses.
    const int16_t modelCode = ReadDeviceType();
    if (modelCode == kUnknownDeviceType) {
        if (comm::OnSerialLink())
            CloseCommPort();
        platform::showNormalPointer();
        return false;
    }
    if (!CheckCommPort()) {
        platform::showNormalPointer();
        return false;
    }
    bool result = false;
    // TCP has no port to open and goes straight on; a serial port that fails to open leaves result
    // false.
    if (!comm::OnSerialLink() || OpenCommPort()) {
        linkState().CommAbortFlag = false;
        result = bRead ? readBlock(cfg8, cfg11, modelCode) : writeBlock(cfg8, cfg11, modelCode);
    }
    // Reached after success, a failed request and a failed open alike.
    if (comm::OnSerialLink())
        CloseCommPort();
    platform::showNormalPointer();
    return result;
}

} // namespace comm
