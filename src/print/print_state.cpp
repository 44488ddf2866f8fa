#include "print/print_state.h"

namespace print {

PrintState& printState() {
    static PrintState state;
    return state;
}

} // namespace print
