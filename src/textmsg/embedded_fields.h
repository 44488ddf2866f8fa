#pragma once
// Live values embedded in the LCD text messages: a marker cell, the block kind and the block's number,
// followed by a cell of its own. A block that changes what it shows has its embedded fields blanked.
#include <cstdint>

namespace textmsg {

// Blanks, in each of the 16 messages, every embedded field of the block (kind, 1-based number): the marker
// and the three cells after it become blanks. Markers are looked for at cells 0 to 32, so a field never
// reaches past the message's last cell.
void ClearEmbeddedFields(uint8_t blockType, uint8_t blockNumber, int unused);

} // namespace textmsg
