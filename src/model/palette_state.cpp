#include "model/palette_state.h"

namespace editor_menus {

PaletteState& paletteState() {
    static PaletteState state;
    return state;
}

} // namespace editor_menus
