#pragma once
// The table pair of the table-driven Modbus CRC-16. Entry i is the register after eight shifts of i with the
// reflected polynomial 0xA001, its low byte in the Hi table and its high byte in the Lo table, which is how
// the register pair of the algorithm uses them. The tables are a constant; the frame's start-up still makes
// its copy, the state the program keeps.
#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>

namespace comm {

struct CrcTables {
    std::array<uint8_t, 256> CrcTableHi{};
    std::array<uint8_t, 256> CrcTableLo{};
};

constexpr CrcTables computeCrcTables() {
    CrcTables t;
    for (int i = 0; i < 256; ++i) {
        uint16_t value = uint16_t(i);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? uint16_t((value >> 1) ^ 0xA001) : uint16_t(value >> 1);
        t.CrcTableHi[size_t(i)] = uint8_t(value & 0xFF);
        t.CrcTableLo[size_t(i)] = uint8_t(value >> 8);
    }
    return t;
}

inline constexpr CrcTables kCrcTables = computeCrcTables();

CrcTables& crcTables();
void BuildCrcTables();

// The CRC register over a frame's bytes: the low byte goes out first, then the high byte.
uint16_t ModbusCrc(const uint8_t* data, size_t length);

// The CRC of a frame as it is sent: low register first, then high register.
struct Crc16 {
    uint8_t low = 0xFF;
    uint8_t high = 0xFF;
};
Crc16 ModbusCrc(const QByteArray& frame);

} // namespace comm
