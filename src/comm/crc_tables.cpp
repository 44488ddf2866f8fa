/*
 * Runs the Modbus CRC-16 over a frame byte by byte, using the constant tables, so a result does
 * not depend on BuildCrcTables having run.
 */
#include "comm/crc_tables.h"

namespace comm {

CrcTables& crcTables() {
    static CrcTables tables;
    return tables;
}

void BuildCrcTables() {
    crcTables() = kCrcTables;
}

uint16_t ModbusCrc(const uint8_t* data, size_t length) {
    uint8_t low = 0xFF;
    uint8_t high = 0xFF;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t index = low ^ data[i];
        // The old high half moves down into the low half; an empty frame leaves 0xFFFF.
        low = high ^ kCrcTables.CrcTableHi[index];
        high = kCrcTables.CrcTableLo[index];
    }
    return uint16_t(low | (high << 8));
}

Crc16 ModbusCrc(const QByteArray& frame) {
    const uint16_t crc = ModbusCrc(reinterpret_cast<const uint8_t*>(frame.constData()), size_t(frame.size()));
    return Crc16{uint8_t(crc & 0xFF), uint8_t(crc >> 8)};
}

} // namespace comm
