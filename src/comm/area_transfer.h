#pragma once
// Moving the program image and the configuration block between the records in memory and the
// controller's areas: the ladder (area 2), the block data (area 3) and the configuration block (area 4).
// A read delivers its area whole or not at all, so nothing of an earlier transfer can slip into a record.
// The program areas leave a copy of their bytes in the scratch file BinFile.BIN of the application
// folder; the configuration block, which holds the passwords, never goes there.
#include "comm/config_block.h"
#include "comm/program_image.h"

#include <QString>

namespace comm {

QString scratchFilePath();

// Reads fill their bytes of the image only when the controller sent the whole area. The ladder read opens
// the serial port and leaves it open for the block-data read that follows.
bool ReadLadderArea(DeviceImage& image);
bool ReadSfbArea(DeviceImage& image);
bool WriteLadderArea(const DeviceImage& image);
bool WriteSfbArea(const DeviceImage& image);

// The controller's own model code chooses the record: the long one for 8 to 15. The other record is left
// as it is.
bool ReadDeviceConfiguration(ConfigShort& shortRecord, ConfigLong& longRecord);
bool WriteDeviceConfiguration(const ConfigShort& shortRecord, const ConfigLong& longRecord);

} // namespace comm
