#pragma once
// Byte order of the controller's multi-byte fields. The host keeps every word least significant byte
// first; swapping it gives the controller's order, so the one swap converts both ways. Words split into
// request bytes with ByteOfWord of the device protocol.
#include <cstdint>

namespace comm {

// The value with its two bytes exchanged, as a signed 16-bit quantity (0x00FF gives -256).
int32_t SwapBytes16(int16_t value);
// The value with its four bytes in reverse order.
int32_t ReverseBytes32(int32_t value);

} // namespace comm
