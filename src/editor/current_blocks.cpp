/*
 * Holds the single shared record, built on the first call.
 */
#include "editor/current_blocks.h"

namespace editor {

CurrentBlocks& currentBlocks() {
    static CurrentBlocks blocks;
    return blocks;
}

} // namespace editor
