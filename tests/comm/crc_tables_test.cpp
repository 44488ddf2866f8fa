/*
 * Builds the two CRC lookup tables before reading them, compares their first eight entries and
 * entry 255 with fixed values, then checks the CRC of one read request, with its low and high
 * bytes kept apart.
 */
#include "comm/crc_tables.h"

#include <gtest/gtest.h>

namespace {

TEST(CrcTables, MatchThePublishedTablePairAndGiveTheKnownFrameCrc) {
    comm::BuildCrcTables();
    const auto& t = comm::crcTables();
    const uint8_t hiStart[] = {0x00, 0xC1, 0x81, 0x40, 0x01, 0xC0, 0x80, 0x41};
    const uint8_t loStart[] = {0x00, 0xC0, 0xC1, 0x01, 0xC3, 0x03, 0x02, 0xC2};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(t.CrcTableHi[i], hiStart[i]) << i;
        EXPECT_EQ(t.CrcTableLo[i], loStart[i]) << i;
    }
    EXPECT_EQ(t.CrcTableHi[255], 0x40);
    EXPECT_EQ(t.CrcTableLo[255], 0x40);

    const comm::Crc16 crc = comm::ModbusCrc(QByteArray::fromHex("010300000001"));
    EXPECT_EQ(crc.low, 0x84);
    EXPECT_EQ(crc.high, 0x0A);
}

} // namespace
