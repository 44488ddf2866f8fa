/*
 * Edits the program's messages in place: marker, kind and number must all match before four cells
 * are blanked, and a field starting at cell 32, the last one tried, ends at cell 35.
 */
#include "textmsg/embedded_fields.h"

#include "model/block_fields.h"
#include "model/program_model.h"

namespace textmsg {

void ClearEmbeddedFields(uint8_t blockType, uint8_t blockNumber, int) {
    constexpr int kLastMarkerCell = 32;
    for (auto& message : model::program().TextMessageData) {
        for (int cell = 0; cell <= kLastMarkerCell; ++cell) {
            if (message[cell] != model::TextCell::FieldMarker || message[cell + 1] != blockType ||
                message[cell + 2] != blockNumber)
                continue;
            for (int k = 0; k < 4; ++k)
                message[cell + k] = model::TextCell::Blank;
        }
    }
}

} // namespace textmsg
