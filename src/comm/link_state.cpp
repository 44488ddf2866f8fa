/*
 * Keeps one LinkState for all callers, built on first use.
 */
#include "comm/link_state.h"

namespace comm {

LinkState& linkState() {
    static LinkState state;
    return state;
}

} // namespace comm
