/*
 * Creates the one palette state on first use and shares it by reference.
 */
#include "model/palette_state.h"

namespace model {

PaletteState& paletteState() {
    static PaletteState state;
    return state;
}

} // namespace model
