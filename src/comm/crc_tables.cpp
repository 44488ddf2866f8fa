#include "comm/crc_tables.h"

namespace comm {

CrcTables& crcTables() {
    static CrcTables tables;
    return tables;
}

// Entry i holds the CRC register after eight shifts of i with the reflected polynomial 0xA001: its low byte
// in the Hi table and its high byte in the Lo table, which is how the register pair of the algorithm uses
// them.
void BuildCrcTables() {
    CrcTables& t = crcTables();
    for (int i = 0; i < 256; ++i) {
        uint16_t value = uint16_t(i);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? uint16_t((value >> 1) ^ 0xA001) : uint16_t(value >> 1);
        t.CrcTableHi[i] = uint8_t(value & 0xFF);
        t.CrcTableLo[i] = uint8_t(value >> 8);
    }
}

Crc16 ModbusCrc(const QByteArray& frame) {
    const CrcTables& t = crcTables();
    Crc16 crc;
    for (char c : frame) {
        const uint8_t index = crc.low ^ uint8_t(c);
        crc.low = crc.high ^ t.CrcTableHi[index];
        crc.high = t.CrcTableLo[index];
    }
    return crc;
}

} // namespace comm
