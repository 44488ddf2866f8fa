/*
 * Reverses the byte order of 16-bit and 32-bit values by shifting their unsigned bits; 0x12345678
 * becomes 0x78563412.
 */
#include "comm/endian_conv.h"

namespace comm {

int32_t SwapBytes16(int16_t value) {
    const auto bits = uint16_t(value);
    return int16_t(uint16_t((bits << 8) | (bits >> 8)));
}

int32_t ReverseBytes32(int32_t value) {
    const auto bits = uint32_t(value);
    return int32_t((bits << 24) | ((bits << 8) & 0x00FF0000u) | ((bits >> 8) & 0x0000FF00u) | (bits >> 24));
}

} // namespace comm
