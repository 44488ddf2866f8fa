#pragma once
// The table pair of the table-driven Modbus CRC-16, built once at start-up and used by every link.
#include <QByteArray>

#include <array>
#include <cstdint>

namespace comm {

struct CrcTables {
    std::array<uint8_t, 256> CrcTableHi{};
    std::array<uint8_t, 256> CrcTableLo{};
};

CrcTables& crcTables();
void BuildCrcTables();

// The CRC of a frame as it is sent: low register first, then high register.
struct Crc16 {
    uint8_t low = 0xFF;
    uint8_t high = 0xFF;
};
Crc16 ModbusCrc(const QByteArray& frame);

} // namespace comm
