/*
 * Builds request frames as byte vectors: NewRequest supplies the sized buffer with the configured
 * slave address in byte 0, and the other builders fill in function, addresses, counts and data.
 */
#include "comm/device_protocol.h"

#include "comm/comm_settings.h"

namespace comm {

Bytes NewRequest(int lengthBeforeCrc) {
    // The buffer starts as zeros, so bytes a caller does not set, the two CRC places among them,
    // are 0 when the frame is handed on.
    Bytes frame(size_t(lengthBeforeCrc) + 2, 0);
    frame[0] = commSettings().ModbusId;
    return frame;
}

Bytes BuildAreaFrame(uint8_t function, uint8_t phase, uint8_t area, uint8_t byte4, const Bytes& data) {
    Bytes frame = NewRequest(6 + int(data.size()));
    frame[1] = function;
    frame[2] = phase;
    frame[3] = area;
    frame[4] = byte4;
    // The count has one byte, so data may be at most 255 bytes long; a piece of kPieceSize fits.
    frame[5] = uint8_t(data.size());
    std::copy(data.begin(), data.end(), frame.begin() + 6);
    return frame;
}

Bytes BuildReadFrame(uint8_t function, uint16_t first, uint16_t count) {
    Bytes frame = NewRequest(6);
    frame[1] = function;
    frame[2] = ByteOfWord(first, false);
    frame[3] = ByteOfWord(first, true);
    frame[4] = ByteOfWord(count, false);
    frame[5] = ByteOfWord(count, true);
    return frame;
}

Bytes BuildWriteRegistersFrame(uint16_t first, const std::vector<uint16_t>& values) {
    const uint16_t count = uint16_t(values.size());
    Bytes frame = NewRequest(7 + 2 * int(values.size()));
    frame[1] = kWriteMultipleRegisters;
    frame[2] = ByteOfWord(first, false);
    frame[3] = ByteOfWord(first, true);
    frame[4] = ByteOfWord(count, false);
    frame[5] = ByteOfWord(count, true);
    // This byte holds twice the number of values, so 127 values are the limit.
    frame[6] = uint8_t(2 * values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        frame[7 + 2 * i] = ByteOfWord(values[i], false);
        frame[8 + 2 * i] = ByteOfWord(values[i], true);
    }
    return frame;
}

} // namespace comm
