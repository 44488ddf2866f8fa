#pragma once
// The controller's configuration block as one device operation: the model code chooses the form of the
// block, the link is checked, the serial port brackets the request, and the password words are turned
// between the controller's byte order and the PC's.
#include "comm/config_block.h"

namespace comm {

// Read (bRead true): the record that fits the controller's model code receives the block in the PC's byte
// order. Write: the record that fits is sent in the controller's byte order; the caller's records keep the
// PC's order, so the same record can be written again. The other record is never touched. True when the
// block was read or written; every failure has been reported by the service that met it.
bool TransferDeviceConfiguration(ConfigShort& cfg8, bool bRead, ConfigLong& cfg11);

} // namespace comm
