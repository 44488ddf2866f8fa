#include "runtime/run_state.h"

namespace runtime {

RunState& runState() {
    static RunState state;
    return state;
}

} // namespace runtime
